// Keyboard play on the challenge screen: the keys through the desktop's
// virtual finger, with the layout the game program reads from the scene,
// played on the scene as the touches they make (the finger alone:
// tests/platform/backends/sdl/input_test.cpp).
#include <SDL2/SDL_events.h>

#include "platform/backends/sdl/challenge_keys.h"
#include "tests/challenge/challenge_fixture.h"

namespace challengetest {
namespace {

constexpr int kSingle = 0, kBarAcross3 = 3;

class Keyboard : public ChallengeTest {
protected:
    // Presses and releases a key, hands the finger's touches to the game and
    // lets a frame run.
    void press(SDL_Keycode k) {
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            std::optional<sdl::KeyboardLayout> layout = sdl::challengeKeyboardLayout();
            ASSERT_TRUE(layout) << "the challenge screen has a layout";
            SDL_KeyboardEvent e{};
            e.type = type;
            e.keysym.sym = k;
            std::vector<sdl::InputAction> out;
            finger.handleKey(e, *layout, out);
            for (const sdl::InputAction& a : out) {
                switch (a.phase) {
                    case engine::TouchPhase::Began: platform->touchDown(a.id, a.screen); break;
                    case engine::TouchPhase::Moved: platform->touchMove(a.id, a.screen); break;
                    case engine::TouchPhase::Ended: platform->touchUp(a.id, a.screen); break;
                    case engine::TouchPhase::Cancelled: platform->touchCancel(a.id, a.screen); break;
                }
            }
        }
        frames(1);
    }
    // The columns of the landing preview.
    std::vector<int> previewColumns() const {
        std::vector<int> cols;
        for (const Block* b : scene->drag.preview())
            for (int r = 0; r < ChallengeScene::kRows; ++r)
                for (int c = 0; c < ChallengeScene::kCols; ++c)
                    if (scene->board.at(r, c) == b) cols.push_back(c);
        return cols;
    }
    sdl::VirtualFinger finger;
};

TEST_F(Keyboard, ArrowsAimOneColumnAtATimeWithinTheBoardAndEnterShoots) {
    startScene();
    setPieces(kBarAcross3, kSingle);
    frames(1);
    press(SDLK_RIGHT);
    ASSERT_TRUE(scene->drag.lifted());
    // The preview shows at once where the piece lands, though it is still
    // growing to its full size.
    const std::vector<int> first = previewColumns();
    ASSERT_EQ(first.size(), 3u);
    press(SDLK_RIGHT);
    EXPECT_EQ(previewColumns(), (std::vector<int>{first[0] + 1, first[1] + 1, first[2] + 1}));
    for (int i = 0; i < 8; ++i) press(SDLK_LEFT);
    EXPECT_EQ(previewColumns(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 8; ++i) press(SDLK_RIGHT);
    EXPECT_EQ(previewColumns(), (std::vector<int>{5, 6, 7}));
    advance(0.3);
    EXPECT_EQ(previewColumns(), (std::vector<int>{5, 6, 7})) << "the grown piece is over the same columns";
    press(SDLK_RETURN);
    advance(2.5);
    EXPECT_EQ(board()[0], ".....###");
    // Space shoots too, straight up from the slot when the piece is not held.
    ASSERT_TRUE(scene->supply.current());
    press(SDLK_SPACE);
    advance(2.5);
    int cells = 0;
    for (const std::string& row : board())
        for (char ch : row) cells += ch == '#';
    EXPECT_GT(cells, 3);
}

TEST_F(Keyboard, RTurnsTheHeldPieceEscapePutsItBackAndTheButtonsHaveTheirKeys) {
    startScene();
    setPieces(kBarAcross3, kSingle);
    frames(1);
    press(SDLK_LEFT);
    press(SDLK_r);
    advance(0.2);
    EXPECT_TRUE(scene->drag.lifted()) << "the piece stays held while it turns";
    EXPECT_EQ(scene->pieceAngle(), 90);
    const std::vector<int> turned = previewColumns();
    ASSERT_EQ(turned.size(), 3u);
    EXPECT_EQ(turned[0], turned[2]) << "standing up";
    press(SDLK_ESCAPE);
    advance(0.5);
    EXPECT_FALSE(scene->drag.lifted());
    EXPECT_EQ(board(), std::vector<std::string>(14, "........")) << "Escape shoots nothing";
    EXPECT_EQ(scene->supply.current()->position(), scene->supply.home());

    scene->props.bombCount = 1;
    scene->bindProps();
    press(SDLK_RIGHT);
    press(SDLK_b);
    EXPECT_EQ(scene->props.bombCount, 0);
    advance(1);
    ASSERT_TRUE(scene->supply.current());
    EXPECT_EQ(scene->supply.current()->shapeIndex, kSingle);
    // After the bomb the keys take the new piece.
    press(SDLK_LEFT);
    EXPECT_TRUE(scene->drag.lifted());
    press(SDLK_ESCAPE);

    scene->props.coloredBallCount = 1;
    scene->bindProps();
    press(SDLK_c);
    EXPECT_EQ(scene->props.coloredBallCount, 0);
    advance(2);
    press(SDLK_p);
    EXPECT_EQ(openDialogs(), std::vector<std::string>{"pause"});
    // While a dialog is open the keys are the plain cursor's.
    std::optional<sdl::KeyboardLayout> layout = sdl::challengeKeyboardLayout();
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->shooter);
}

TEST_F(Keyboard, TheTraysKeysAndAnUnheldEscapeGoToTheGame) {
    startScene();
    std::optional<sdl::KeyboardLayout> layout = sdl::challengeKeyboardLayout();
    ASSERT_TRUE(layout && layout->shooter);
    for (SDL_Keycode k : {SDLK_UP, SDLK_DOWN, SDLK_TAB, SDLK_1, SDLK_h, SDLK_ESCAPE}) {
        SDL_KeyboardEvent e{};
        e.type = SDL_KEYDOWN;
        e.keysym.sym = k;
        std::vector<sdl::InputAction> out;
        EXPECT_FALSE(finger.handleKey(e, *layout, out)) << SDL_GetKeyName(k);
        EXPECT_TRUE(out.empty()) << SDL_GetKeyName(k);
    }
}

}  // namespace
}  // namespace challengetest

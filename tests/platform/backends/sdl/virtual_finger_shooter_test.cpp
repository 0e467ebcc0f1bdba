// The virtual finger's keys on the challenge screen, key events in and the
// touches a finger would make out (touch 10 holds the piece, touch 11 taps
// beside it). The game's side of the same keys is tests/challenge/keyboard_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/sdl/virtual_finger.h"

namespace {

using sdl::InputAction;

// Flattens one touch into a string the cases can list: phase letter, touch id, then the position
// cut to whole pixels. A Began of touch 10 at (360, 1210) reads "B10@360,1210". The fraction is
// dropped, not rounded, and any phase but the three named reads as "C".
std::string describe(const InputAction& a) {
    const char* p = a.phase == engine::TouchPhase::Began   ? "B"
                    : a.phase == engine::TouchPhase::Moved ? "M"
                    : a.phase == engine::TouchPhase::Ended ? "E"
                                                           : "C";
    return std::string(p) + std::to_string(a.id) + "@" + std::to_string(static_cast<int>(a.screen.x)) + "," +
           std::to_string(static_cast<int>(a.screen.y));
}

// The finger remembers between key events what it holds, so a run stands for one session: keys
// pressed in the same run build on each other, and an independent case needs a run of its own.
struct ShooterRun {
    sdl::VirtualFinger finger;
    sdl::KeyboardLayout layout;

    ShooterRun() {
        sdl::ShooterLayout s;
        // Grab plus lift gives the height of the moves below: 1210 - 40 = 1170, which is why
        // picking up reads "B10@360,1210", "M10@360,1170".
        s.grab = {360, 1210};
        s.lift = {0, -40};
        s.aims = {180, 243, 306, 369, 432};  // the slot (360) lies between two columns
        // The columns differ once the piece is turned. From 369, the nearest here is 389 (20 away,
        // against 43 for 326), hence the "M10@389,1170" that follows the tap on rotate.
        s.turnedAims = {200, 263, 326, 389};
        s.rotate = engine::Vec2{170, 1210};
        s.bomb = engine::Vec2{662, 1086};
        layout.shooter = s;
    }
    // Sends each key as a full stroke, down then up, and returns the touches of all of them in
    // order. The finger must claim both halves of every key, even of C and P, which are expected
    // to make no touch at all.
    std::vector<std::string> press(const std::vector<SDL_Keycode>& keys) {
        std::vector<InputAction> out;
        for (SDL_Keycode k : keys)
            for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
                // Value-initialised, so the repeat count and the modifiers are zero: a plain first
                // press, not a held key repeating.
                SDL_KeyboardEvent e{};
                e.type = type;
                e.keysym.sym = k;
                EXPECT_TRUE(finger.handleKey(e, layout, out)) << SDL_GetKeyName(k);
            }
        std::vector<std::string> s;
        for (const auto& a : out) s.push_back(describe(a));
        return s;
    }
};

TEST(SdlVirtualFingerShooter, KeysTakeAimShootTurnAndPutBackAsAFingerWould) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
        V touches;
    };
    // Right and Left both start from the slot at 360, which is no column: Right takes 369 and Left
    // takes 306, and only the next press moves a whole column. The fifth Left in the second case
    // adds no touch, since the piece already stands at 180. Escape and B slide to the same x,
    // -1360, whether the piece was at 369 or at 306, so that place does not depend on the column
    // aimed at.
    const Case cases[] = {
        {"Right from between two columns goes to the nearer one on the right, then one over",
         {SDLK_RIGHT, SDLK_RIGHT}, {"B10@360,1210", "M10@360,1170", "M10@369,1170", "M10@432,1170"}},
        {"Left goes to the nearer one on the left and stops at the first column",
         {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_LEFT},
         {"B10@360,1210", "M10@360,1170", "M10@306,1170", "M10@243,1170", "M10@180,1170"}},
        {"Enter shoots the held piece", {SDLK_LEFT, SDLK_RETURN},
         {"B10@360,1210", "M10@360,1170", "M10@306,1170", "E10@306,1170"}},
        {"Space without a held piece shoots it straight up", {SDLK_SPACE},
         {"B10@360,1210", "M10@360,1170", "E10@360,1170"}},
        {"R turns with a second finger and aims at the turned piece's nearest column",
         {SDLK_RIGHT, SDLK_r}, {"B10@360,1210", "M10@360,1170", "M10@369,1170", "B11@170,1210", "E11@170,1210",
                               "M10@389,1170"}},
        {"Escape slides the piece off the board before letting go: nothing lands",
         {SDLK_RIGHT, SDLK_ESCAPE}, {"B10@360,1210", "M10@360,1170", "M10@369,1170", "M10@-1360,1170",
                                    "E10@-1360,1170"}},
        {"B puts the piece back, then taps the bomb", {SDLK_LEFT, SDLK_b},
         {"B10@360,1210", "M10@360,1170", "M10@306,1170", "M10@-1360,1170", "E10@-1360,1170", "B10@662,1086",
          "E10@662,1086"}},
        {"C and P do nothing when their buttons are not on screen", {SDLK_c, SDLK_p}, {}},
    };
    for (const Case& c : cases) {
        // A new run for each case, or a piece still held at the end of one (the first two never
        // let go) would change the touches of the next.
        ShooterRun r;
        EXPECT_EQ(r.press(c.keys), c.touches) << c.what;
    }
}

// An Escape that put a piece back is the finger's, release included: its
// release must not reach the game as the back key (which asks to quit).
TEST(SdlVirtualFingerShooter, AnEscapeThatPutAPieceBackKeepsItsRelease) {
    // Both ways of holding a piece are tried: with the shooter layout Left picks it up, and with
    // the plain slots, where the shooter part is taken out of the layout, key 1 does.
    for (bool shooter : {true, false}) {
        ShooterRun r;
        if (!shooter) {
            r.layout.shooter.reset();
            r.layout.slots = {{120, 1210}, {360, 1210}, {600, 1210}};
        }
        std::vector<InputAction> out;
        for (SDL_Keycode k : {shooter ? SDLK_LEFT : SDLK_1, SDLK_ESCAPE})
            for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
                SDL_KeyboardEvent e{};
                e.type = type;
                e.keysym.sym = k;
                // The fourth event is the one that matters: by the time Escape is released nothing
                // is held any more, yet the finger must still claim it because it claimed the
                // press.
                EXPECT_TRUE(r.finger.handleKey(e, r.layout, out)) << shooter << " " << SDL_GetKeyName(k) << " "
                                                                 << (type == SDL_KEYDOWN ? "down" : "up");
            }
        // With nothing held, Escape is the back key again, press and release.
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
            SDL_KeyboardEvent e{};
            e.type = type;
            e.keysym.sym = SDLK_ESCAPE;
            // False hands the event back to the caller. This also shows that the claim on the
            // release above was used up and does not swallow a later Escape.
            EXPECT_FALSE(r.finger.handleKey(e, r.layout, out)) << shooter;
        }
    }
}

}  // namespace

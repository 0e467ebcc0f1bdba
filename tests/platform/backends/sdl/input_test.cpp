// SDL events into engine input: the mouse as touch 0, fingers as further
// touches, the back key, lifecycle events, and window points to design units.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/backends/sdl/input.h"
#include "platform/backends/sdl/virtual_finger.h"

namespace {

using sdl::InputAction;

// Feeds hand-built SDL events to the input code and compares the resulting actions as short
// strings. The SdlInput tests send a sequence through one InputTranslator, with this mapping by
// default, which doubles window points: (10, 20) becomes (20, 40). The SdlVirtualFinger tests send
// key events to a VirtualFinger together with a layout, and read back the touches it makes and the
// keys it declines. Both objects keep state between events, so the order within a sequence is part
// of what is tested. Screen positions run from the top left with y down.
sdl::PointerMapping standard() {
    // A 360 x 640 window on a 2x screen, the visible area 720 x 1280 units.
    return {{360, 640}, {720, 1280}, {0, 0, 720, 1280}, {720, 1280}};
}

// The `which` of 0 stands for a real mouse here; passing SDL_TOUCH_MOUSEID makes the event the
// echo SDL synthesizes from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                      Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}
// The button state in the event is left at zero, so the translator has to remember from earlier
// presses whether the button is down.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
// SDL gives finger positions as fractions of the window, 0 to 1, not as points, so x = 0.5 is the
// middle.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// Modifiers stay zero here; FingerRun::press sets them on the event afterwards.
SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}
SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// "B0@x,y", "M1@x,y", "E0@...", "C0@...", "K+back", "bg", "fg", "quit", "resize", "exposed".
std::string describe(const InputAction& a) {
    // The casts cut fractions towards zero, so 359.99 would read as 359. The tests use positions
    // that come out as whole numbers.
    switch (a.kind) {
        case InputAction::Kind::Touch: {
            const char* p = a.phase == engine::TouchPhase::Began   ? "B"
                            : a.phase == engine::TouchPhase::Moved ? "M"
                            : a.phase == engine::TouchPhase::Ended ? "E"
                                                                   : "C";
            return std::string(p) + std::to_string(a.id) + "@" +
                   std::to_string(static_cast<int>(a.screen.x)) + "," +
                   std::to_string(static_cast<int>(a.screen.y));
        }
        case InputAction::Kind::Key:
            return std::string("K") + (a.pressed ? "+" : "-") +
                   (a.key == engine::KeyCode::Back    ? "back"
                    : a.key == engine::KeyCode::Enter ? "enter"
                    : a.key == engine::KeyCode::Space ? "space"
                                                      : "?");
        case InputAction::Kind::Background: return "bg";
        case InputAction::Kind::Foreground: return "fg";
        case InputAction::Kind::Resized: return "resize";
        case InputAction::Kind::Exposed: return "exposed";
        case InputAction::Kind::Quit: return "quit";
    }
    return "?";
}

// One translator sees the whole sequence, so a pressed button or a finger's id lasts from one
// event to the next, while each call of run starts with nothing pressed. The actions gather in one
// list, in the order they were produced.
std::vector<std::string> run(const std::vector<SDL_Event>& events,
                             const sdl::PointerMapping& m = standard()) {
    sdl::InputTranslator t;
    std::vector<InputAction> out;
    for (const SDL_Event& e : events) t.translate(e, m, out);
    std::vector<std::string> s;
    for (const auto& a : out) s.push_back(describe(a));
    return s;
}

TEST(SdlInput, WindowPointsBecomeScreenDesignUnits) {
    struct Case {
        const char* what;
        sdl::PointerMapping mapping;
        engine::Vec2 point, want;
    };
    // In the tall case 450 points span 720 units, a factor of 1.6, so (225, 1000) becomes (360,
    // 1600). In the last case the viewport is the lower 100 of 200 points, its y counted from the
    // bottom. A point at y 150 is therefore 50 below the viewport's top, and 50 / 100 * 720 = 360.
    const Case cases[] = {
        {"HiDPI 2x, design = drawable", standard(), {180, 320}, {360, 640}},
        {"HiDPI corner", standard(), {0, 0}, {0, 0}},
        {"1x, half-size drawable", {{360, 640}, {360, 640}, {0, 0, 360, 640}, {720, 1280}}, {90, 160}, {180, 320}},
        {"tall screen, fixed width", {{450, 1000}, {450, 1000}, {0, 0, 450, 1000}, {720, 1600}}, {225, 1000}, {360, 1600}},
        {"viewport with a bar above it", {{100, 200}, {100, 200}, {0, 0, 100, 100}, {720, 720}}, {50, 150}, {360, 360}},
    };
    for (const Case& c : cases) {
        engine::Vec2 got = c.mapping.fromWindow(c.point);
        EXPECT_NEAR(got.x, c.want.x, 0.01) << c.what;
        EXPECT_NEAR(got.y, c.want.y, 0.01) << c.what;
    }
    // Normalized positions scale by the whole window: 0.25 * 720 = 180 and 0.75 * 1280 = 960.
    engine::Vec2 n = standard().fromNormalized(0.25f, 0.75f);
    EXPECT_NEAR(n.x, 180, 0.01);
    EXPECT_NEAR(n.y, 960, 0.01);
}

TEST(SdlInput, TheMouseIsTouchZeroWhileTheLeftButtonIsDown) {
    EXPECT_EQ(run({mouseMotion(10, 10),  // not pressed: nothing
                   mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(20, 30), mouseMotion(30, 40),
                   mouseButton(SDL_MOUSEBUTTONUP, 30, 40), mouseMotion(50, 50)}),
              (std::vector<std::string>{"B0@20,40", "M0@40,60", "M0@60,80", "E0@60,80"}));
    EXPECT_EQ(run({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
                   mouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT)}),
              std::vector<std::string>{})
        << "other buttons do nothing";
    // The second press at (12, 12) gives neither a new touch nor a move, and the first release
    // ends the touch, so the second release finds nothing to end.
    EXPECT_EQ(run({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), mouseButton(SDL_MOUSEBUTTONDOWN, 12, 12),
                   mouseButton(SDL_MOUSEBUTTONUP, 10, 10), mouseButton(SDL_MOUSEBUTTONUP, 10, 10)}),
              (std::vector<std::string>{"B0@20,20", "E0@20,20"}))
        << "a second press or release does not start or end another touch";
}

TEST(SdlInput, FingersAreFurtherTouchesAndTheirMouseEchoIsIgnored) {
    // Finger 77 takes id 1 and 91 takes id 2. When 77 lifts, id 1 is free again and finger 12 gets
    // it, though 91 is still down. The two mouse events carry SDL_TOUCH_MOUSEID; without the
    // filter the first finger would also appear as touch 0.
    EXPECT_EQ(run({finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f),
                   mouseButton(SDL_MOUSEBUTTONDOWN, 180, 320, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                   mouseMotion(180, 330, SDL_TOUCH_MOUSEID), finger(SDL_FINGERDOWN, 91, 0.0f, 0.0f),
                   finger(SDL_FINGERMOTION, 77, 0.5f, 0.25f), finger(SDL_FINGERUP, 77, 0.5f, 0.25f),
                   finger(SDL_FINGERDOWN, 12, 1.0f, 1.0f), finger(SDL_FINGERUP, 55, 0.1f, 0.1f)}),
              (std::vector<std::string>{"B1@360,640", "B2@0,0", "M1@360,320", "E1@360,320",
                                        "B1@720,1280"}))
        << "ids are the lowest free from 1; an unknown finger's end is ignored";
}

TEST(SdlInput, EscapeAndTheAndroidBackKeyAreTheBackKey) {
    // The repeated Escape adds no second press, and the letter A has no engine key, so neither
    // appears in the result.
    EXPECT_EQ(run({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, true),
                   key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_AC_BACK),
                   key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_RETURN)}),
              (std::vector<std::string>{"K+back", "K-back", "K+back", "K-back", "K+enter"}));
}

TEST(SdlInput, WindowEventsBecomeLifecycleActions) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event toBack{};
    toBack.type = SDL_APP_WILLENTERBACKGROUND;
    SDL_Event toFront{};
    toFront.type = SDL_APP_DIDENTERFOREGROUND;
    // Eleven events give ten actions, because the lost focus adds none. Closing the window and
    // SDL_QUIT each report a quit, so the receiver can see two in a row.
    EXPECT_EQ(run({window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
                   window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN), toBack, toFront,
                   window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_EXPOSED),
                   window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_CLOSE), quit}),
              (std::vector<std::string>{"bg", "fg", "bg", "fg", "bg", "fg", "resize", "exposed", "quit",
                                        "quit"}))
        << "losing focus alone is not the background";
    // The cancels come before "bg" and carry each touch's last position, so the game can drop its
    // touches before it pauses. The mouse is then no longer a touch, and the later motion and
    // release add nothing even though the button was physically held.
    EXPECT_EQ(run({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
                   window(SDL_WINDOWEVENT_MINIMIZED), mouseMotion(20, 20),
                   mouseButton(SDL_MOUSEBUTTONUP, 20, 20)}),
              (std::vector<std::string>{"B0@20,20", "B1@360,640", "C0@20,20", "C1@360,640", "bg"}))
        << "touches in progress are cancelled when the window goes to the background";
}

}  // namespace

namespace {

// The keyboard's virtual finger: key events in, the touches a finger would
// make out (touch 10), and which keys are left to the game.
struct FingerRun {
    // Kept across calls of press, so a test can pick a piece in one call and move it in the next.
    sdl::VirtualFinger finger;
    sdl::KeyboardLayout layout;
    std::vector<std::string> keysLeft;  // presses (and "... up" releases) the finger did not take

    // With y down, the lift of -180 takes a piece picked at y 1210 to 1030. A held piece moves by
    // cellStep and the free cursor by cursorStep. The rotate button is left unset, which the case
    // for R relies on.
    FingerRun() {
        layout.slots = {{120, 1210}, {360, 1210}, {600, 1210}};
        layout.lift = {0, -180};
        layout.cellStep = 40;
        layout.cursorStep = 50;
        layout.hammer = engine::Vec2{58, 1086};
        layout.pause = engine::Vec2{68, 68};
    }
    // Presses and releases each key; returns the touches they made.
    std::vector<std::string> press(const std::vector<SDL_Keycode>& keys, Uint16 mod = 0) {
        // Each key goes down and up before the next one, so no two keys overlap. A declined press
        // and a declined release are noted separately, because the finger decides on each event by
        // itself.
        std::vector<InputAction> out;
        for (SDL_Keycode k : keys) {
            for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
                SDL_Event e = key(type, k);
                // Set on the release as well as the press, as when Shift is held throughout.
                e.key.keysym.mod = mod;
                if (!finger.handleKey(e.key, layout, out))
                    keysLeft.push_back(std::string(SDL_GetKeyName(k)) + (type == SDL_KEYUP ? " up" : ""));
            }
        }
        std::vector<std::string> s;
        for (const auto& a : out) s.push_back(describe(a));
        return s;
    }
};

TEST(SdlVirtualFinger, KeysPickMoveAndDropAPieceAsAFingerWould) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
        V touches;
    };
    // Picking gives a B at the slot and an M to the lifted place. Arrows then add one M each: from
    // (360, 1030), Left gives 320 and two Ups give 990 and 950. Dropping ends the touch where it
    // is, while putting back first moves it to the slot, so that the game sees the release there.
    // A tap is a B and an E at one point with no move between them.
    const Case cases[] = {
        {"2 picks the middle piece and lifts it; arrows move it a cell; Enter drops",
         {SDLK_2, SDLK_LEFT, SDLK_UP, SDLK_UP, SDLK_RETURN},
         {"B10@360,1210", "M10@360,1030", "M10@320,1030", "M10@320,990", "M10@320,950", "E10@320,950"}},
        {"Space drops too; keypad digits pick", {SDLK_KP_3, SDLK_DOWN, SDLK_SPACE},
         {"B10@600,1210", "M10@600,1030", "M10@600,1070", "E10@600,1070"}},
        {"Escape puts the piece back where it was taken",
         {SDLK_1, SDLK_RIGHT, SDLK_ESCAPE},
         {"B10@120,1210", "M10@120,1030", "M10@160,1030", "M10@120,1210", "E10@120,1210"}},
        {"another number changes pieces: the first goes back",
         {SDLK_1, SDLK_3},
         {"B10@120,1210", "M10@120,1030", "M10@120,1210", "E10@120,1210", "B10@600,1210", "M10@600,1030"}},
        {"the same number again puts it back and taps it (turns it when rotate is armed)",
         {SDLK_2, SDLK_2},
         {"B10@360,1210", "M10@360,1030", "M10@360,1210", "E10@360,1210", "B10@360,1210", "E10@360,1210"}},
        {"Tab picks the next piece, wrapping round", {SDLK_TAB, SDLK_TAB, SDLK_TAB, SDLK_TAB},
         {"B10@120,1210", "M10@120,1030", "M10@120,1210", "E10@120,1210", "B10@360,1210", "M10@360,1030",
          "M10@360,1210", "E10@360,1210", "B10@600,1210", "M10@600,1030", "M10@600,1210", "E10@600,1210",
          "B10@120,1210", "M10@120,1030"}},
        {"H and P tap their buttons", {SDLK_h, SDLK_p}, {"B10@58,1086", "E10@58,1086", "B10@68,68", "E10@68,68"}},
        {"R does nothing when the button is not on screen", {SDLK_r}, {}},
        {"without a piece the arrows move the cursor and Enter taps there",
         {SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, {"B10@410,740", "E10@410,740"}},
        {"the finger stays on the screen", {SDLK_2, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN},
         {"B10@360,1210", "M10@360,1030", "M10@360,1070", "M10@360,1110", "M10@360,1150", "M10@360,1190",
          "M10@360,1230", "M10@360,1270"}},
    };
    for (const Case& c : cases) {
        // A fresh finger for each case, since a piece still held at the end of one would change
        // the touches of the next.
        FingerRun r;
        EXPECT_EQ(r.press(c.keys), c.touches) << c.what;
        EXPECT_TRUE(r.keysLeft.empty()) << c.what;
        EXPECT_TRUE(r.finger.cursor().has_value()) << c.what << ": the cursor shows";
    }

    FingerRun back;
    // Shift does not stop a number from picking: the two touches are the press and the lift.
    EXPECT_EQ(back.press({SDLK_1}, KMOD_SHIFT).size(), 2u);
    FingerRun shiftTab;
    // Going back from no piece starts at the last slot, as Tab forward starts at the first.
    EXPECT_EQ(shiftTab.press({SDLK_TAB}, KMOD_SHIFT), (V{"B10@600,1210", "M10@600,1030"})) << "Shift+Tab goes back";
}

TEST(SdlVirtualFinger, OnATallPortraitScreenTheFingerStaysInsideItsWidthAndHeight) {
    FingerRun r;
    r.layout.screen = {720, 1560};
    // The free cursor (from 360, 640) ten steps of 50 each way.
    std::vector<SDL_Keycode> right(10, SDLK_RIGHT), left(20, SDLK_LEFT), down(20, SDLK_DOWN), up(40, SDLK_UP);
    // 360 + 10 * 50 = 860 is past the width of 720 but within the height of 1560, so a limit taken
    // from the wrong side would show here.
    r.press(right);
    EXPECT_EQ(r.finger.position(), (engine::Vec2{720, 640})) << "x is held at the width, not the height";
    // 640 + 20 * 50 = 1640, held at 1560.
    r.press(down);
    EXPECT_EQ(r.finger.position(), (engine::Vec2{720, 1560}));
    r.press(left);
    // The 40 steps of 50 are more than the 1560 units to the top, and the 20 to the left more than
    // the 720 to the edge, so both stop at 0.
    r.press(up);
    EXPECT_EQ(r.finger.position(), (engine::Vec2{0, 0}));
    // A held piece is kept on the screen the same way.
    FingerRun held;
    held.layout.screen = {720, 1560};
    held.press({SDLK_3});
    // The held piece moves by cells: 600 + 5 * 40 = 800, held at 720, while y keeps the lifted
    // 1030.
    held.press(std::vector<SDL_Keycode>(5, SDLK_RIGHT));
    EXPECT_EQ(held.finger.position(), (engine::Vec2{720, 1030}));
}

TEST(SdlVirtualFinger, OtherKeysGoToTheGameAndTheMouseHidesTheCursor) {
    FingerRun r;
    // With no piece held, the finger makes no touch and declines both the press and the release of
    // each key.
    EXPECT_TRUE(r.press({SDLK_ESCAPE, SDLK_a, SDLK_F1}).empty());
    EXPECT_EQ(r.keysLeft, (std::vector<std::string>{"Escape", "Escape up", "A", "A up", "F1", "F1 up"}))
        << "Escape without a piece is the back key";
    EXPECT_FALSE(r.finger.cursor()) << "no finger key yet";

    r.press({SDLK_2});
    EXPECT_TRUE(r.finger.holding());
    // Using the mouse hides the cursor but leaves the piece held, which is why the cancel below
    // still has a touch to report.
    r.finger.mouseUsed();
    EXPECT_FALSE(r.finger.cursor());
    std::vector<InputAction> out;
    // Cancelling sends a single C at the lifted position; unlike Escape it does not move the piece
    // back to its slot first.
    r.finger.cancel(out);  // the window went to the background
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(describe(out[0]), "C10@360,1030");
    EXPECT_FALSE(r.finger.holding());

    // Held arrows repeat; other held keys do not.
    std::vector<InputAction> repeats;
    // This press gives B and M at y 1030, and the two repeated Ups give 990 and 950. Had the
    // repeated digit counted, it would have put the piece back and tapped it, making more than the
    // four touches expected.
    r.finger.handleKey(key(SDL_KEYDOWN, SDLK_2).key, r.layout, repeats);
    SDL_Event rep = key(SDL_KEYDOWN, SDLK_UP, true);
    r.finger.handleKey(rep.key, r.layout, repeats);
    r.finger.handleKey(rep.key, r.layout, repeats);
    SDL_Event digit = key(SDL_KEYDOWN, SDLK_2, true);
    r.finger.handleKey(digit.key, r.layout, repeats);
    ASSERT_EQ(repeats.size(), 4u);
    EXPECT_EQ(describe(repeats.back()), "M10@360,950");
}

// What the game adds to the finger: empty slots, an aim that places the held
// piece over a board cell of its choosing and keeps it on the board, and the
// buttons of an open dialog. The fake aim: the game first picks cell (12, 3);
// rows 0..13 and columns 1..6 keep the piece on the board; the finger's
// travel to (r, c) is (10 c, -20 (14 - r)).
TEST(SdlVirtualFinger, EmptySlotsTheGamesAimAndDialogButtons) {
    using V = std::vector<std::string>;
    using Cell = sdl::KeyboardLayout::Cell;
    struct Case {
        const char* what;
        std::vector<bool> empty;
        std::vector<engine::Vec2> buttons;
        std::vector<SDL_Keycode> keys;
        V touches;
    };
    // Cell (12, 3) is a travel of (30, -40), so the first slot's piece goes from (120, 1210) to
    // (150, 1170). Up to row 11 gives 1150, and Right to column 6 gives 180. The fourth Right is
    // held at column 6 and still sends a move, to the same place. With one filled slot the second
    // Tab finds no other piece and sends nothing. In a dialog, jumping between buttons makes no
    // touches; only the final tap does.
    const Case cases[] = {
        {"a number of an empty slot does nothing, not even putting the held piece back",
         {false, true, false}, {}, {SDLK_2, SDLK_1, SDLK_2}, {"B10@120,1210", "M10@150,1170"}},
        {"Tab passes empty slots", {true, false, true}, {}, {SDLK_TAB, SDLK_TAB},
         {"B10@360,1210", "M10@390,1170"}},
        {"Shift+Tab too, backwards", {false, true, false}, {}, {SDLK_3, SDLK_TAB},
         {"B10@600,1210", "M10@630,1170", "M10@600,1210", "E10@600,1210", "B10@120,1210", "M10@150,1170"}},
        {"the lifted piece goes where the game says; arrows go cell by cell, kept on the board",
         {}, {}, {SDLK_1, SDLK_UP, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN},
         {"B10@120,1210", "M10@150,1170", "M10@150,1150", "M10@160,1150", "M10@170,1150", "M10@180,1150",
          "M10@180,1150", "M10@180,1170", "M10@180,1190", "E10@180,1190"}},
        {"in a dialog the arrows jump from button to button in reading order and Enter presses",
         {}, {{200, 700}, {500, 700}, {360, 900}}, {SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN},
         {"B10@500,700", "E10@500,700"}},
        {"backwards from no button starts at the last; Tab goes on, wrapping round",
         {}, {{200, 700}, {500, 700}, {360, 900}}, {SDLK_UP, SDLK_TAB, SDLK_TAB, SDLK_SPACE},
         {"B10@500,700", "E10@500,700"}},
    };
    for (const Case& c : cases) {
        FingerRun r;
        r.layout.emptySlots = c.empty;
        r.layout.buttons = c.buttons;
        // `want` is empty when a piece has just been picked, which leaves the choice of cell to
        // the game. The clamped cell is returned along with the travel, so the finger learns where
        // the piece really went. The slot number is ignored.
        r.layout.aim = [](int, std::optional<Cell> want) {
            Cell cell = want.value_or(Cell{12, 3});
            cell.row = std::clamp(cell.row, 0, 13);
            cell.col = std::clamp(cell.col, 1, 6);
            return std::optional<sdl::KeyboardLayout::Aim>(
                {cell, {10.0f * static_cast<float>(cell.col), -20.0f * static_cast<float>(14 - cell.row)}});
        };
        // Shift is chosen by the first letter of the description: only the "Shift+Tab" case starts
        // with a capital S. A new or renamed case that begins with S would be run with Shift held.
        const bool shift = c.what[0] == 'S';
        EXPECT_EQ(r.press(c.keys, shift ? KMOD_SHIFT : 0), c.touches) << c.what;
        EXPECT_TRUE(r.keysLeft.empty()) << c.what;
    }
}

// The challenge screen's keys (touch 10 holds the piece, touch 11 taps beside
// it); the game's side of them is tests/challenge/keyboard_test.cpp.
sdl::ShooterLayout shooterLayout() {
    // The lift of -40 takes the grab point from y 1210 to 1170, the height of the aiming moves in
    // the cases below. Buttons not set here count as absent from the screen.
    sdl::ShooterLayout s;
    s.grab = {360, 1210};
    s.lift = {0, -40};
    s.aims = {180, 243, 306, 369, 432};  // the slot (360) lies between two columns
    // The turned piece has its own columns, so turning has to aim again: from 369 the nearest is
    // 389, 20 away, against 43 for 326.
    s.turnedAims = {200, 263, 326, 389};
    s.rotate = engine::Vec2{170, 1210};
    s.bomb = engine::Vec2{662, 1086};
    return s;
}

TEST(SdlVirtualFinger, ChallengeKeysAimShootTurnAndPutBackAsAFingerWould) {
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<SDL_Keycode> keys;
        V touches;
    };
    // The first arrow both picks the piece up and aims it. From 360, Right goes to 369 and Left to
    // 306, although 369 is nearer, because the direction decides first. At column 180 further
    // Lefts send nothing. R taps with touch 11 while touch 10 stays down, so the piece is not let
    // go. Putting back slides it far to the left at the same height and ends the touch there, and
    // B finishes this before it taps the bomb.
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
         {SDLK_RIGHT, SDLK_r},
         {"B10@360,1210", "M10@360,1170", "M10@369,1170", "B11@170,1210", "E11@170,1210", "M10@389,1170"}},
        {"Escape slides the piece off the board before letting go: nothing lands",
         {SDLK_RIGHT, SDLK_ESCAPE},
         {"B10@360,1210", "M10@360,1170", "M10@369,1170", "M10@-1360,1170", "E10@-1360,1170"}},
        {"B puts the piece back, then taps the bomb", {SDLK_LEFT, SDLK_b},
         {"B10@360,1210", "M10@360,1170", "M10@306,1170", "M10@-1360,1170", "E10@-1360,1170", "B10@662,1086",
          "E10@662,1086"}},
        {"C and P do nothing when their buttons are not on screen", {SDLK_c, SDLK_p}, {}},
    };
    for (const Case& c : cases) {
        FingerRun r;
        // FingerRun has already set its own pause button, yet P is expected to make no touch: with
        // a shooter layout present, that layout's buttons are the ones that count.
        r.layout.shooter = shooterLayout();
        EXPECT_EQ(r.press(c.keys), c.touches) << c.what;
        EXPECT_TRUE(r.keysLeft.empty()) << c.what;
    }
}

// An Escape that put a piece back is the finger's, release included: its
// release must not reach the game as the back key (which asks to quit).
TEST(SdlVirtualFinger, AnEscapeThatPutAPieceBackKeepsItsRelease) {
    // Both layouts are covered because they put a piece back differently: the challenge slides it
    // off the board, the other returns it to its slot.
    for (bool challenge : {true, false}) {
        FingerRun r;
        if (challenge) r.layout.shooter = shooterLayout();
        std::vector<InputAction> out;
        // The first key gets a piece into the finger's hold, Left in the challenge and 1
        // otherwise, so that the Escape after it has something to put back.
        for (SDL_Keycode k : {challenge ? SDLK_LEFT : SDLK_1, SDLK_ESCAPE})
            for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
                EXPECT_TRUE(r.finger.handleKey(key(type, k).key, r.layout, out))
                    << challenge << " " << SDL_GetKeyName(k) << (type == SDL_KEYDOWN ? " down" : " up");
        // With nothing held, Escape is the back key again, press and release.
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)})
            EXPECT_FALSE(r.finger.handleKey(key(type, SDLK_ESCAPE).key, r.layout, out)) << challenge;
    }
}

}  // namespace

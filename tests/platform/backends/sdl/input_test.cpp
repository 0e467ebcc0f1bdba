// SDL events into engine input: the mouse as touch 0, fingers as further
// touches, the back key, lifecycle events, and window points to design units.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backends/sdl/input.h"

namespace {

using sdl::InputAction;

sdl::PointerMapping standard() {
    // A 360 x 640 window on a 2x screen, the visible area 720 x 1280 units.
    return {{360, 640}, {720, 1280}, {0, 0, 720, 1280}, {720, 1280}};
}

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
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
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
    EXPECT_EQ(run({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), mouseButton(SDL_MOUSEBUTTONDOWN, 12, 12),
                   mouseButton(SDL_MOUSEBUTTONUP, 10, 10), mouseButton(SDL_MOUSEBUTTONUP, 10, 10)}),
              (std::vector<std::string>{"B0@20,20", "E0@20,20"}))
        << "a second press or release does not start or end another touch";
}

TEST(SdlInput, FingersAreFurtherTouchesAndTheirMouseEchoIsIgnored) {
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
    EXPECT_EQ(run({window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
                   window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN), toBack, toFront,
                   window(SDL_WINDOWEVENT_SIZE_CHANGED), window(SDL_WINDOWEVENT_EXPOSED),
                   window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_CLOSE), quit}),
              (std::vector<std::string>{"bg", "fg", "bg", "fg", "bg", "fg", "resize", "exposed", "quit",
                                        "quit"}))
        << "losing focus alone is not the background";
    EXPECT_EQ(run({mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f),
                   window(SDL_WINDOWEVENT_MINIMIZED), mouseMotion(20, 20),
                   mouseButton(SDL_MOUSEBUTTONUP, 20, 20)}),
              (std::vector<std::string>{"B0@20,20", "B1@360,640", "C0@20,20", "C1@360,640", "bg"}))
        << "touches in progress are cancelled when the window goes to the background";
}

}  // namespace

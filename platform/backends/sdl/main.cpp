// The desktop program's entry point: parses the command line and runs the
// game (AppLifecycle) on the SDL backend with the desktop host and the UI
// toolkit's inspector, or with --effect the effect viewer (particles/).
#include <SDL2/SDL_clipboard.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_lifecycle.h"
#include "app/loading_scene.h"
#include "host/host_sdk.h"
#include "particles/effect_viewer.h"
#include "platform/automation/inspector.h"
#include "platform/backends/sdl/challenge_keys.h"
#include "platform/backends/sdl/command_line.h"
#include "platform/backends/sdl/desktop_program.h"
#include "platform/engine/director.h"
#include "platform/engine/piece_aim.h"
#include "platform/hosts/desktop/desktop_host.h"
#include "platform/ui/inspect.h"
#include "platform/ui/root.h"

// Sanitizer builds only look for this: libdbus, which SDL's X11 and Wayland
// drivers use, keeps one allocation until the process ends; it is not ours
// to free and would otherwise fail every windowed run of a test build.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// The running scene's answer to the keyboard's "piece_aim" question.
std::optional<sdl::KeyboardLayout::Aim> askAim(int slot, std::optional<sdl::KeyboardLayout::Cell> want) {
    engine::PieceAim aim;
    aim.slot = slot;
    aim.chooseCell = !want;
    if (want) aim.row = want->row, aim.col = want->col;
    engine::Director::instance().events().dispatchCustom(engine::kPieceAimEvent, &aim);
    if (!aim.answered || !aim.hasPiece) return std::nullopt;
    return sdl::KeyboardLayout::Aim{{aim.row, aim.col}, aim.travel};
}

// Where the keyboard's finger finds the classic screen's tray and buttons:
// the tray's three slots (and which hold a piece), the hammer, rotate and
// pause buttons, and the scene's aim that carries a piece cell by cell,
// exactly over the cell where it would land. Without that answer a dragged
// piece moves 1.456 times as far as the finger, so one board cell (63
// units) is 63 / 1.456 units of finger, and lifting the finger 180 units
// puts the piece over the board's lower rows. While a dialog is open the
// arrows and Tab go from button to button and Enter presses the one chosen.
std::optional<sdl::KeyboardLayout> classicKeyboardLayout() {
    ui::Root* root = ui::inspect::rootOf();
    if (!root) return std::nullopt;
    sdl::KeyboardLayout layout;
    layout.cellStep = 63.0f / 1.456f;
    layout.lift = {0, -180};
    if (root->hasModalWindow()) {
        layout.buttons = ui::inspect::topWindowButtons();
        return layout;
    }
    for (const char* slot : {"n44", "n45", "n46"}) {
        std::optional<engine::Vec2> at = ui::inspect::screenCenterOf(slot);
        if (!at) return layout;  // not the classic screen
        layout.slots.push_back(*at);
    }
    engine::PieceAim probe;
    for (int k = 0; k < 3; ++k) {
        probe = engine::PieceAim{};
        probe.slot = k;
        engine::Director::instance().events().dispatchCustom(engine::kPieceAimEvent, &probe);
        layout.emptySlots.push_back(probe.answered && !probe.hasPiece);
    }
    layout.aim = askAim;
    layout.hammer = ui::inspect::screenCenterOf("n19");
    layout.rotate = ui::inspect::screenCenterOf("n20");
    layout.pause = ui::inspect::screenCenterOf("n17");
    return layout;
}

// From the second frame on, blocks of 1 MB and more (decoded pictures, a
// software GL's textures) are mapped and given back when freed. glibc's
// default raises that limit to the largest block freed so far (a picture's
// few MB), after which such blocks come from the heap and their freed room
// stays in the process: 1.5-2.5 MB of its peak memory in a session. Not
// before: the start-up, which allocates and frees its pictures once, is a
// few ms faster on reused heap than on fresh mappings.
void mapLargeBlocksAfterTheFirstFrame() {
#if defined(__GLIBC__)
    // Queued from the first frame's queue, so it runs at the second's.
    engine::Director::instance().scheduler().runOnMainThread([] {
        engine::Director::instance().scheduler().runOnMainThread([] { mallopt(M_MMAP_THRESHOLD, 1024 * 1024); });
    });
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "puzzletessra";
    sdl::ParsedCommandLine parsed = sdl::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.ok()) {
        std::fprintf(stderr, "puzzletessra: %s\n\n%s", parsed.error.c_str(), sdl::usageText(program).c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(sdl::usageText(program).c_str(), stdout);
        return 0;
    }

    if (parsed.options.mode == "challenge")
        AppLifecycle::setFirstScene([] { return LoadingScene::create(LoadingScene::Mode::Challenge); });

    sdl::ProgramHooks hooks;
    hooks.startApplication = []() -> engine::Application* {
        mapLargeBlocksAfterTheFirstFrame();
        return &AppLifecycle::install();
    };
    hooks.endApplication = [] { AppLifecycle::uninstall(); };
    hooks.viewName = AppLifecycle::kViewName;
    hooks.windowTitle = AppLifecycle::kGameName;
    hooks.installHost = [](const sdl::HostSetup& setup) {
        desktop_host::Options o;
        o.configFile = setup.configFile;
        o.dataDir = setup.dataDir;
        o.onQuit = setup.quit;
        o.storageWarning = setup.storageWarning;
        // Sharing on a desktop: the game's line on the clipboard.
        o.share = [](const std::string& line) -> std::string {
            if (SDL_SetClipboardText(line.c_str()) == 0) return "Score copied to the clipboard";
            return "Cannot copy to the clipboard";
        };
        return desktop_host::install(o);
    };
    hooks.uninstallHost = [] { desktop_host::uninstall(); };
    hooks.settleHost = [] { desktop_host::waitForResults(); };
    hooks.keyboardLayout = [] {
        if (std::optional<sdl::KeyboardLayout> challenge = sdl::challengeKeyboardLayout()) return challenge;
        return classicKeyboardLayout();
    };
    if (!parsed.options.effectFile.empty()) {
        const sdl::CommandLine& o = parsed.options;
        hooks.startApplication = [&o]() -> engine::Application* { return &EffectViewer::install(o.effectFile, o.effectGroup); };
        hooks.endApplication = [] { EffectViewer::uninstall(); };
        hooks.viewName = EffectViewer::kViewName;
        hooks.windowTitle.clear();    // the viewer's own name
        hooks.keyboardLayout = nullptr;  // no tray, no keyboard finger
    }
    hooks.makeInspector = [] { return automation::makeUiInspector(); };
    hooks.tellPlayer = [](const std::string& message) { host::toast(message); };
    return sdl::runDesktopProgram(parsed.options, hooks);
}

// The desktop program: sets the backend up (window, renderer, audio, store,
// files), starts the application, and runs the frame loop with its input,
// lifecycle and automation until the player or a script ends it.
//
// The frame loop:
//   - polls SDL events and applies them (touches and keys to the director;
//     minimise/restore to the application's background/foreground hooks,
//     each only on a real change; closing ends the loop);
//   - asks the script runner, when there is a script, whether a frame may run;
//   - runs a frame while the director is animating and swaps; in a window
//     the swap waits for vsync and a limiter sleeps off the rest of the frame
//     interval, so the loop never spins; while not animating it waits for
//     events instead;
//   - frames are a fixed 1/60 s when the run is automated (headless, script,
//     screenshot, frame count) so runs repeat exactly; measured otherwise.
// The window: the game's 9:16 frame is fitted inside it with bars around
// (../gl/frame_fit.h), at every size, after every resize and in fullscreen (F11 or
// --fullscreen); its size is remembered in the data folder (window_memory.h)
// unless --window gives one. The keyboard drives a virtual finger
// (virtual_finger.h) with a cursor drawn over the frame (cursor_renderer.h).
//
// The data folder: --data-dir, else the player's folder; automated runs
// without --data-dir get a fresh temporary folder (said on standard error,
// removed at the end) so they never touch the player's data. A folder that
// cannot be written ends the program when it was given with --data-dir; the
// player's default folder is reported to the host, which says so on screen,
// and the game runs without keeping progress.
//
// --record FILE writes the seed and every touch, key and lifecycle change,
// frame by frame, as a script (script_recorder.h); recorded runs use fixed
// frames so the script replays to the same end. Interactive runs without
// --seed take a fresh seed each time; automated runs keep the generator's
// fixed default.
//
// At the end: the screenshot and state dump when asked, then the
// background hook (the game saves), the host is uninstalled and the director
// torn down before the window goes.
//
// What the program links decides what it runs: the application factory and
// the optional desktop-host and inspector hooks come from main().
// Exit status: 0, 1 when the backend cannot start, 2 for bad arguments or a
// failed script.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/inspector.h"
#include "platform/backends/sdl/command_line.h"
#include "platform/backends/sdl/virtual_finger.h"
#include "platform/engine/application.h"

namespace sdl {

struct HostSetup {
    std::string configFile;        // --host-config ("" for the defaults)
    std::string dataDir;           // the player's data folder
    std::function<void()> quit;    // ends the frame loop (the game asked to quit)
    // Non-empty when the player's progress cannot be kept (the data folder
    // cannot be written): what to tell the player.
    std::string storageWarning;
};

struct ProgramHooks {
    // Creates the process's application object (whoever makes it owns it)
    // and destroys it again at the end.
    std::function<engine::Application*()> startApplication;
    std::function<void()> endApplication;
    // The name of the window's view, and the window's title (the view's
    // name when empty).
    std::string viewName = "puzzletessra";
    std::string windowTitle;
    // Installs the host stand-in once the director's services exist; false
    // when its configuration could not be used (logged, defaults in force).
    std::function<bool(const HostSetup&)> installHost;
    std::function<void()> uninstallHost;
    // Where the keyboard's virtual finger finds the pieces and buttons;
    // nothing (or no hook) leaves the keys to the game.
    std::function<std::optional<KeyboardLayout>()> keyboardLayout;
    std::function<std::unique_ptr<automation::Inspector>()> makeInspector;
    // Shows the player a short message once the game runs (the host's toast);
    // without it the message is only logged.
    std::function<void(const std::string&)> tellPlayer;
    // Called before every frame of a scripted, automated or recorded run
    // (fixed frames): lets the host stand-in
    // hand over the answers its threads are still delivering, so each answer
    // reaches the game at the frame after its request and a seed plus a
    // script replays exactly.
    std::function<void()> settleHost;
};

int runDesktopProgram(const CommandLine& options, const ProgramHooks& hooks);

}  // namespace sdl

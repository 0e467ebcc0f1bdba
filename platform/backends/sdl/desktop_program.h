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
#include <string>

#include "platform/automation/inspector.h"
#include "platform/backends/sdl/command_line.h"
#include "platform/engine/application.h"

namespace sdl {

struct HostSetup {
    std::string configFile;        // --host-config ("" for the defaults)
    std::string dataDir;           // the player's data folder
    std::function<void()> quit;    // ends the frame loop (the game asked to quit)
};

struct ProgramHooks {
    // Creates the process's application object (whoever makes it owns it)
    // and destroys it again at the end.
    std::function<engine::Application*()> startApplication;
    std::function<void()> endApplication;
    // The name of the window's view, which is also the window title.
    std::string viewName = "puzzletessra";
    // Installs the host stand-in once the director's services exist; false
    // when its configuration could not be used (logged, defaults in force).
    std::function<bool(const HostSetup&)> installHost;
    std::function<void()> uninstallHost;
    std::function<std::unique_ptr<automation::Inspector>()> makeInspector;
    // Shows the player a short message once the game runs (the host's toast);
    // without it the message is only logged.
    std::function<void(const std::string&)> tellPlayer;
    // Called before every frame of a scripted run: lets the host stand-in
    // hand over the answers its threads are still delivering, so each answer
    // reaches the game at the frame after its request and a seed plus a
    // script replays exactly.
    std::function<void()> settleHost;
};

int runDesktopProgram(const CommandLine& options, const ProgramHooks& hooks);

}  // namespace sdl

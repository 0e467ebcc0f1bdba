// The browser program: sets the backend up in the page (WebGL canvas, Web
// Audio, the browser store, the packed assets), starts the application, and
// runs frames on the browser's animation frames until the page goes away.
//
//   - The canvas fills the page; its drawing buffer is its CSS size times the
//     device pixel ratio, updated on every resize, and the director's
//     resolution policy picks the visible design area for its shape (what
//     the design frame does not cover is the clear colour, as on the desktop).
//   - Input: mouse and fingers as touches (pointer_input.h), Escape as the
//     back key; the touch handlers take the browser's default actions away,
//     so a drag never scrolls or zooms the page.
//   - Frames: one per animation frame while the director animates, with the
//     measured time since the last one capped at 0.1 s (a tab that was in the
//     background does not jump); a script running makes them 1/60 s exactly.
//   - Lifecycle: the page hidden (another tab, the phone's home button,
//     closing the tab) is the background save point; shown again, the
//     foreground. The game asking to quit also goes to the background and the
//     page offers to continue.
//   - Another tab taking the game over (index.html hears it, see
//     web_glue.js) is a last save point: the frames stop for good and the
//     page offers to take the game back (a reload).
//   - The log goes to the console at its own levels (info, warn, error).
//   - A lost WebGL context is asked back; once restored, a new renderer
//     uploads every texture again.
//   - Automation: the page's JavaScript hands script lines to a queue the
//     script runner reads (exported functions below), and can ask for the
//     JSON state dump at any time. With "automate" in the query, frames only
//     run when a script lets time pass, as with the desktop's `--script -`.
//
// Only in the emscripten build.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/automation/inspector.h"
#include "platform/engine/application.h"

namespace web {

struct HostSetup {
    std::string configFile;  // the fetched configuration in the page's files, or ""
    std::string query;       // window.location.search
    std::function<void()> quit;
};

struct ProgramHooks {
    std::function<engine::Application*()> startApplication;
    std::string viewName = "puzzletessra";
    std::function<bool(const HostSetup&)> installHost;
    std::function<std::unique_ptr<automation::Inspector>()> makeInspector;
};

struct PageOptions {
    std::string canvas = "#canvas";
    std::string assetsDir = "/assets";
    std::string dataDir = "/data";
    std::string configFile;  // "" when the page fetched none
    std::string query;
    std::optional<uint64_t> seed;
    bool automate = false;
};

// Starts the game in the page; false (logged) when it cannot. The frame loop
// then runs on the browser's animation frames: the call returns at once.
bool startWebProgram(const PageOptions& options, const ProgramHooks& hooks);

}  // namespace web

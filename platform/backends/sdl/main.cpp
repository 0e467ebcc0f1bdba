// The desktop program's entry point: parses the command line and runs the
// game (AppLifecycle) on the SDL backend with the desktop host and the UI
// toolkit's inspector, or with --effect the effect viewer (particles/).
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_lifecycle.h"
#include "app/loading_scene.h"
#include "host/host_sdk.h"
#include "particles/effect_viewer.h"
#include "platform/automation/inspector.h"
#include "platform/backends/sdl/command_line.h"
#include "platform/backends/sdl/desktop_program.h"
#include "platform/hosts/desktop/desktop_host.h"

// Sanitizer builds only look for this: libdbus, which SDL's X11 and Wayland
// drivers use, keeps one allocation until the process ends; it is not ours
// to free and would otherwise fail every windowed run of a test build.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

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

    if (parsed.options.mode == "challenge") LoadingScene::setStartMode(LoadingScene::Mode::Challenge);

    sdl::ProgramHooks hooks;
    hooks.startApplication = []() -> engine::Application* { return &AppLifecycle::install(); };
    hooks.endApplication = [] { AppLifecycle::uninstall(); };
    hooks.viewName = AppLifecycle::kViewName;
    hooks.installHost = [](const sdl::HostSetup& setup) {
        desktop_host::Options o;
        o.configFile = setup.configFile;
        o.dataDir = setup.dataDir;
        o.onQuit = setup.quit;
        return desktop_host::install(o);
    };
    hooks.uninstallHost = [] { desktop_host::uninstall(); };
    hooks.settleHost = [] { desktop_host::waitForResults(); };
    if (!parsed.options.effectFile.empty()) {
        const sdl::CommandLine& o = parsed.options;
        hooks.startApplication = [&o]() -> engine::Application* { return &EffectViewer::install(o.effectFile, o.effectGroup); };
        hooks.endApplication = [] { EffectViewer::uninstall(); };
        hooks.viewName = EffectViewer::kViewName;
    }
    hooks.makeInspector = [] { return automation::makeUiInspector(); };
    hooks.tellPlayer = [](const std::string& message) { host::toast(message); };
    return sdl::runDesktopProgram(parsed.options, hooks);
}

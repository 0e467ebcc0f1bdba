// The desktop program's entry point: parses the command line and runs the
// game on the SDL backend, with the desktop host and the UI inspector when
// the build has them.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/sdl/command_line.h"
#include "platform/backends/sdl/desktop_program.h"

#if defined(PT_HAVE_APP) && __has_include("app/app_lifecycle.h")
#include "app/app_lifecycle.h"
#else
#include "platform/backends/sdl/demo_app.h"
#endif
#if defined(PT_HAVE_DESKTOP_HOST) && __has_include("platform/hosts/desktop/desktop_host.h")
#define PT_WITH_DESKTOP_HOST 1
#include "platform/hosts/desktop/desktop_host.h"
#endif
#include "platform/automation/inspector.h"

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

    sdl::ProgramHooks hooks;
#if defined(PT_HAVE_APP) && __has_include("app/app_lifecycle.h")
    hooks.startApplication = []() -> engine::Application* { return &AppLifecycle::install(); };
    hooks.endApplication = [] { AppLifecycle::uninstall(); };
    hooks.viewName = AppLifecycle::kViewName;
#else
    hooks.startApplication = [] { return sdl::startDemoApplication(); };
    hooks.endApplication = [] { sdl::endDemoApplication(); };
#endif
#ifdef PT_WITH_DESKTOP_HOST
    hooks.installHost = [](const sdl::HostSetup& setup) {
        desktop_host::Options o;
        o.configFile = setup.configFile;
        o.dataDir = setup.dataDir;
        o.onQuit = setup.quit;
        return desktop_host::install(o);
    };
    hooks.uninstallHost = [] { desktop_host::uninstall(); };
#endif
    hooks.makeInspector = [] { return automation::makeUiInspector(); };
    return sdl::runDesktopProgram(parsed.options, hooks);
}

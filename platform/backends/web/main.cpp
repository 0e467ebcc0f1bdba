// The browser program's entry point: the game's application (AppLifecycle)
// on the web backend with the web host and the UI toolkit's inspector. The
// page (index.html) has put the packed assets under /assets and, when it
// found one, the host configuration at /host-config.json before main runs.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/app_lifecycle.h"
#include "platform/automation/inspector.h"
#include "platform/backends/web/web_program.h"
#include "platform/hosts/web/web_host.h"

extern "C" {
void pt_glue_console(const char* text);
int pt_glue_share(const char* text);
char* pt_glue_query();
}

namespace {

std::string pageQuery() {
    char* q = pt_glue_query();
    std::string s = q ? q : "";
    std::free(q);
    return s;
}

// The value of a page option in the query, nothing when absent.
std::optional<std::string> option(const std::string& query, const std::string& name) {
    for (const auto& [key, value] : web_host::parseQuery(query))
        if (key == name) return value;
    return std::nullopt;
}

}  // namespace

int main() {
    web::PageOptions page;
    page.query = pageQuery();
    if (std::filesystem::exists("/host-config.json")) page.configFile = "/host-config.json";
    if (auto seed = option(page.query, "seed")) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(seed->c_str(), &end, 10);
        if (!seed->empty() && end && *end == '\0') page.seed = n;
    }
    const auto automate = option(page.query, "automate");
    page.automate = automate && *automate != "0" && *automate != "false";

    web::ProgramHooks hooks;
    hooks.startApplication = []() -> engine::Application* { return &AppLifecycle::install(); };
    hooks.viewName = AppLifecycle::kViewName;
    hooks.installHost = [](const web::HostSetup& setup) {
        web_host::Options o;
        o.configFile = setup.configFile;
        o.query = setup.query;
        o.onQuit = setup.quit;
        o.analyticsSink = [](const std::string& line) { pt_glue_console(("analytics " + line).c_str()); };
        // The browser's share sheet where the page has one (it shows
        // itself), else the clipboard.
        o.share = [](const std::string& line) -> std::string {
            const int how = pt_glue_share(line.c_str());
            return how > 0 ? "" : how == 0 ? "Score copied to the clipboard" : "Cannot share from this page";
        };
        return web_host::install(o);
    };
    hooks.makeInspector = [] { return automation::makeUiInspector(); };
    if (!web::startWebProgram(page, hooks)) {
        EM_ASM({ if (Module.ptPage && Module.ptPage.failed) Module.ptPage.failed(); });
        return 1;
    }
    // The frame loop goes on after main returns.
    return 0;
}

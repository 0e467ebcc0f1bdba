// The browser program's entry point: the game's application (AppLifecycle)
// on the web backend with the web host and the UI toolkit's inspector. The
// page (index.html) has put the packed assets under /assets and, when it
// found one, the host configuration at /host-config.json before main runs.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_lifecycle.h"
#include "platform/automation/inspector.h"
#include "platform/backends/web/web_program.h"
#include "platform/hosts/web/web_host.h"

extern "C" {
void pt_glue_console(const char* text);
char* pt_glue_query();
}

namespace {

std::string pageQuery() {
    char* q = pt_glue_query();
    std::string s = q ? q : "";
    std::free(q);
    return s;
}

// The value of a page option in the query ("" when absent; "1" when given
// without a value).
std::string option(const std::string& query, const std::string& name) {
    std::string q = !query.empty() && query[0] == '?' ? query.substr(1) : query;
    size_t start = 0;
    while (start <= q.size()) {
        size_t end = q.find('&', start);
        if (end == std::string::npos) end = q.size();
        std::string pair = q.substr(start, end - start);
        start = end + 1;
        size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name) return eq == std::string::npos ? "1" : pair.substr(eq + 1);
    }
    return "";
}

}  // namespace

int main() {
    web::PageOptions page;
    page.query = pageQuery();
    if (std::filesystem::exists("/host-config.json")) page.configFile = "/host-config.json";
    const std::string seed = option(page.query, "seed");
    if (!seed.empty()) {
        char* end = nullptr;
        unsigned long long n = std::strtoull(seed.c_str(), &end, 10);
        if (end && *end == '\0') page.seed = n;
    }
    const std::string automate = option(page.query, "automate");
    page.automate = !automate.empty() && automate != "0" && automate != "false";

    web::ProgramHooks hooks;
    hooks.startApplication = []() -> engine::Application* { return &AppLifecycle::install(); };
    hooks.viewName = AppLifecycle::kViewName;
    hooks.installHost = [](const web::HostSetup& setup) {
        web_host::Options o;
        o.configFile = setup.configFile;
        o.query = setup.query;
        o.onQuit = setup.quit;
        o.analyticsSink = [](const std::string& line) { pt_glue_console(("analytics " + line).c_str()); };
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

// puzzletessra-sim: plays classic games with bots on the game's own rules and
// reports what the remote values do to them (sim_options.h for the command
// line, README.md for examples).
//
// Exit status: 0; 1 when the catalogue or an output file cannot be used; 2 for
// a bad argument or a configuration file that cannot be read.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/engine/director.h"
#include "platform/engine/files.h"
#include "platform/engine/log.h"
#include "puzzle/shape_catalogue.h"
#include "sim/classic_driver.h"
#include "sim/progress.h"
#include "sim/report.h"
#include "sim/runner.h"
#include "sim/sim_options.h"

namespace {

std::string assetsDir(const char* argv0) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path beside = fs::absolute(argv0, ec).parent_path() / "assets";
    if (fs::exists(beside / "ModesRowCol.json", ec)) return beside.string();
    return PT_ASSETS_DIR;
}

bool writeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
    std::ofstream out(path, std::ios::binary);
    if (out) write(out);
    if (!out) {
        std::fprintf(stderr, "puzzletessra-sim: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const sim::ParseResult parsed = sim::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::fprintf(stderr, "puzzletessra-sim: %s\n%s", parsed.error.c_str(), sim::usage());
        return 2;
    }
    const sim::Options& o = *parsed.options;
    if (o.help) {
        std::fputs(sim::usage(), stdout);
        return 0;
    }

    sim::RunPlan plan;
    plan.games = o.games;
    plan.seed = o.seed;
    plan.bots = o.bots;
    plan.threads = o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::string> files = o.configs;
    if (files.empty()) files.push_back("");
    for (const std::string& file : files) {
        sim::GameSettings s;
        if (!file.empty()) {
            auto remote = std::make_shared<puzzle::RemoteConfig>();
            if (!remote->loadFile(file)) {
                // The reader has said why; a run on the defaults instead would
                // compare something else than asked.
                std::fprintf(stderr, "puzzletessra-sim: configuration %s cannot be used\n", file.c_str());
                return 2;
            }
            s.remote = remote;
            s.name = std::filesystem::path(file).stem().string();
        }
        s.revive = o.revive;
        s.moveSeconds = o.moveSeconds;
        s.reviveSeconds = o.reviveSeconds;
        s.gamesPlayed = o.gamesPlayed;
        s.bestScore = o.bestScore;
        s.maxPlacements = o.maxPlacements;
        plan.configs.push_back(std::move(s));
    }
    // Two files with the same name still need two names in the reports.
    for (size_t i = 0; i < plan.configs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (plan.configs[j].name == plan.configs[i].name) {
                plan.configs[i].name.append("#").append(std::to_string(i + 1));
                break;
            }

    auto assets = std::make_unique<engine::FileUtils>();
    assets->addSearchPath(assetsDir(argv[0]));
    engine::Director::instance().setFiles(std::move(assets));
    ShapeCatalogue::load("ModesRowCol.json");
    if (ShapeCatalogue::modes.size() < 34) {
        std::fprintf(stderr, "puzzletessra-sim: the shape catalogue ModesRowCol.json could not be loaded\n");
        return 1;
    }

    std::atomic<long> done{0};
    const long total = static_cast<long>(plan.games) * static_cast<long>(plan.configs.size() * plan.bots.size());
    sim::ProgressBar bar(done, total, stderr, !o.quiet && isatty(STDERR_FILENO));
    const std::vector<sim::JobResult> results = sim::run(plan, sim::makeClassicDriver, &done);
    bar.stop();

    std::vector<sim::Summary> summaries;
    for (const sim::JobResult& r : results) summaries.push_back(sim::summarize(r));
    sim::writeTable(std::cout, summaries);

    sim::RunInfo info{o.games, o.seed, o.revive, o.moveSeconds, o.reviveSeconds, o.gamesPlayed, o.bestScore, o.configs};
    if (info.configFiles.empty()) info.configFiles.push_back("");
    bool ok = true;
    if (!o.csv.empty()) ok &= writeFile(o.csv, [&](std::ostream& out) { sim::writeCsv(out, summaries); });
    if (!o.html.empty()) ok &= writeFile(o.html, [&](std::ostream& out) { sim::writeHtml(out, summaries, info); });
    return ok ? 0 : 1;
}

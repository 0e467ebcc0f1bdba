// puzzletessra-sim: plays classic games with bots on the game's own rules and
// reports what the remote values do to them (sim_options.h for the command
// line, README.md for examples).
//
// Exit status: 0; 1 when the catalogue or an output file cannot be used; 2 for
// a bad argument or a configuration file that cannot be read or (without
// --lenient) holds an unknown key or a value of the wrong type.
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
#include "sim/configurations.h"
#include "sim/metrics.h"
#include "sim/progress.h"
#include "sim/report.h"
#include "sim/runner.h"
#include "sim/sim_options.h"
#include "sim/target_search.h"

namespace {

// Prefers an assets directory beside the program, provided it holds the catalogue, and otherwise
// takes the path compiled in. A bare program name resolves against the current directory, not
// against PATH.
std::string assetsDir(const char* argv0) {
    namespace fs = std::filesystem;
    // With an error code the file system calls report trouble here instead of throwing, and a
    // failed lookup simply leads to the compiled-in path.
    std::error_code ec;
    const fs::path beside = fs::absolute(argv0, ec).parent_path() / "assets";
    if (fs::exists(beside / "ModesRowCol.json", ec)) return beside.string();
    return PT_ASSETS_DIR;
}

// Opens the file, hands the stream to `write` and tests it once afterwards, which covers both a
// file that did not open (nothing is written then) and a stream that failed on the way.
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

// Options become a plan and a list of base configurations, then the shape catalogue is loaded.
// From there --target takes a branch of its own that plays round after round and returns;
// otherwise every base is crossed with every sweep point, played in one run and reported.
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
    plan.mode = o.challenge ? sim::Mode::Challenge : sim::Mode::Classic;
    plan.games = o.games;
    plan.seed = o.seed;
    plan.bots = o.bots;
    plan.threads = o.threads > 0 ? o.threads : sim::allowedCpus();
    std::vector<std::string> files = o.configs;
    // The empty name stands for the defaults: the loop below loads nothing for it and leaves
    // `remote` and `name` as GameSettings sets them up.
    if (files.empty()) files.push_back("");
    // The base configurations, each read strictly unless --lenient.
    std::vector<std::pair<sim::GameSettings, std::string>> bases;
    for (const std::string& file : files) {
        sim::GameSettings s;
        if (!file.empty()) {
            auto remote = std::make_shared<puzzle::RemoteConfig>();
            std::string error;
            if (!sim::loadRemoteValues(file, o.lenient, *remote, error)) {
                // A run on the defaults instead would compare something else than asked.
                std::fprintf(stderr, "puzzletessra-sim: %s\n", error.c_str());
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
        bases.emplace_back(std::move(s), file);
    }
    // Two files with the same name still need two names in the reports.
    for (size_t i = 0; i < bases.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (bases[j].first.name == bases[i].first.name) {
                // The number is the position on the command line: a/x.json and b/x.json become "x"
                // and "x#2". The first holder keeps its plain name.
                bases[i].first.name.append("#").append(std::to_string(i + 1));
                break;
            }

    // Filled by position, so the order must follow RunInfo's members. The two empty lists are the
    // configurations, which `describe` adds, and the target search's lines.
    sim::RunInfo info{o.games, o.seed, o.revive, o.moveSeconds, o.reviveSeconds, o.gamesPlayed, o.bestScore, {}, o.vary, {}};
    // A configuration at a point of the sweep: its base with the axes' values.
    auto configAt = [&](const std::pair<sim::GameSettings, std::string>& base, const std::vector<double>& point) {
        sim::GameSettings s = base.first;
        if (!point.empty()) {
            // The base's values are shared through a pointer, so each point changes a copy of its
            // own; writing to the shared object would carry one point's values into the next. An
            // empty point skips this and plays the base as it is.
            auto remote = std::make_shared<puzzle::RemoteConfig>(*s.remote);
            for (size_t a = 0; a < point.size(); ++a) {
                // point[a] belongs to axis o.vary[a]. The name grows along with it, so a base "x"
                // at 3 on axis "k" is reported as "x k=3".
                remote->setNumber(o.vary[a].key, point[a]);
                s.name += " " + o.vary[a].key + "=" + sim::valueText(point[a]);
            }
            s.remote = remote;
        }
        return s;
    };
    // Call it once per configuration, in the order they are played: the reports take info.configs
    // in run order, with the baseline first.
    auto describe = [&](const sim::GameSettings& s, const std::string& file, const std::vector<double>& point) {
        info.configs.push_back({s.name, file, s.remote->settings(), point});
    };

    auto assets = std::make_unique<engine::FileUtils>();
    assets->addSearchPath(assetsDir(argv[0]));
    // Has to come before the catalogue is loaded, since that call passes a bare file name and
    // relies on the search path set here.
    engine::Director::instance().setFiles(std::move(assets));
    ShapeCatalogue::load("ModesRowCol.json");
    // The size of the table is what tells whether the load worked; a catalogue with fewer than 34
    // modes ends the program before any game is played.
    if (ShapeCatalogue::modes.size() < 34) {
        std::fprintf(stderr, "puzzletessra-sim: the shape catalogue ModesRowCol.json could not be loaded\n");
        return 1;
    }

    if (!o.targetMetric.empty()) {
        // The search plays the first configuration and the first bot.
        const sim::Metric& metric = *sim::metricOf(o.targetMetric);
        // metricOf points into the metrics() table itself, so the distance from its start is the
        // index that Estimates::figures uses.
        const size_t metricIndex = static_cast<size_t>(&metric - sim::metrics().data());
        sim::TargetSearch search{o.vary[0].from, o.vary[0].to, o.targetValue, o.vary[0].whole()};
        std::vector<sim::Estimates> tried;
        std::vector<sim::Summary> summaries;
        // findTarget picks the values and calls back with a batch at a time; the callback plays
        // them and returns the target metric's interval for each. Everything played is also kept
        // in `tried` and `summaries` for the output files.
        const sim::TargetResult result = sim::findTarget(search, [&](const std::vector<double>& values) {
            // plan.configs is still empty here, because the full grid is only built after this
            // branch, so each round holds just its own values.
            sim::RunPlan round = plan;
            round.bots = {plan.bots.front()};
            for (double v : values) round.configs.push_back(configAt(bases.front(), {v}));
            // A fresh counter lets each round's bar start from zero. It is declared before the
            // bar, which keeps a reference to it and so must be destroyed first.
            std::atomic<long> done{0};
            sim::ProgressBar bar(done, static_cast<long>(round.games) * static_cast<long>(values.size()), stderr,
                                 !o.quiet && isatty(STDERR_FILENO));
            std::vector<sim::Interval> figures;
            for (const sim::JobResult& r : sim::run(round, sim::makeClassicDriver, &done)) {
                tried.push_back(sim::estimateAll(r));
                summaries.push_back(sim::summarize(r));
                // The figures go back by position, one bot per round, so entry i has to answer
                // values[i].
                figures.push_back(tried.back().figures[metricIndex]);
            }
            for (size_t i = 0; i < values.size(); ++i)
                describe(round.configs[i], bases.front().second, {values[i]});
            bar.stop();
            return figures;
        });
        std::string answer;
        if (result.found) {
            answer = o.vary[0].key + " = " + sim::valueText(result.value) + " [" + sim::valueText(result.low) + ", " +
                     sim::valueText(result.high) + "] brings " + o.targetMetric + " to " +
                     sim::valueText(o.targetValue) + " (" + sim::intervalText(result.metric, false) +
                     " at the nearest value tried), " + botName(plan.bots.front()) + " bot";
        } else {
            answer = "no value of " + o.vary[0].key + " in " + sim::valueText(search.from) + ".." +
                     sim::valueText(search.to) + " brings " + o.targetMetric + " to " + sim::valueText(o.targetValue);
        }
        // The answer and its warnings go two ways: into info for the page and to standard output.
        info.targetLines.push_back(answer);
        for (const std::string& w : result.warnings) info.targetLines.push_back("warning: " + w);
        std::cout << answer << "\n";
        for (const std::string& w : result.warnings) std::cout << "warning: " << w << "\n";
        std::cout << "\nvalues tried:\n";
        for (const auto& [x, y] : result.tried)
            std::cout << "  " << o.vary[0].key << "=" << sim::valueText(x) << "  " << o.targetMetric << " "
                      << sim::intervalText(y, false) << "\n";
        bool ok = true;
        // A failed CSV does not stop the page from being written; either failure makes the exit
        // status 1.
        if (!o.csv.empty()) ok &= writeFile(o.csv, [&](std::ostream& out) { sim::writeCsv(out, summaries); });
        if (!o.html.empty())
            ok &= writeFile(o.html, [&](std::ostream& out) { sim::writeHtml(out, summaries, tried, info); });
        return ok ? 0 : 1;
    }

    for (const auto& base : bases)
        for (const std::vector<double>& point : sim::gridPoints(o.vary)) {
            // Playing list and descriptions grow in step, all points of one base before the next
            // base, so the first point of the first file is the baseline.
            plan.configs.push_back(configAt(base, point));
            describe(plan.configs.back(), base.second, point);
        }

    std::atomic<long> done{0};
    // Every configuration is played by every bot: 1000 games, 3 configurations and 2 bots make
    // 6000.
    const long total = static_cast<long>(plan.games) * static_cast<long>(plan.configs.size() * plan.bots.size());
    sim::ProgressBar bar(done, total, stderr, !o.quiet && isatty(STDERR_FILENO));
    const std::vector<sim::JobResult> results = sim::run(plan, sim::makeClassicDriver, &done);
    // Stops the drawing thread before the tables are printed, so the two do not mix on a terminal.
    bar.stop();

    std::vector<sim::Summary> summaries;
    std::vector<sim::Estimates> estimates;
    for (const sim::JobResult& r : results) {
        summaries.push_back(sim::summarize(r));
        estimates.push_back(sim::estimateAll(r));
    }
    sim::writeSettings(std::cout, info);
    std::cout << "\n";
    sim::writeTable(std::cout, summaries);
    sim::writeComparison(std::cout, estimates, info);

    bool ok = true;
    if (!o.csv.empty()) ok &= writeFile(o.csv, [&](std::ostream& out) { sim::writeCsv(out, summaries); });
    if (!o.html.empty())
        ok &= writeFile(o.html, [&](std::ostream& out) { sim::writeHtml(out, summaries, estimates, info); });
    return ok ? 0 : 1;
}

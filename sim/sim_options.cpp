// Reading the simulator's command line (sim_options.h).
#include "sim/sim_options.h"

#include "sim/metrics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

// Turns the argument list into an Options value or a message saying what was wrong. parseOptions()
// walks the arguments once from left to right, takes a following value where an option needs one,
// and stops at the first error. The two number readers accept a text when the whole of it is a
// number in range, and leave their output untouched otherwise. Rules that involve several options
// wait until the walk is over, because options may come in any order.
template <class T>
bool wholeNumber(const std::string& text, T& out, T lo, T hi) {
    T v{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // Each test stops a different input: "5000000000" for an int sets ec, "12x" leaves ptr short
    // of the end, and 0 for --games is below lo. A minus sign is an error in itself when T is
    // unsigned.
    if (ec != std::errc() || ptr != end || text.empty() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool decimalNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod also reads "inf" and "nan" and turns an overflow such as 1e999 into infinity, hence
    // the isfinite test. Zero is accepted.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

// The defaults quoted in this text are typed by hand, not taken from Options, so a default changed
// in sim_options.h (1000 games, 3000 placements, 4 and 30 seconds) must be changed here as well.
const char* usage() {
    return "usage: puzzletessra-sim [--mode classic|challenge] [--games N] [--seed S]\n"
           "                        [--bot random|greedy|order]\n"
           "                        [--host-config FILE]... [--vary KEY=FROM:TO[:STEP]]...\n"
           "                        [--target METRIC=VALUE] [--csv FILE] [--html FILE]\n"
           "                        [--no-revive] [--lenient] [--threads K] [more below]\n"
           "  --mode MODE         classic (default) or challenge: the challenge mode's\n"
           "                      bots choose the column and the turn of each piece;\n"
           "                      bombs and coloured balls are not simulated\n"
           "  --games N           games per configuration and bot (default 1000)\n"
           "  --seed S            seed of the whole run: game k of every configuration\n"
           "                      gets the same seed, whatever the thread count\n"
           "  --bot NAME          random, greedy or order; repeat or list with commas\n"
           "  --host-config FILE  remote values (JSON object) of one configuration;\n"
           "                      repeat to compare configurations side by side: the\n"
           "                      first is the baseline, the others show their\n"
           "                      differences from it with 95 % intervals\n"
           "  --lenient           take a file as the game would: unknown keys kept,\n"
           "                      values of the wrong type left at their defaults\n"
           "                      (without it either refuses the file)\n"
           "  --vary KEY=FROM:TO[:STEP]  every value of a remote value (5 without\n"
           "                      STEP) on the same games, over every configuration;\n"
           "                      repeat for a grid\n"
           "  --target METRIC=VALUE  the value of the one --vary KEY=FROM:TO that\n"
           "                      brings METRIC to VALUE (first bot); METRIC is one of\n"
           "                      score_mean, score_p50, placements_p50, helped_trays,\n"
           "                      revive_offered, revived, ... (see sim/README.md)\n"
           "  --no-revive         every revive offer is declined\n"
           "  --csv FILE          one row of figures per configuration and bot\n"
           "  --html FILE         a self-contained report with charts\n"
           "  --threads K         worker threads (default: the CPUs the process may use)\n"
           "  --move-seconds X    simulated seconds a placement takes (default 4)\n"
           "  --revive-seconds X  simulated seconds a revive takes (default 30)\n"
           "  --games-played N    games the player started before (default 0)\n"
           "  --best-score N      the player's best score before (default 0)\n"
           "  --max-placements N  a game still going is cut here (default 3000)\n"
           "  --quiet             no progress bar on standard error\n";
}

// The program's own name must not be in args: reading starts at element 0, and an argument that
// matches no option is an error. Repeating an option with a single value keeps the last one, while
// --host-config, --vary and --bot add to their lists.
ParseResult parseOptions(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string message) { return ParseResult{std::nullopt, std::move(message)}; };
    for (size_t i = 0; i < args.size(); ++i) {
        // This reference stays on the option's element when value() moves i forward, so the
        // messages below still name the option and not its value.
        const std::string& a = args[i];
        // Takes the next argument whatever it looks like and steps i past it, so the loop does not
        // read it again as an option. In "--games -5" the -5 is taken here and then refused by the
        // range.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a wrong argument later in the line still gives an
            // error instead of the help flag.
            o.help = true;
        } else if (a == "--no-revive") {
            o.revive = false;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--lenient") {
            o.lenient = true;
        } else if (a == "--mode") {
            if (!value(v)) return fail(a + " needs a value");
            if (v != "classic" && v != "challenge") return fail("--mode: \"" + v + "\" is neither classic nor challenge");
            o.challenge = v == "challenge";
        } else if (a == "--vary" || a == "--target") {
            if (!value(v)) return fail(a + " needs a value");
            std::string error;
            if (a == "--vary") {
                const std::optional<Axis> axis = parseAxis(v, error);
                if (!axis) return fail("--vary: " + error);
                o.vary.push_back(*axis);
            } else {
                // Without a '=', eq is npos and the whole text is taken as the metric. A known
                // metric then passes the next check and is refused further down for its empty
                // number.
                const size_t eq = v.find('=');
                const std::string metric = v.substr(0, eq);
                if (!metricOf(metric))
                    return fail("--target: unknown metric \"" + metric + "\" (" + metricNames() + ")");
                char* end = nullptr;
                const std::string number = eq == std::string::npos ? "" : v.substr(eq + 1);
                o.targetValue = std::strtod(number.c_str(), &end);
                // The empty test is needed on its own: for "" strtod stops at the start, which is
                // also the end, and would pass as 0. Unlike decimalNumber(), this accepts negative
                // values.
                if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(o.targetValue))
                    return fail("--target: \"" + v + "\" is not METRIC=VALUE");
                o.targetMetric = metric;
            }
        } else if (a == "--games" || a == "--seed" || a == "--bot" || a == "--host-config" || a == "--csv" ||
                   a == "--html" || a == "--threads" || a == "--move-seconds" || a == "--revive-seconds" ||
                   a == "--games-played" || a == "--best-score" || a == "--max-placements") {
            if (!value(v)) return fail(a + " needs a value");
            bool ok = true;
            if (a == "--games") ok = wholeNumber(v, o.games, 1, 100000000);
            else if (a == "--seed") ok = wholeNumber<uint64_t>(v, o.seed, 0, UINT64_MAX);
            else if (a == "--threads") ok = wholeNumber(v, o.threads, 1, 1024);
            else if (a == "--games-played") ok = wholeNumber(v, o.gamesPlayed, 0, 1000000);
            else if (a == "--best-score") ok = wholeNumber(v, o.bestScore, 0, 1000000000);
            else if (a == "--max-placements") ok = wholeNumber(v, o.maxPlacements, 1, 10000000);
            else if (a == "--move-seconds") ok = decimalNumber(v, o.moveSeconds);
            else if (a == "--revive-seconds") ok = decimalNumber(v, o.reviveSeconds);
            else if (a == "--host-config") ok = !v.empty(), o.configs.push_back(v);
            else if (a == "--csv") ok = !v.empty(), o.csv = v;
            else if (a == "--html") ok = !v.empty(), o.html = v;
            else if (a == "--bot") {
                size_t from = 0;
                for (;;) {
                    const size_t comma = v.find(',', from);
                    // For "random,greedy" the first comma is at 6, giving "random"; from becomes
                    // 7, no comma follows, and the npos count takes the rest. A trailing comma
                    // leaves from equal to the size, which substr allows, and an empty name is
                    // looked up.
                    const std::string name = v.substr(from, comma == std::string::npos ? comma : comma - from);
                    const std::optional<BotKind> kind = botKindOf(name);
                    if (!kind) return fail("--bot: unknown bot \"" + name + "\" (random, greedy or order)");
                    // A bot named twice is kept once, at its first place. The order matters, as
                    // --target works with the first bot.
                    if (std::find(o.bots.begin(), o.bots.end(), *kind) == o.bots.end()) o.bots.push_back(*kind);
                    if (comma == std::string::npos) break;
                    from = comma + 1;
                }
            }
            if (!ok) return fail(a + ": \"" + v + "\" is not a valid value");
        } else {
            return fail("unknown argument \"" + a + "\"");
        }
    }
    // Filled in after the loop, because a default set beforehand would stay in the list next to
    // the bots asked for.
    if (o.bots.empty()) o.bots.push_back(BotKind::Greedy);
    if (!o.targetMetric.empty() && o.vary.size() != 1)
        return fail("--target needs exactly one --vary KEY=FROM:TO to search");
    return {o, {}};
}

}  // namespace sim

// Reading the configurations of a run (configurations.h).
#include "sim/configurations.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {

// Accepts a text only if strtod uses all of it, so "3x" fails. The empty text needs its own test,
// as there the end pointer would match as well. Infinities, NaN and overflowing numbers such as
// 1e999 are refused; `out` may be written even on failure.
bool number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

bool isWhole(double v) { return std::floor(v) == v; }

}  // namespace

std::vector<double> Axis::values() const {
    // Without a step the range is cut in four: 0:10 gives 0, 2.5, 5, 7.5, 10, which the rounding
    // below turns into 0, 3, 5, 8, 10 because the axis is whole.
    const double by = step > 0 ? step : (to - from) / 4;
    std::vector<double> out;
    if (by <= 0) return {from};
    // Counted, not accumulated: 0.1 steps land on their decimals.
    const long n = static_cast<long>(std::floor((to - from) / by + 1e-9));
    for (long k = 0; k <= n; ++k) {
        // Twelve digits drop the binary noise of the product (0.1 * 3).
        char text[32];
        std::snprintf(text, sizeof text, "%.12g", from + static_cast<double>(k) * by);
        out.push_back(std::strtod(text, nullptr));
    }
    if (whole())
        for (double& v : out) v = std::round(v);
    return out;
}

bool Axis::whole() const { return isWhole(from) && isWhole(to) && (step == 0 || isWhole(step)); }

// Checks go from the form to the key, its kind and then the numbers, so the error names the first
// thing that is wrong.
std::optional<Axis> parseAxis(const std::string& text, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "\"" + text + "\" is not KEY=FROM:TO[:STEP]";
        return std::nullopt;
    }
    Axis axis;
    axis.key = text.substr(0, eq);
    const puzzle::RemoteConfig::Default* known = puzzle::RemoteConfig::defaultOf(axis.key);
    if (!known) {
        const std::string near = puzzle::RemoteConfig::nearestKnownKey(axis.key);
        error = "unknown key \"" + axis.key + "\"" + (near.empty() ? "" : " (did you mean \"" + near + "\"?)");
        return std::nullopt;
    }
    if (puzzle::RemoteConfig::kindOf(*known) == puzzle::RemoteConfig::Kind::Text) {
        error = "key \"" + axis.key + "\" is a text; only numbers and booleans (0:1) can vary";
        return std::nullopt;
    }
    std::vector<std::string> parts;
    // Empty parts are kept, so "0:1:" yields three parts and is refused for its empty step.
    for (size_t from = eq + 1;;) {
        const size_t colon = text.find(':', from);
        parts.push_back(text.substr(from, colon == std::string::npos ? std::string::npos : colon - from));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    // The count is tested first, as it guards the indexing. A written step must be above 0, which
    // leaves 0 free to mean that none was given.
    const bool ok = (parts.size() == 2 || parts.size() == 3) && number(parts[0], axis.from) &&
                    number(parts[1], axis.to) && (parts.size() == 2 || (number(parts[2], axis.step) && axis.step > 0));
    if (!ok || axis.to <= axis.from) {
        error = "\"" + text + "\": FROM:TO[:STEP] with FROM < TO and STEP > 0";
        return std::nullopt;
    }
    if (puzzle::RemoteConfig::kindOf(*known) == puzzle::RemoteConfig::Kind::Bool && (axis.from < 0 || axis.to > 1)) {
        error = "key \"" + axis.key + "\" is a boolean: it varies over 0:1";
        return std::nullopt;
    }
    return axis;
}

bool loadRemoteValues(const std::string& file, bool lenient, puzzle::RemoteConfig& out, std::string& error) {
    if (!out.loadFile(file)) {
        error = "configuration " + file + " cannot be used (see the message above)";
        return false;
    }
    // Problems refuse the file only in strict mode; a file that fails to load is refused in both.
    if (lenient || out.problems().empty()) return true;
    error.clear();
    for (const auto& p : out.problems()) error += (error.empty() ? "" : "\n") + p.message;
    error += "\n(--lenient runs such a file as the game would: unknown keys kept, wrong types left at their defaults)";
    return false;
}

std::vector<std::vector<double>> gridPoints(const std::vector<Axis>& axes) {
    // Starts from one empty point, which each axis multiplies by its values. Axes {1, 2} and {10,
    // 20} give (1, 10), (1, 20), (2, 10), (2, 20); coordinate i of a point belongs to axes[i].
    std::vector<std::vector<double>> points{{}};
    for (const Axis& axis : axes) {
        std::vector<std::vector<double>> next;
        for (const auto& point : points)
            for (double v : axis.values()) {
                next.push_back(point);
                next.back().push_back(v);
            }
        points = std::move(next);
    }
    return points;
}

std::string valueText(double value) { return puzzle::RemoteConfig::numberText(value); }

}  // namespace sim

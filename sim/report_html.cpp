// The HTML report (report.h): one page, the charts drawn as inline SVG.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "sim/metrics.h"
#include "sim/report.h"

namespace sim {

namespace {

// Eight distinct colours, then hues spread by the golden angle, so every
// series has a colour of its own however many there are.
const char* const kColours[] = {"#2b6cb0", "#dd6b20", "#38a169", "#c53030",
                                "#805ad5", "#d69e2e", "#319795", "#b83280"};
// Index i past the fixed list turns the hue by 137.508 degrees per step and wraps it at 360: i = 8
// gives 1120.064, so hue 40 at 50 % lightness, and i = 9 gives hue 177 at 35 %. The result depends
// on the index alone, so a drawing and its legend agree as long as both count in the same order.
std::string colour(size_t i) {
    constexpr size_t kFixed = sizeof kColours / sizeof kColours[0];
    if (i < kFixed) return kColours[i];
    char buf[48];
    std::snprintf(buf, sizeof buf, "hsl(%d,65%%,%d%%)", static_cast<int>(std::fmod(20 + 137.508 * i, 360.0)),
                  i % 2 ? 35 : 50);
    return buf;
}

// Plain decimal notation without an exponent, as used for both coordinates and printed figures.
// The default of one decimal is a tenth of a drawing unit. snprintf cuts a text too long for the
// buffer instead of writing past it.
std::string num(double v, int decimals = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Names a summary in legends, table headings and tooltips. The text is raw: whoever puts it on the
// page passes it through htmlEscape, and must do so once only.
std::string label(const Summary& s) { return s.config + " / " + s.bot; }

// A round upper end for an axis whose quarters are round too.
double niceCeil(double v) {
    // Returning 1 for zero or less keeps log10 away from values it has no result for, and gives
    // the callers an axis length they can divide by even when there is no data.
    if (v <= 0) return 1;
    // The power of ten at or below v, which the multipliers then scale up. For v = 730, p is 100
    // and the first multiple that reaches it is 8, so the axis ends at 800 with quarters of 200.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    // The multipliers must stay in ascending order, since the first that fits is taken. The tiny
    // tolerance keeps a value that is already round from being pushed to the next step by
    // floating-point error.
    for (double m : {1.0, 1.2, 1.6, 2.0, 2.4, 3.0, 4.0, 6.0, 8.0, 10.0})
        if (m * p >= v * (1 - 1e-9)) return m * p;
    return 10 * p;
}

// The share of games that must still be going for the mean score curve to continue. The title of
// that chart in writeHtml spells out the same 1 %, so the two change together.
constexpr double kCurveShare = 0.01;
// The drawing in viewBox units with its four margins. They leave a plot area of 640 - 60 - 16 =
// 564 by 300 - 30 - 44 = 226, running from y = 30 at the top to y = 256 at the bottom. The left
// margin holds the tick numbers and the rotated axis name, the bottom one the tick numbers and the
// name below them.
constexpr int kW = 640, kH = 300, kLeft = 60, kRight = 16, kTop = 30, kBottom = 44;

// A chart as wide as its place on the page, its drawing scaled to fit.
std::string svgStart() {
    // Only the width is given, so the browser derives the height from the viewBox ratio. The
    // element is left open: each chart function appends its own closing tag.
    return "<svg viewBox=\"0 0 " + std::to_string(kW) + " " + std::to_string(kH) +
           "\" width=\"100%\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"sans-serif\" font-size=\"11\" "
           "fill=\"#2d3748\">\n";
}

// One curve in data units; the chart functions turn it into pixels. Points are joined in the order
// they are stored, so they have to be added from left to right.
struct Series {
    std::string name;
    std::vector<std::pair<double, double>> points;
};


// Draws the title, the grid, the tick numbers, the axis names and the frame into an svg that is
// already open. Both axes start at zero. The caller must place its curves with the same margins
// and the same xMax and yMax, or the numbers no longer match the lines. With yPercent, yMax is a
// share, and 1.0 reads as 100%.
void axes(std::ostringstream& svg, const std::string& title, const std::string& xName, const std::string& yName,
          double xMax, double yMax, bool yPercent) {
    const int pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
    svg << "<text x=\"" << kW / 2 << "\" y=\"18\" text-anchor=\"middle\" font-weight=\"bold\" font-size=\"13\">" << htmlEscape(title)
        << "</text>\n";
    // Five ticks at the quarters of both axes. SVG counts y downwards, so the height is subtracted
    // from the bottom edge: i = 0 lies at 256 and i = 4 at 30.
    for (int i = 0; i <= 4; ++i) {
        const double y = kTop + ph - ph * i / 4.0;
        const double v = yMax * i / 4.0;
        svg << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + pw << "\" y1=\"" << num(y) << "\" y2=\"" << num(y)
            << "\" stroke=\"#e2e8f0\"/>";
        // The 4 units added to y lower the text's baseline so that the number sits level with its
        // grid line. Small values get two decimals and zero none: an axis up to 12 reads 0, 3.00,
        // 6.00, 9.00, 12.
        svg << "<text x=\"" << kLeft - 6 << "\" y=\"" << num(y + 4) << "\" text-anchor=\"end\">"
            << (yPercent ? num(100 * v, 0) + "%" : num(v, v < 10 && v != 0 ? 2 : 0)) << "</text>\n";
        const double x = kLeft + pw * i / 4.0;
        svg << "<text x=\"" << num(x) << "\" y=\"" << kTop + ph + 16 << "\" text-anchor=\"middle\">"
            << num(xMax * i / 4.0, 0) << "</text>\n";
    }
    svg << "<text x=\"" << kLeft + pw / 2 << "\" y=\"" << kH - 8 << "\" text-anchor=\"middle\">" << htmlEscape(xName)
        << "</text>\n";
    // The rotation is about the text's own anchor point, so the name turns in place; the
    // coordinates in the transform have to equal the x and y attributes.
    svg << "<text x=\"14\" y=\"" << kTop + ph / 2 << "\" text-anchor=\"middle\" transform=\"rotate(-90 14 "
        << kTop + ph / 2 << ")\">" << htmlEscape(yName) << "</text>\n";
    svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << pw << "\" height=\"" << ph
        << "\" fill=\"none\" stroke=\"#a0aec0\"/>\n";
}

// Entry i takes colour(i), so the names must come in the same order in which the chart drew its
// series. The names are escaped here and are passed in raw.
std::string legend(const std::vector<std::string>& names) {
    std::string out = "<div class=\"legend\">";
    for (size_t i = 0; i < names.size(); ++i)
        out += "<span><i style=\"background:" + colour(i) + "\"></i>" + htmlEscape(names[i]) +
               "</span>";
    return out + "</div>\n";
}

// Finds the largest x and y over all series, rounds them up to the axis ends, then draws the axes,
// one polyline per series and the legend below. Sharing one scale is what makes the series
// comparable.
std::string lineChart(const std::string& title, const std::string& xName, const std::string& yName,
                      const std::vector<Series>& series, bool yPercent) {
    // Starting xMax at 1 keeps the division by it below valid when there are no points; for yMax,
    // niceCeil does the same by turning 0 into 1.
    double xMax = 1, yMax = 0;
    for (const Series& s : series)
        for (const auto& [x, y] : s.points) {
            xMax = std::max(xMax, x);
            yMax = std::max(yMax, y);
        }
    xMax = niceCeil(xMax);
    // A percentage axis is fixed at 100 %, so its height does not depend on the data.
    yMax = yPercent ? 1.0 : niceCeil(yMax);
    const int pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
    std::ostringstream svg;
    svg << svgStart();
    axes(svg, title, xName, yName, xMax, yMax, yPercent);
    for (size_t i = 0; i < series.size(); ++i) {
        svg << "<polyline fill=\"none\" stroke-width=\"1.6\" stroke=\"" << colour(i) << "\" points=\"";
        // At most one point per horizontal pixel keeps long runs small.
        int lastPx = -1;
        for (const auto& [x, y] : series[i].points) {
            const int px = static_cast<int>(kLeft + pw * x / xMax);
            // The first point that falls on a pixel is kept and the rest of that pixel are
            // dropped. With an axis up to 3000 placements on 564 units, that is about one point in
            // five. Comparing with the previous pixel only is enough because x never goes back
            // within a series.
            if (px == lastPx) continue;
            lastPx = px;
            // The minimum holds a value above the axis at the top edge instead of letting the line
            // leave the frame.
            svg << px << "," << num(kTop + ph - ph * std::min(y, yMax) / yMax) << " ";
        }
        svg << "\"/>\n";
    }
    svg << "</svg>\n";
    std::vector<std::string> names;
    for (const Series& s : series) names.push_back(s.name);
    return svg.str() + legend(names);
}

// Histograms of one sample per summary on shared bins; the last bin also
// holds everything beyond it (the axis ends at the largest 99th percentile).
std::string histogram(const std::string& title, const std::string& xName, const std::vector<Summary>& summaries,
                      std::vector<double> Summary::*sample, double upper) {
    constexpr int kBins = 40;
    // An upper end of at least 1 keeps the bin width above zero. With upper = 730 the axis ends at
    // 800 and a bin is 20 wide, so 735 falls into bin 36 and 5000 into bin 39, the last.
    const double top = niceCeil(std::max(upper, 1.0));
    const double width = top / kBins;
    std::vector<Series> series;
    for (const Summary& s : summaries) {
        std::vector<double> counts(kBins, 0);
        // The clamp works on the bin number: everything past the axis lands in the last bin, and a
        // negative value in the first, so each value is counted exactly once and the index stays
        // inside counts.
        for (double v : s.*sample) counts[static_cast<size_t>(std::clamp(static_cast<int>(v / width), 0, kBins - 1))]++;
        Series line{label(s), {}};
        // Dividing by the sample's own size turns counts into shares, so samples of different
        // sizes can be compared. The minimum of 1 makes an empty sample a flat line at zero rather
        // than a division by zero.
        const double n = std::max<double>(1, static_cast<double>((s.*sample).size()));
        // A step outline: flat over each bin.
        for (int b = 0; b < kBins; ++b) {
            // Two points per bin, its left and its right edge at the same height. The next bin
            // starts at the x where this one ended, so the polyline draws the vertical step by
            // itself: (0, a), (20, a), (20, b), (40, b).
            line.points.push_back({b * width, counts[static_cast<size_t>(b)] / n});
            line.points.push_back({(b + 1) * width, counts[static_cast<size_t>(b)] / n});
        }
        series.push_back(std::move(line));
    }
    double yMax = 0;
    for (const Series& s : series)
        for (const auto& p : s.points) yMax = std::max(yMax, p.second);
    const int pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
    // The axis follows the highest bin instead of running to 100 %, as a single bin out of 40
    // often holds a small share. A highest share of 0.13 gives an axis up to 0.16, labelled 0, 4,
    // 8, 12 and 16 %.
    yMax = niceCeil(yMax);
    std::ostringstream svg;
    svg << svgStart();
    axes(svg, title, xName, "share of games", top, yMax, true);
    for (size_t i = 0; i < series.size(); ++i) {
        svg << "<polyline fill=\"none\" stroke-width=\"1.6\" stroke=\"" << colour(i) << "\" points=\"";
        // Every point is written here. The one-point-per-pixel rule of lineChart would drop one
        // end of each vertical step, since both ends have the same x.
        for (const auto& [x, y] : series[i].points)
            svg << num(kLeft + pw * x / top) << "," << num(kTop + ph - ph * y / yMax) << " ";
        svg << "\"/>\n";
    }
    svg << "</svg>\n";
    std::vector<std::string> names;
    for (const Series& s : series) names.push_back(s.name);
    return svg.str() + legend(names);
}

// Bars on a logarithmic scale: one-line clears are a hundred times more
// common than the rest, which would vanish on a linear one.
std::string clearsChart(const std::vector<Summary>& summaries) {
    // Zero stands for "nothing seen yet" in both. That works because only values above zero are
    // taken in: a logarithm has no place for the others.
    double top = 0, bottom = 0;
    for (const Summary& s : summaries)
        for (size_t L = 1; L < s.clearsPerGame.size(); ++L) {
            const double v = s.clearsPerGame[L];
            if (v <= 0) continue;
            top = top == 0 ? v : std::max(top, v);
            bottom = bottom == 0 ? v : std::min(bottom, v);
        }
    // The axis runs between whole powers of ten around the data. Values from 0.02 to 35 give the
    // exponents -2 and 2, four decades of 56.5 units each. Without any clears the axis runs from 1
    // to 10.
    const int hiExp = top > 0 ? static_cast<int>(std::ceil(std::log10(top))) : 1;
    // The lower end stays at least one decade below the upper, since yOf divides by their
    // distance. If every value were exactly 10, both exponents would be 1 and the minimum moves
    // the lower one to 0.
    const int loExp = std::min(hiExp - 1, bottom > 0 ? static_cast<int>(std::floor(std::log10(bottom))) : 0);
    const int pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
    // Maps a value to its y coordinate and needs v above zero. On an axis from 0.01 to 100, the
    // value 1 has exponent 0, halfway up, and so lands at 256 - 113 = 143.
    auto yOf = [&](double v) {
        const double e = std::clamp(std::log10(v), static_cast<double>(loExp), static_cast<double>(hiExp));
        return kTop + ph - ph * (e - loExp) / (hiExp - loExp);
    };
    // One group of bars per number of lines, 1 up to kMaxLines. The loop below reads clearsPerGame
    // at g + 1, so each summary needs kMaxLines + 1 entries there; entry 0 is not drawn.
    const int groups = GameRecord::kMaxLines;
    const double groupW = static_cast<double>(pw) / groups;
    // The bars share 80 % of the group's width, and the remaining 10 % on either side separates
    // the groups. The minimum of 1 covers a run without summaries.
    const double barW = groupW * 0.8 / static_cast<double>(std::max<size_t>(1, summaries.size()));
    std::ostringstream svg;
    svg << svgStart();
    svg << "<text x=\"" << kW / 2 << "\" y=\"18\" text-anchor=\"middle\" font-weight=\"bold\" font-size=\"13\">"
           "Clears per game by lines cleared at once (log scale)</text>\n";
    // One grid line per decade. A negative exponent is also the number of decimals its label
    // needs: -2 prints as 0.01, while 2 prints as 100.
    for (int e = loExp; e <= hiExp; ++e) {
        const double y = yOf(std::pow(10.0, e));
        svg << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + pw << "\" y1=\"" << num(y) << "\" y2=\"" << num(y)
            << "\" stroke=\"#e2e8f0\"/><text x=\"" << kLeft - 6 << "\" y=\"" << num(y + 4) << "\" text-anchor=\"end\">"
            << num(std::pow(10.0, e), std::max(0, -e)) << "</text>\n";
    }
    for (int g = 0; g < groups; ++g) {
        const double x0 = kLeft + groupW * g + groupW * 0.1;
        // The last group carries a plus sign.
        svg << "<text x=\"" << num(kLeft + groupW * (g + 0.5)) << "\" y=\"" << kTop + ph + 16
            << "\" text-anchor=\"middle\">" << (g + 1) << (g + 1 == groups ? "+" : "") << "</text>\n";
        for (size_t i = 0; i < summaries.size(); ++i) {
            const double v = summaries[i].clearsPerGame[static_cast<size_t>(g + 1)];
            // A count of zero must not reach yOf and gets a bar without height. Heights start at
            // the lowest decade and not at zero, so they compare orders of magnitude; the exact
            // figure is in the tooltip.
            const double h = v > 0 ? kTop + ph - yOf(v) : 0;
            svg << "<rect x=\"" << num(x0 + barW * static_cast<double>(i)) << "\" y=\"" << num(kTop + ph - h)
                << "\" width=\"" << num(barW) << "\" height=\"" << num(h) << "\" fill=\"" << colour(i)
                << "\"><title>" << htmlEscape(label(summaries[i])) << ": " << num(v, 3) << "</title></rect>\n";
        }
    }
    svg << "<text x=\"" << kLeft + pw / 2 << "\" y=\"" << kH - 8 << "\" text-anchor=\"middle\">lines</text>\n";
    svg << "</svg>\n";
    std::vector<std::string> names;
    for (const Summary& s : summaries) names.push_back(label(s));
    return svg.str() + legend(names);
}

// One metric against the first swept value: a line per bot and per value of
// the other axes (and per base configuration), each point with its interval.
std::string sweepChart(const Metric& metric, size_t m, const std::vector<Estimates>& estimates, const RunInfo& info) {
    // The name is also the key by which points are gathered: two estimates whose names come out
    // equal belong to the same curve.
    struct Line {
        std::string name;
        std::vector<std::pair<double, Interval>> points;
    };
    std::vector<Line> lines;
    for (const Estimates& e : estimates) {
        const ConfigInfo* c = nullptr;
        for (const ConfigInfo& ci : info.configs)
            if (ci.name == e.config) c = &ci;
        // Left out are estimates whose configuration is unknown, those that belong to no sweep and
        // so have no place on the x axis, and those without a figure for this metric. The index m
        // must follow the order of metrics(), in which the figures are stored.
        if (!c || c->point.empty() || e.figures[m].count == 0) continue;  // no figure: no point
        // The line's name: the configuration without the first axis' value.
        std::string name = c->file.empty() ? "defaults" : c->name.substr(0, c->name.find(' '));
        // The loop starts at 1 because the first axis is the x axis, and leaving its value out of
        // the name is what joins its points into one curve. Sweeping two values of one key and
        // three of another gives three lines of two points for each bot. The entries of point
        // stand in the same order as info.axes.
        for (size_t a = 1; a < c->point.size(); ++a) name += " " + info.axes[a].key + "=" + valueText(c->point[a]);
        name += " / " + e.bot;
        auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.name == name; });
        // insert returns an iterator to the new element, so it stays usable even though the vector
        // may have moved its contents. Lines keep the order in which they first appear, and their
        // colours follow it.
        if (it == lines.end()) it = lines.insert(lines.end(), Line{name, {}});
        it->points.emplace_back(c->point[0], e.figures[m]);
    }
    // The empty result tells writeHtml to leave the chart out. From here on there is at least one
    // line, and each has at least one point, since a line is only created to receive one.
    if (lines.empty()) return "";
    // The x range starts from a real point because swept values may lie far from zero, whereas the
    // y axis always begins at zero.
    double xMin = lines[0].points[0].first, xMax = xMin, yMin = 0, yMax = 0;
    for (const Line& l : lines)
        for (const auto& [x, y] : l.points) {
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y.low);
            // Measured by the upper end of the interval rather than the value, so that the
            // whiskers fit into the frame.
            yMax = std::max(yMax, y.high);
        }
    // With a single swept value the range would be empty and px would divide by zero; the point
    // then sits at the left edge.
    if (xMax == xMin) xMax = xMin + 1;
    yMax = niceCeil(yMax);
    const int pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
    auto px = [&](double x) { return kLeft + pw * (x - xMin) / (xMax - xMin); };
    // The clamp keeps an interval that reaches below zero inside the frame, ending at the bottom
    // edge. The tooltip still shows its real ends.
    auto py = [&](double y) { return kTop + ph - ph * std::clamp(y, 0.0, yMax) / yMax; };
    std::ostringstream svg;
    svg << svgStart();
    svg << "<text x=\"" << kW / 2 << "\" y=\"18\" text-anchor=\"middle\" font-weight=\"bold\" font-size=\"13\">"
        << htmlEscape(metric.label) << " against " << htmlEscape(info.axes[0].key) << "</text>\n";
    for (int i = 0; i <= 4; ++i) {
        // The x ticks divide the range evenly and need not be swept values: a sweep over 1, 2 and
        // 5 is labelled 1, 2, 3, 4, 5.
        const double v = yMax * i / 4.0, x = xMin + (xMax - xMin) * i / 4.0;
        svg << "<line x1=\"" << kLeft << "\" x2=\"" << kLeft + pw << "\" y1=\"" << num(py(v)) << "\" y2=\""
            << num(py(v)) << "\" stroke=\"#e2e8f0\"/><text x=\"" << kLeft - 6 << "\" y=\"" << num(py(v) + 4)
            << "\" text-anchor=\"end\">" << num(v, yMax < 10 ? 2 : 0) << "</text>\n";
        svg << "<text x=\"" << num(px(x)) << "\" y=\"" << kTop + ph + 16 << "\" text-anchor=\"middle\">"
            << htmlEscape(valueText(std::round(x * 1000) / 1000)) << "</text>\n";
    }
    svg << "<text x=\"" << kLeft + pw / 2 << "\" y=\"" << kH - 8 << "\" text-anchor=\"middle\">"
        << htmlEscape(info.axes[0].key) << "</text>\n";
    svg << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << pw << "\" height=\"" << ph
        << "\" fill=\"none\" stroke=\"#a0aec0\"/>\n";
    for (size_t i = 0; i < lines.size(); ++i) {
        auto& points = lines[i].points;
        // The estimates may arrive in any order of the swept value, and a polyline connects points
        // as stored, so without the sort the line could run back and forth.
        std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        svg << "<polyline fill=\"none\" stroke-width=\"1.6\" stroke=\"" << colour(i) << "\" points=\"";
        for (const auto& [x, y] : points) svg << num(px(x)) << "," << num(py(y.value)) << " ";
        svg << "\"/>\n";
        // The interval of each point as a bar with whiskers.
        for (const auto& [x, y] : points) {
            const double cx = px(x);
            // One path of three strokes: the vertical from the low to the high end, then a whisker
            // 8 units wide at each end, centred by starting 4 units to the left. The title inside
            // becomes the tooltip.
            svg << "<path stroke=\"" << colour(i) << "\" fill=\"none\" d=\"M" << num(cx) << " " << num(py(y.low))
                << "V" << num(py(y.high)) << "M" << num(cx - 4) << " " << num(py(y.low)) << "h8M" << num(cx - 4) << " "
                << num(py(y.high)) << "h8\"><title>" << htmlEscape(lines[i].name) << ", " << valueText(x) << ": "
                << htmlEscape(intervalText(y, false)) << "</title></path>\n";
            svg << "<circle cx=\"" << num(cx) << "\" cy=\"" << num(py(y.value)) << "\" r=\"2.5\" fill=\""
                << colour(i) << "\"/>\n";
        }
    }
    svg << "</svg>\n";
    std::vector<std::string> names;
    for (const Line& l : lines) names.push_back(l.name);
    std::string out = svg.str() + legend(names);
    // A note is a C string that is empty, not null, when the metric has none; testing its first
    // character relies on that.
    if (*metric.note) out += "<p class=\"note\">" + htmlEscape(metric.note) + "</p>\n";
    return out;
}

}  // namespace

// Works in one pass over the input, so the ampersand of an entity it has just written is not
// escaped again: a<b & c becomes a&lt;b &amp; c. A second call on the result would escape it
// twice. Quotes are replaced too, which makes the text fit for attribute values. Bytes outside
// ASCII pass through unchanged, as the page is declared UTF-8.
std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char ch : text) {
        switch (ch) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += ch;
        }
    }
    return out;
}

// Writes the page from top to bottom straight into the stream. The sweep charts and the comparison
// are made from estimates, the figures and the remaining charts from summaries. The mode is read
// from the first entry of each, so one call must not mix classic and challenge runs.
void writeHtml(std::ostream& out, const std::vector<Summary>& summaries, const std::vector<Estimates>& estimates,
               const RunInfo& info) {
    out << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
           "<title>puzzletessra difficulty simulation</title>\n<style>\n"
           "body{font:14px/1.4 sans-serif;margin:24px;color:#1a202c;max-width:1400px}\n"
           "table{border-collapse:collapse;margin:12px 0}td,th{border:1px solid #cbd5e0;padding:3px 8px;"
           "text-align:right}th:first-child,td:first-child{text-align:left}\n"
           ".charts{display:flex;flex-wrap:wrap;gap:24px}.charts>div{flex:1 1 600px;min-width:0;max-width:calc(50% - 12px)}"
           "@media (max-width:1250px){.charts>div{max-width:none}}"
           ".legend span{margin-right:14px;white-space:nowrap}"
           ".note{color:#744210;font-size:12px;text-align:left}.changed{background:#fefcbf;font-weight:bold}"
           ".same{color:#a0aec0}td.d{white-space:nowrap}\n"
           ".legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:-1px}\n"
           "</style></head><body>\n<h1>Difficulty simulation</h1>\n";
    out << "<p>" << info.games << " games per configuration and bot, seed " << info.seed << "; revive "
        << (info.revive ? "taken when offered" : "always declined") << "; a placement takes " << num(info.moveSeconds)
        << " s and a revive " << num(info.reviveSeconds) << " s of simulated time; the player had started "
        << info.gamesPlayed << " games before, best score " << info.bestScore << ".</p>\n";
    for (const std::string& line : info.targetLines) out << "<p><b>" << htmlEscape(line) << "</b></p>\n";

    // A sweep's charts first: they are what it was run for.
    if (!info.axes.empty()) {
        out << "<h2>Sweep</h2>\n<div class=\"charts\">\n";
        const bool challenge = !estimates.empty() && estimates.front().challenge;
        // The charts appear in this order. Each name has to be one that metricOf knows, because
        // its result is used straight away.
        for (const char* name : {"score_mean", "placements_p50", "helped_trays", "stage_mean", "rows_mean",
                                 "revive_offered", "revived", "revive_added_mean"}) {
            const Metric* metric = metricOf(name);
            if (!metric->appliesTo(challenge)) continue;
            // The metric's position is recovered by pointer subtraction, which holds only while
            // metricOf returns a pointer into the very container metrics() returns. estimateAll
            // stores figures in the same order, so m fits both.
            const size_t m = static_cast<size_t>(metric - metrics().data());
            const std::string chart = sweepChart(*metric, m, estimates, info);
            if (!chart.empty()) out << "<div>" << chart << "</div>\n";
        }
        out << "</div>\n";
    }
    // What each configuration sets: every value, those off their default marked.
    out << "<h2>Configurations</h2>\n<table><tr><th>key</th>";
    for (const ConfigInfo& c : info.configs)
        out << "<th>" << htmlEscape(c.name) << "<br><small>"
            << htmlEscape(c.file.empty() ? "the defaults" : c.file) << "</small></th>";
    out << "</tr>\n";
    // The union of the keys of all configurations, in the order first met, so that a key only one
    // of them has still gets a row. The others show a dash there.
    std::vector<std::string> keys;
    for (const ConfigInfo& c : info.configs)
        for (const auto& v : c.values)
            if (std::find(keys.begin(), keys.end(), v.key) == keys.end()) keys.push_back(v.key);
    for (const std::string& key : keys) {
        out << "<tr><td>" << htmlEscape(key) << "</td>";
        for (const ConfigInfo& c : info.configs) {
            auto v = std::find_if(c.values.begin(), c.values.end(), [&](const auto& s) { return s.key == key; });
            if (v == c.values.end()) out << "<td class=\"same\">-</td>";
            else out << "<td class=\"" << (v->isDefault ? "same" : "changed") << "\">" << htmlEscape(v->value) << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n<p class=\"note\">Highlighted: differs from the default.</p>\n";

    // The comparison, one table per bot: the baseline's figures, everyone
    // else's differences.
    for (const Comparison& c : comparisons(estimates, info)) {
        out << "<h2>Differences from the baseline, " << htmlEscape(c.configs[0]) << " (" << htmlEscape(c.bot)
            << " bot)</h2>\n<p>The baseline's figures with their 95 % intervals; for every other configuration its "
               "difference from the baseline, with the difference's interval. Grey: the interval does not tell "
               "the difference from zero.</p>\n<table><tr><th></th>";
        for (size_t i = 0; i < c.configs.size(); ++i)
            out << "<th>" << htmlEscape(c.configs[i]) << (i == 0 ? " (baseline)" : " &minus; baseline") << "</th>";
        out << "<th>note</th></tr>\n";
        // Row m belongs to metrics()[m], since comparisons makes a row for every metric. Those of
        // the other mode are skipped here and not earlier, which would shift the index.
        for (size_t m = 0; m < c.rows.size(); ++m) {
            if (!metrics()[m].appliesTo(c.challenge)) continue;
            out << "<tr><td>" << htmlEscape(metrics()[m].label) << "</td>";
            for (const auto& cell : c.rows[m])
                out << "<td class=\"d" << (cell.separated ? "" : " same") << "\">" << htmlEscape(cell.text) << "</td>";
            out << "<td class=\"note\">" << htmlEscape(metrics()[m].note) << "</td></tr>\n";
        }
        out << "</table>\n";
    }
    out << "<h2>Figures</h2>\n";

    // The figures, one column per configuration and bot.
    struct Row {
        const char* name;
        // A plain function pointer; the lambdas below convert to it because they capture nothing.
        std::string (*value)(const Summary&);
        const char* note = nullptr;  // the metric whose note the row carries
        // A row with neither flag appears in both modes. The rows are filled in by position, so
        // one that needs a flag but no note passes nullptr first.
        bool classicOnly = false, challengeOnly = false;
    };
    static const Row rows[] = {
        {"games", [](const Summary& s) { return std::to_string(s.games); }},
        {"score: mean", [](const Summary& s) { return num(s.score.mean); }},
        {"score: 10th / 50th / 90th percentile",
         [](const Summary& s) {
             return num(s.score.at(10), 0) + " / " + num(s.score.at(50), 0) + " / " + num(s.score.at(90), 0);
         }},
        {"score: 99th percentile / max",
         [](const Summary& s) { return num(s.score.at(99), 0) + " / " + num(s.score.max, 0); }},
        {"placements: mean", [](const Summary& s) { return num(s.placements.mean); }},
        {"placements: 10th / 50th / 90th percentile",
         [](const Summary& s) {
             return num(s.placements.at(10), 0) + " / " + num(s.placements.at(50), 0) + " / " +
                    num(s.placements.at(90), 0);
         }},
        {"stage reached: mean / median / max",
         [](const Summary& s) { return num(s.stage.mean, 2) + " / " + num(s.stage.at(50), 0) + " / " + num(s.stage.max, 0); },
         nullptr, false, true},
        {"rows cleared per game: mean / median",
         [](const Summary& s) { return num(s.rows.mean) + " / " + num(s.rows.at(50), 0); }, nullptr, false, true},
        {"boxes onto the pile per game", [](const Summary& s) { return num(s.boxesPerGame, 2); }, nullptr, false, true},
        {"early help started", [](const Summary& s) { return num(100 * s.helpStartedShare) + "%"; }, nullptr, true},
        {"early help ended after placements (median / 90th)",
         [](const Summary& s) { return num(s.helpEnd.at(50), 0) + " / " + num(s.helpEnd.at(90), 0); }, "help_end_p50", true},
        {"early help ended at simulated seconds (median)", [](const Summary& s) { return num(s.helpEndSeconds, 0); }, nullptr, true},
        {"helped trays", [](const Summary& s) { return num(100 * s.helpedTrayShare) + "%"; }, nullptr, true},
        {"trays with a piece that fitted nowhere", [](const Summary& s) { return num(100 * s.stuckTrayShare) + "%"; }, nullptr, true},
        {"revive offered", [](const Summary& s) { return num(100 * s.reviveOfferedShare) + "%"; }, "revive_offered"},
        {"revived", [](const Summary& s) { return num(100 * s.revivedShare) + "%"; }},
        {"points after a revive (mean / median)",
         [](const Summary& s) { return num(s.pointsAfterRevive.mean) + " / " + num(s.pointsAfterRevive.at(50), 0); },
         "revive_added_mean"},
        {"games cut at the placement cap", [](const Summary& s) { return num(100 * s.cutShare) + "%"; }},
    };
    out << "<table><tr><th></th>";
    // The headings take the colours of the charts below, which also go through summaries in order,
    // so a column and its curves match.
    for (size_t i = 0; i < summaries.size(); ++i)
        out << "<th style=\"color:" << colour(i) << "\">" << htmlEscape(label(summaries[i])) << "</th>";
    out << "<th>note</th></tr>\n";
    const bool challenge = !summaries.empty() && summaries.front().challenge;
    for (const Row& row : rows) {
        if ((row.classicOnly && challenge) || (row.challengeOnly && !challenge)) continue;
        out << "<tr><td>" << htmlEscape(row.name) << "</td>";
        for (const Summary& s : summaries) out << "<td>" << htmlEscape(row.value(s)) << "</td>";
        // A row's note has to name a metric that metricOf knows. Rows without one still get an
        // empty cell, which keeps the number of columns the same.
        const char* note = row.note ? metricOf(row.note)->note : "";
        out << "<td class=\"note\">" << htmlEscape(note) << "</td></tr>\n";
    }
    out << "</table>\n<div class=\"charts\">\n";

    std::vector<Series> survival, curve;
    for (const Summary& s : summaries) {
        // Both curves get a starting point at zero placements: every game is still going, and the
        // score is zero. Entry k of the vectors belongs to k + 1 placements, hence the shift
        // below.
        Series a{label(s), {{0, 1}}}, b{label(s), {{0, 0}}};
        for (size_t k = 0; k < s.survival.size(); ++k) {
            a.points.push_back({static_cast<double>(k + 1), s.survival[k]});
            // The mean of the last few games left is noise: the curve stops
            // where fewer than 1% of the games are still going.
            if (s.survival[k] >= kCurveShare) b.points.push_back({static_cast<double>(k + 1), s.meanScore[k]});
        }
        survival.push_back(std::move(a));
        curve.push_back(std::move(b));
    }
    out << "<div>" << lineChart("Games still going", "placements", "share of games", survival, true) << "</div>\n";
    out << "<div>" << lineChart("Mean score of the games still going (while 1% or more are)", "placements", "score",
                                curve, false)
        << "</div>\n";
    // Both histograms need one upper end for all summaries, as their bins are shared. Taking the
    // 99th percentile and not the maximum keeps a few extreme games from squeezing all the others
    // into the first bins.
    double scoreTop = 0, lengthTop = 0;
    for (const Summary& s : summaries) {
        scoreTop = std::max(scoreTop, s.score.at(99));
        lengthTop = std::max(lengthTop, s.placements.at(99));
    }
    // The pointer to member selects which sample of each summary is counted, so one function
    // serves scores and lengths alike.
    out << "<div>" << histogram("Final scores", "score", summaries, &Summary::scores, scoreTop) << "</div>\n";
    out << "<div>" << histogram("Game lengths", "placements", summaries, &Summary::lengths, lengthTop) << "</div>\n";
    out << "<div>" << clearsChart(summaries);
    if (!challenge) out << "<p class=\"note\">8+: " << htmlEscape(metricOf("clears8plus")->note) << ".</p>";
    out << "</div>\n";
    out << "</div>\n</body></html>\n";
}

}  // namespace sim

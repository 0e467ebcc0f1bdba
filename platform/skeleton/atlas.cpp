// Parsing and checking of ".atlas" files.
#include "platform/skeleton/atlas.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/engine/decimal.h"
#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace skeleton {
namespace {

constexpr const char* kTag = "skeleton";

// Stripping "\r" as well lets files with Windows line ends parse the same way.
std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

// The whole text has to be consumed: "12px", "+5", an empty text and a number too large for int
// are all refused.
bool parseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseFloat(const std::string& s, float& out) { return engine::parseDecimal(s, out); }

// Keeps the trailing slash so a name can be appended directly: "ui/hero.atlas" gives "ui/", and a
// bare file name gives "".
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

}  // namespace

// Reads line by line: the first line that is neither blank nor a comment names the page, and later
// ones are regions. A region enters the list only after passing all checks, so a faulty line
// leaves no half-filled entry.
engine::Ref<Atlas> Atlas::parse(const std::string& text, const std::string& file) {
    engine::Ref<Atlas> atlas(new Atlas);
    atlas->file_ = file;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line as seen in
        // an editor.
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        if (atlas->pageName_.empty()) {
            // The whole trimmed line is taken, so a page name may contain spaces; region names may
            // not, as fields are split at whitespace.
            atlas->pageName_ = line;
            continue;
        }
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string w; fields >> w;) f.push_back(w);
        // Offsets come as a pair or not at all, so six fields are refused.
        if (f.size() != 5 && f.size() != 7) {
            PT_LOGE(kTag, "%s:%d: expected 'name x y width height [offsetX offsetY]', got %zu fields",
                    file.c_str(), lineNo, f.size());
            continue;
        }
        AtlasRegion r;
        r.name = f[0];
        r.line = lineNo;
        if (!parseInt(f[1], r.x) || !parseInt(f[2], r.y) || !parseInt(f[3], r.width) ||
            !parseInt(f[4], r.height)) {
            PT_LOGE(kTag, "%s:%d: region \"%s\": x, y, width and height must be whole numbers",
                    file.c_str(), lineNo, r.name.c_str());
            continue;
        }
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0) {
            PT_LOGE(kTag, "%s:%d: region \"%s\": x and y must be >= 0, width and height > 0",
                    file.c_str(), lineNo, r.name.c_str());
            continue;
        }
        // With five fields the offsets keep their default of 0.
        if (f.size() == 7 && (!parseFloat(f[5], r.offsetX) || !parseFloat(f[6], r.offsetY))) {
            PT_LOGE(kTag, "%s:%d: region \"%s\": offsets must be numbers", file.c_str(), lineNo,
                    r.name.c_str());
            continue;
        }
        // Only accepted regions are searched: a name whose earlier line was faulty can still be
        // defined by a later one.
        if (atlas->region(r.name)) {
            PT_LOGE(kTag, "%s:%d: region \"%s\" is defined twice; keeping the first", file.c_str(),
                    lineNo, r.name.c_str());
            continue;
        }
        atlas->regions_.push_back(std::move(r));
    }
    if (atlas->pageName_.empty()) {
        PT_LOGE(kTag, "%s: no page image line (the first line must name the page image)",
                file.c_str());
        return nullptr;
    }
    return atlas;
}

// Parsing comes first because the page's path is known only from the text. The region bounds can
// be checked only once the texture has given its size.
engine::Ref<Atlas> Atlas::load(const std::string& file) {
    engine::Director& director = engine::Director::instance();
    std::optional<std::string> text = director.files().readText(file);
    if (!text) {
        PT_LOGE(kTag, "%s: atlas file not found or unreadable", file.c_str());
        return nullptr;
    }
    engine::Ref<Atlas> atlas = parse(*text, file);
    if (!atlas) return nullptr;
    engine::Ref<engine::Texture> page = director.textures().get(atlas->pagePath());
    if (!page) {
        PT_LOGE(kTag, "%s: page image \"%s\" cannot be loaded; its regions draw nothing",
                file.c_str(), atlas->pagePath().c_str());
        // The atlas is still returned, with a null page and its regions not checked against a page
        // size.
        return atlas;
    }
    atlas->attachPage(std::move(page));
    return atlas;
}

std::string Atlas::pagePath() const { return folderOf(file_) + pageName_; }

// Needs a non-null page, which load ensures. Erasing moves the remaining regions, so this has to
// run before pointers from region() are handed out; load calls it before returning the atlas.
void Atlas::attachPage(engine::Ref<engine::Texture> page) {
    page_ = std::move(page);
    const int w = page_->width(), h = page_->height();
    std::erase_if(regions_, [&](const AtlasRegion& r) {
        // A region may touch the page's edge: on a 128-pixel-wide page, x 96 with width 32 fits, x
        // 97 does not. The sums use 64 bits because x and width can each be near the int limit and
        // would overflow together.
        if (int64_t{r.x} + r.width <= w && int64_t{r.y} + r.height <= h) return false;
        PT_LOGE(kTag, "%s:%d: region \"%s\" (%d %d %d %d) lies outside the %dx%d page \"%s\"; dropped",
                file_.c_str(), r.line, r.name.c_str(), r.x, r.y, r.width, r.height, w, h,
                pageName_.c_str());
        return true;
    });
}

// A linear search by exact name. The pointer refers into the atlas's own list, so it must not be
// used after the atlas is gone.
const AtlasRegion* Atlas::region(const std::string& name) const {
    for (const AtlasRegion& r : regions_) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

}  // namespace skeleton

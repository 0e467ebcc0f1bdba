// ".fnt" parsing and glyph layout.
#include "platform/engine/bitmap_label.h"

#include <filesystem>
#include <sstream>
#include <unordered_map>

#include "platform/engine/director.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

// key=value pairs of one line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line, std::string& tag) {
    // The first word becomes the tag and the rest fills the map: `page id=0 file="a b.png"` gives
    // the tag page, id as 0 and file as a b.png. A repeated key keeps its last value, and a key
    // without = gets an empty one.
    std::map<std::string, std::string> out;
    size_t i = 0;
    // Carriage return counts as blank because getline strips only the newline, so a CRLF file
    // would otherwise leave one behind its last value.
    auto skip = [&] {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skip();
    size_t s = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tag = line.substr(s, i - s);
    while (true) {
        skip();
        if (i >= line.size()) break;
        size_t k = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ') ++i;
        std::string key = line.substr(k, i - k);
        std::string value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                size_t e = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line. i then ends one past the size, so
                // the tests on i must stay "less than" or "at least", not equality.
                if (e == std::string::npos) e = line.size();
                value = line.substr(i + 1, e - i - 1);
                i = e + 1;
            } else {
                size_t v = i;
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                value = line.substr(v, i - v);
            }
        }
        out[key] = value;
    }
    return out;
}

// Succeeds only when the whole value is a number: for "12px" stoi uses 2 of 4 characters, so the
// result is false. Empty or out-of-range text makes stoi throw, which also ends as false.
bool toInt(const std::map<std::string, std::string>& f, const char* key, int& out) {
    auto it = f.find(key);
    if (it == f.end()) return false;
    try {
        size_t used = 0;
        out = std::stoi(it->second, &used);
        return used == it->second.size();
    } catch (...) {
        return false;
    }
}

// Decodes one UTF-8 code point, advancing i; invalid bytes read as themselves.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
    // extra is 1, C3 & 1F is 3, and 3 * 64 + 29 hex gives 233. A sequence cut off by the end of
    // the string stops early instead of reading past it.
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& path,
                                              std::string* error) {
    auto font = std::make_shared<BitmapFont>();
    std::istringstream in(text);
    std::string line, tag;
    int lineNo = 0;
    bool haveCommon = false;
    // Returning nullptr lets each check report and leave in one statement. Faults found after the
    // loop carry the number of the last line read.
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    while (std::getline(in, line)) {
        ++lineNo;
        auto f = fields(line, tag);
        // Tags are compared whole, so lines such as info or "chars count=95" match no branch and
        // are skipped.
        if (tag == "common") {
            if (!toInt(f, "lineHeight", font->lineHeight_) || !toInt(f, "base", font->base_))
                return fail("common needs lineHeight and base");
            haveCommon = true;
        } else if (tag == "page") {
            int id = 0;
            // The upper bound on id matters because pages_ is resized to id + 1 below; a huge id
            // in the file would otherwise allocate that many slots.
            if (!toInt(f, "id", id) || id < 0 || id > 64 || !f.count("file"))
                return fail("page needs id and file");
            std::string img = (dir / f["file"]).string();
            Ref<Texture> t = Director::instance().textures().get(img);
            if (!t) return fail("page image not found: " + f["file"]);
            // Pages may come in any order. Skipped ids leave null slots, which the check after the
            // loop catches if a glyph uses one.
            if (font->pages_.size() <= static_cast<size_t>(id)) font->pages_.resize(id + 1);
            font->pages_[id] = t;
        } else if (tag == "char") {
            int id = 0;
            Glyph g;
            if (!toInt(f, "id", id) || !toInt(f, "x", g.x) || !toInt(f, "y", g.y) ||
                !toInt(f, "width", g.width) || !toInt(f, "height", g.height) ||
                !toInt(f, "xoffset", g.xOffset) || !toInt(f, "yoffset", g.yOffset) ||
                !toInt(f, "xadvance", g.xAdvance))
                return fail("char needs id, x, y, width, height, xoffset, yoffset and xadvance");
            toInt(f, "page", g.page);
            if (id < 0 || g.width < 0 || g.height < 0) return fail("char has a negative value");
            font->glyphs_[static_cast<uint32_t>(id)] = g;
        } else if (tag == "kerning") {
            int a = 0, b = 0, amount = 0;
            if (!toInt(f, "first", a) || !toInt(f, "second", b) || !toInt(f, "amount", amount))
                return fail("kerning needs first, second and amount");
            font->kernings_[{static_cast<uint32_t>(a), static_cast<uint32_t>(b)}] = amount;
        }
    }
    if (!haveCommon) return fail("no common line");
    if (font->pages_.empty()) return fail("no page");
    // Checked only once everything is read, since a char line may come before the page line it
    // refers to.
    for (auto& [id, g] : font->glyphs_) {
        if (g.page < 0 || static_cast<size_t>(g.page) >= font->pages_.size() || !font->pages_[g.page])
            return fail("char " + std::to_string(id) + " names a missing page");
    }
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::load(const std::string& fntFile) {
    // Weak entries do not keep a font alive: labels share one while any of them holds it, and
    // after the last is gone the next load parses again and replaces the entry.
    static std::unordered_map<std::string, std::weak_ptr<BitmapFont>> cache;
    FileUtils& files = Director::instance().files();
    std::string path = files.fullPathFor(fntFile);
    if (auto it = cache.find(path); !path.empty() && it != cache.end()) {
        if (auto f = it->second.lock()) return f;
    }
    auto text = files.readText(fntFile);
    if (!text) {
        PT_LOGE("font", "%s: file not found", fntFile.c_str());
        return nullptr;
    }
    std::string error;
    auto font = parse(*text, path, &error);
    if (!font) {
        PT_LOGE("font", "%s: %s", fntFile.c_str(), error.c_str());
        return nullptr;
    }
    cache[path] = font;
    return font;
}

const Glyph* BitmapFont::glyph(uint32_t code) const {
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(uint32_t a, uint32_t b) const {
    auto it = kernings_.find({a, b});
    // A pair the font does not list needs no adjustment, so 0 is a normal answer and not an error.
    return it == kernings_.end() ? 0 : it->second;
}

Texture* BitmapFont::page(int index) const {
    return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[index].get() : nullptr;
}

Ref<BitmapLabel> BitmapLabel::create(const std::string& fntFile, const std::string& text,
                                     TextAlign align) {
    auto font = BitmapFont::load(fntFile);
    if (!font) return nullptr;
    Ref<BitmapLabel> l(new BitmapLabel);
    // The font must be set before setString, because layout reads glyphs and line height through
    // it.
    l->font_ = std::move(font);
    l->align_ = align;
    l->setString(text);
    return l;
}

void BitmapLabel::setString(const std::string& text) {
    text_ = text;
    layout();
}

void BitmapLabel::setAlignment(TextAlign a) {
    align_ = a;
    layout();
}

void BitmapLabel::layout() {
    // Rebuilds all quads from text_, font_ and align_, so anything that changes one of these has
    // to call it again.
    quads_.clear();
    // Lines of glyph quads with y down from the top; flipped to y-up at the end.
    struct Line {
        size_t first, count;
        float width;
    };
    std::vector<Line> lines;
    float penX = 0, maxWidth = 0;
    int row = 0;
    uint32_t prev = 0;
    Line cur{0, 0, 0};
    for (size_t i = 0; i < text_.size();) {
        uint32_t cp = nextCodePoint(text_, i);
        if (cp == '\n') {
            cur.width = penX;
            lines.push_back(cur);
            maxWidth = std::max(maxWidth, penX);
            // The next line begins at the quad about to be added; first and count later pick out
            // its quads for alignment.
            cur = {quads_.size(), 0, 0};
            penX = 0;
            ++row;
            // Zero means no previous glyph, so kerning is not applied across a line break.
            prev = 0;
            continue;
        }
        const Glyph* g = font_->glyph(cp);
        // A character the font lacks takes no space and leaves prev alone, so its neighbours are
        // kerned as if they touched.
        if (!g) continue;
        if (prev) penX += static_cast<float>(font_->kerning(prev, cp));
        Rect r(penX + static_cast<float>(g->xOffset),
               static_cast<float>(row * font_->lineHeight() + g->yOffset),
               static_cast<float>(g->width), static_cast<float>(g->height));
        // The glyph pointer leads into the font's map; it stays valid because the label holds the
        // font and map entries do not move.
        quads_.push_back({r, g});
        ++cur.count;
        penX += static_cast<float>(g->xAdvance);
        prev = cp;
    }
    // The last line has no newline to close it. Empty text therefore still counts as one line,
    // with width 0 and the height of one line.
    cur.width = penX;
    lines.push_back(cur);
    maxWidth = std::max(maxWidth, penX);
    const float height = static_cast<float>(lines.size() * font_->lineHeight());
    for (auto& ln : lines) {
        // With a widest line of 100, a line of 60 shifts by 20 when centred and by 40 when aligned
        // right.
        float shift = align_ == TextAlign::Left     ? 0
                      : align_ == TextAlign::Center ? (maxWidth - ln.width) / 2
                                                    : maxWidth - ln.width;
        for (size_t k = ln.first; k < ln.first + ln.count; ++k) {
            Rect& r = quads_[k].rect;
            r.origin.x += shift;
            // Flips to y-up with the origin at the quad's bottom edge. For two lines of height 20,
            // a glyph 10 high at 3 from the top ends at 40 - 3 - 10 = 27.
            r.origin.y = height - r.origin.y - r.size.height;
        }
    }
    setContentSize({maxWidth, height});
}

void BitmapLabel::draw(DrawList& list, const Mat4& world, uint8_t opacity, Color3B color) {
    for (auto& q : quads_) {
        Texture* page = font_->page(q.glyph->page);
        if (!page) continue;
        const Rect& r = q.rect;
        const Vec2 corners[4] = {world.transformPoint(r.origin),
                                 world.transformPoint(Vec2{r.origin.x + r.size.width, r.origin.y}),
                                 world.transformPoint(Vec2{r.origin.x + r.size.width, r.origin.y + r.size.height}),
                                 world.transformPoint(Vec2{r.origin.x, r.origin.y + r.size.height})};
        const float tw = static_cast<float>(page->width()), th = static_cast<float>(page->height());
        const float u0 = q.glyph->x / tw, u1 = (q.glyph->x + q.glyph->width) / tw;
        const float v0 = q.glyph->y / th, v1 = (q.glyph->y + q.glyph->height) / th;
        // Corners run from bottom left anticlockwise in y-up node space, while image rows count
        // downwards, so the bottom corners take v1, the larger value.
        const Vec2 uvs[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
        list.addQuad(corners, uvs, Color4B{color.r, color.g, color.b, opacity}, page);
    }
}

}  // namespace engine

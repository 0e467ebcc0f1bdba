// Names of kinds and gear properties, and the colour text form of package files.
#include "platform/ui/types.h"

#include <cstdio>

#include "platform/ui/gear.h"

namespace ui {
namespace {
// Translates enum values to and from the words of package files by searching two small tables, and
// colours to and from hex text. Turning a value into a name always yields a word, while turning
// text into a value yields nothing when the text is unknown or malformed. Name matching is exact,
// including case. A new enum value needs a row in its table to work in both directions.
struct KindName {
    Kind kind;
    const char* name;
};
constexpr KindName kKinds[] = {
    {Kind::Object, "object"},       {Kind::Graph, "graph"},
    {Kind::Image, "image"},         {Kind::Text, "text"},
    {Kind::Component, "component"}, {Kind::Button, "button"},
    {Kind::ProgressBar, "progressbar"}, {Kind::Loader, "loader"},
    {Kind::MovieClip, "movieclip"}, {Kind::Window, "window"},
    {Kind::Root, "root"},
};

struct GearName {
    GearProperty property;
    const char* name;
};
constexpr GearName kGears[] = {
    {GearProperty::Visible, "visible"}, {GearProperty::Position, "position"},
    {GearProperty::Look, "look"},       {GearProperty::Text, "text"},
    {GearProperty::Icon, "icon"},       {GearProperty::Frame, "frame"},
    {GearProperty::Color, "color"},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

const char* kindName(Kind kind) {
    for (const auto& k : kKinds)
        if (k.kind == kind) return k.name;
    return "object";
}

std::optional<Kind> kindFromName(const std::string& name) {
    for (const auto& k : kKinds) {
        // Windows and roots are made in code, never by a package file.
        if (k.kind == Kind::Window || k.kind == Kind::Root) continue;
        if (name == k.name) return k.kind;
    }
    return std::nullopt;
}

const char* gearPropertyName(GearProperty p) {
    for (const auto& g : kGears)
        if (g.property == p) return g.name;
    // A property without a row reads the same as Visible, so callers cannot detect it from the
    // result.
    return "visible";
}

std::optional<GearProperty> gearPropertyFromName(const std::string& name) {
    for (const auto& g : kGears)
        if (name == g.name) return g.property;
    return std::nullopt;
}

std::optional<Color4B> parseColor(const std::string& text) {
    // The length is checked first, so text[0] exists and each digit read at i + 1 below has a
    // partner inside the string.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts opaque and is overwritten only by the nine-character form.
    uint8_t v[4] = {0, 0, 0, 255};
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "#ff8000" the pairs give 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 0, with alpha left
        // at 255.
        v[k] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color4B{v[0], v[1], v[2], v[3]};
}

std::string formatColor(Color4B c) {
    char buf[16];
    // Alpha is written even when opaque, so "#ff8000" comes back as "#ff8000ff". Nine characters
    // and the terminator fit the buffer.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace ui

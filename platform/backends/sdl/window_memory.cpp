// Remembering the window's size.
#include "platform/backends/sdl/window_memory.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sdl {
namespace {
// Keeps the window size in a small text file. Loading reads the whole file and passes it to
// parseWindowSize(), and saving applies the same range check before it writes, so a size that was
// saved can be read back.
bool whole(std::string_view s, int& out) {
    // Requiring a digit first refuses "-5", which from_chars would accept.
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Parsing must use up the whole text, so "800px" fails, and so does the "800x2" left over from
    // "450x800x2".
    return ec == std::errc() && end == s.data() + s.size();
}
bool inRange(int v) { return v >= 1 && v <= 16384; }
std::string fileIn(const std::string& dataDir) {
    return (std::filesystem::path(dataDir) / kWindowSizeFile).string();
}
}  // namespace

std::optional<WindowSize> parseWindowSize(const std::string& text) {
    std::string_view s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.remove_suffix(1);
    const size_t x = s.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    WindowSize size;
    if (!whole(s.substr(0, x), size.width) || !whole(s.substr(x + 1), size.height)) return std::nullopt;
    if (!inRange(size.width) || !inRange(size.height)) return std::nullopt;
    return size;
}

std::optional<WindowSize> loadWindowSize(const std::string& dataDir) {
    std::ifstream in(fileIn(dataDir));
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return parseWindowSize(text.str());
}

bool saveWindowSize(const std::string& dataDir, WindowSize size) {
    if (!inRange(size.width) || !inRange(size.height)) return false;
    std::ofstream out(fileIn(dataDir), std::ios::trunc);
    out << size.width << 'x' << size.height << '\n';
    // Closing flushes the buffer, so a failed write shows in the stream state tested next.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace sdl

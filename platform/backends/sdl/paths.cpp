// Data and asset folders.
#include "platform/backends/sdl/paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace sdl {

// Finds folders by trying candidates in a fixed order; it only looks and creates nothing, so the
// data folder it names may not exist yet, while an asset folder was seen to exist.
std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "puzzletessra").string();
    if (home && *home) return (fs::path(home) / ".local" / "share" / "puzzletessra").string();
    return "puzzletessra-data";
}

std::string findAssetsDir(const std::string& given, const std::string& programDir,
                          const std::string& sourceTree) {
    // With an error_code, a lookup that fails counts as "not a folder" and the search moves on
    // instead of throwing.
    std::error_code ec;
    if (!given.empty()) return fs::is_directory(given, ec) ? given : "";
    if (!programDir.empty()) {
        fs::path beside = fs::path(programDir) / "assets";
        if (fs::is_directory(beside, ec)) return beside.string();
        fs::path installed = fs::path(programDir) / ".." / "share" / "puzzletessra" / "assets";
        // Normalizing folds the ".." by text alone: a program in /usr/bin gives
        // /usr/share/puzzletessra/assets.
        if (fs::is_directory(installed, ec)) return installed.lexically_normal().string();
    }
    if (!sourceTree.empty() && fs::is_directory(sourceTree, ec)) return sourceTree;
    return "";
}

std::string programDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    return exe.parent_path().string();
}

}  // namespace sdl

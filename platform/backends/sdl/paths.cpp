// Data and asset folders.
#include "platform/backends/sdl/paths.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace sdl {

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "puzzletessra" / kPlayerFolder).string();
    if (home && *home) return (fs::path(home) / ".local" / "share" / "puzzletessra" / kPlayerFolder).string();
    return "puzzletessra-data";
}

int adoptOldData(const std::string& dataDir) {
    std::error_code ec;
    const fs::path dir(dataDir);
    const fs::path old = dir.parent_path();
    if (fs::exists(dir / "store.db", ec) || !fs::is_regular_file(old / "store.db", ec)) return 0;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return -1;
    // Everything the game kept there was a file (the store and its journal,
    // records, the analytics log, the window's size); the folders beside
    // them (assets/) are not the player's.
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(old, ec))
        if (e.is_regular_file(ec)) files.push_back(e.path().filename());
    if (ec) return -1;
    // All or nothing: the store and its journal must stay together, so a
    // move that fails puts back what had moved.
    for (size_t k = 0; k < files.size(); ++k) {
        fs::rename(old / files[k], dir / files[k], ec);
        if (!ec) continue;
        std::error_code back;
        while (k-- > 0) fs::rename(dir / files[k], old / files[k], back);
        return -1;
    }
    return static_cast<int>(files.size());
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

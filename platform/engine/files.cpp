// FileUtils on std::filesystem.
#include "platform/engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

void FileUtils::setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return "";
    // With an error code, a path that cannot be examined counts as not found instead of throwing.
    std::error_code ec;
    fs::path p(name);
    if (p.is_absolute()) return fs::is_regular_file(p, ec) ? name : "";
    for (const auto& dir : searchPaths_) {
        fs::path candidate = fs::path(dir) / p;
        // The first hit wins: with paths "a" and "b" both holding x.png, the result is a/x.png. A
        // folder of that name does not match.
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return "";
}

bool FileUtils::exists(const std::string& name) const { return !fullPathFor(name).empty(); }

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    std::string path = fullPathFor(name);
    if (path.empty()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An existing empty file gives an empty string, distinct from the nullopt of a file that
    // cannot be opened.
    return ss.str();
}

void FileUtils::setWritablePath(const std::string& path) {
    // An empty path must be replaced first, because back() below needs at least one character.
    writablePath_ = path.empty() ? "./" : path;
    if (writablePath_.back() != '/') writablePath_ += '/';
    std::error_code ec;
    // An error here is not reported; a later writeFile into the missing folder returns false.
    fs::create_directories(writablePath_, ec);
}

bool FileUtils::writeFile(const std::string& path, const std::string& data) {
    fs::path p(path);
    if (!p.is_absolute()) p = fs::path(writablePath_) / p;
    // Truncation drops the old content at opening. Missing parent folders are not created, so the
    // open fails for them.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << data;
    return static_cast<bool>(out);
}

bool FileUtils::removeFile(const std::string& path) {
    // An empty name would otherwise resolve to the writable folder itself.
    if (path.empty()) return false;
    // Same reading of a relative name as writeFile: never the working folder.
    fs::path p(path);
    if (!p.is_absolute()) p = fs::path(writablePath_) / p;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is removed as a link, while a
    // real folder is refused even when empty.
    if (fs::is_directory(fs::symlink_status(p, ec))) return false;  // folders are not files
    return fs::remove(p, ec);
}

std::FILE* FileUtils::openRegularFile(const std::string& path, bool forWriting) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer for ever.
    // Nothing is truncated before the file is known to be a regular one.
    const int flags = (forWriting ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The order matters: the type is checked first, then the file is emptied, and last O_NONBLOCK
    // is cleared, as it served only the opening.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (forWriting && ::ftruncate(fd, 0) != 0) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    // fdopen with "wb" does not truncate, hence the ftruncate above. On success the stream owns
    // the descriptor and fclose closes both.
    std::FILE* f = ::fdopen(fd, forWriting ? "wb" : "rb");
    if (!f) ::close(fd);
    return f;
}

}  // namespace engine

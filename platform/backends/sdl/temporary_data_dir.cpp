// The automated run's temporary data folder: making it, removing it at the
// end or on a fatal signal, and clearing stale ones.
#include "platform/backends/sdl/temporary_data_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace sdl {
namespace {

constexpr const char* kPrefix = "puzzletessra-";
constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// What the signal handler removes; empty when nothing.
char watchedPath[4096];
struct sigaction previous[std::size(kFatalSignals)];
// The handler runs on its own stack, so a crash from stack overflow still
// cleans up.
alignas(16) char handlerStack[64 * 1024];

// Removes what the folder open as `fd` holds, `depth` levels down at most,
// with async-signal-safe calls only (no allocation, no stdio).
void emptyFolder(int fd, int depth) {
    alignas(8) char buf[2048];
    while (true) {
        const long n = syscall(SYS_getdents64, fd, buf, sizeof buf);
        if (n <= 0) return;
        bool removed = false;
        for (long at = 0; at < n;) {
            struct Entry {
                uint64_t ino;
                int64_t off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            };
            const auto* e = reinterpret_cast<const Entry*>(buf + at);
            at += e->reclen;
            if (std::strcmp(e->name, ".") == 0 || std::strcmp(e->name, "..") == 0) continue;
            if (unlinkat(fd, e->name, 0) == 0) {
                removed = true;
                continue;
            }
            if (depth <= 0) continue;
            const int sub = openat(fd, e->name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;
            emptyFolder(sub, depth - 1);
            close(sub);
            if (unlinkat(fd, e->name, AT_REMOVEDIR) == 0) removed = true;
        }
        // Entries were removed: read the folder again from its start.
        if (!removed) return;
        lseek(fd, 0, SEEK_SET);
    }
}

void onFatalSignal(int sig) {
    if (watchedPath[0] != '\0') {
        const int fd = open(watchedPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            emptyFolder(fd, 4);
            close(fd);
        }
        rmdir(watchedPath);
        watchedPath[0] = '\0';
    }
    // On with what would have happened without us (the core dump, exit 134).
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == sig) sigaction(sig, &previous[i], nullptr);
    raise(sig);
}

void watch(const std::string& path) {
    if (path.size() >= sizeof watchedPath) return;
    std::memcpy(watchedPath, path.c_str(), path.size() + 1);
    stack_t alt{};
    alt.ss_sp = handlerStack;
    alt.ss_size = sizeof handlerStack;
    sigaltstack(&alt, nullptr);
    struct sigaction sa{};
    sa.sa_handler = onFatalSignal;
    sa.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &sa, &previous[i]);
}

void unwatch() {
    if (watchedPath[0] == '\0') return;
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &previous[i], nullptr);
    watchedPath[0] = '\0';
}

bool ourNaming(const std::string& name) {
    if (name.size() != std::strlen(kPrefix) + 6 || name.rfind(kPrefix, 0) != 0) return false;
    for (size_t i = std::strlen(kPrefix); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

}  // namespace

int removeStaleTemporaryDataDirs(const fs::path& base, std::chrono::seconds age) {
    std::error_code ec;
    const auto cutoff = fs::file_time_type::clock::now() - age;
    int removed = 0;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        struct stat st{};
        if (!ourNaming(p.filename().string()) || lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != getuid())
            continue;
        // A folder in use has a recent entry (its store is written on every turn).
        auto newest = fs::last_write_time(p, ec);
        for (fs::directory_iterator in(p, ec), stop; !ec && in != stop; in.increment(ec))
            newest = std::max(newest, fs::last_write_time(in->path(), ec));
        if (ec || newest > cutoff) {
            ec.clear();
            continue;
        }
        if (fs::remove_all(p, ec) > 0 && !ec) ++removed;
        ec.clear();
    }
    return removed;
}

TemporaryDataDir::TemporaryDataDir(const fs::path& given) {
    std::error_code ec;
    fs::path base = given.empty() ? fs::temp_directory_path(ec) : given;
    if (ec) base = "/tmp";
    removeStaleTemporaryDataDirs(base, std::chrono::hours(24));
    std::string pattern = (base / (std::string(kPrefix) + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return;
    path_ = buf.data();
    watch(path_);
}

TemporaryDataDir::~TemporaryDataDir() { remove(); }

void TemporaryDataDir::remove() {
    if (path_.empty()) return;
    unwatch();
    std::error_code ec;
    fs::remove_all(path_, ec);
    path_.clear();
}

}  // namespace sdl

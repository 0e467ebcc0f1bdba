// A disk that fills up on demand, for store tests: an SQLite VFS over the
// default one whose writes (and new files' first writes) fail with
// SQLITE_FULL while full() is set, as a real full disk's ENOSPC does.
// Installed as the default VFS for its scope, so every connection the code
// under test opens goes through it; removed again at the end.
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace sdltest {

// Puts a thin layer between SQLite and its default VFS that forwards file calls and can refuse
// writes. The constructor registers a modified copy of the default VFS; each file opened through
// it is a small header followed in the same memory by the default's own file object. Every I/O
// call steps from the header to that inner file, and the write call first looks at the owner's
// flag. Connections hold pointers into this object, so they must be opened after it is constructed
// and closed before it is destroyed.
class FullDiskVfs {
public:
    FullDiskVfs() {
        // Looked up before registering, since afterwards the default would be this object itself
        // and calls would forward in a circle.
        real_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the default's functions for whatever is not replaced below,
        // such as deleting files or making random bytes.
        vfs_ = *real_;
        vfs_.zName = "pt-full-disk";
        // SQLite allocates szOsFile bytes per file, so the size must cover the header and the
        // default's file object behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDiskVfs::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Unregistering comes first, then the former default is registered again with 1 to make it the
    // default explicitly.
    ~FullDiskVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    // A copy would carry a pAppData that points at the original, and its destructor would
    // unregister a VFS it never registered.
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // While set, every write fails as on a full disk.
    void setFull(bool full) { full_ = full; }
    int refusedWrites() const { return refused_; }

private:
    // base has to stay the first member: SQLite knows the file only as a sqlite3_file*, and of()
    // casts that pointer straight back.
    struct File {
        sqlite3_file base;
        FullDiskVfs* owner;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDiskVfs*>(vfs->pAppData);
        File* f = of(file);
        f->owner = self;
        const int rc = self->real_->xOpen(self->real_, name, f->real(), flags, outFlags);
        // SQLite calls xClose whenever pMethods is set, even after a failed open, so the header
        // mirrors whether the inner file has methods to close with.
        f->base.pMethods = f->real()->pMethods ? &methods() : nullptr;
        return rc;
    }

    // One table serves every file; the lambdas capture nothing, so they convert to C function
    // pointers and find their instance through the file's owner.
    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods io{};
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return of(f)->real()->pMethods->xClose(of(f)->real()); };
            io.xRead = [](sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
                return of(f)->real()->pMethods->xRead(of(f)->real(), buf, n, at);
            };
            io.xWrite = [](sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
                // Refused before the inner file is touched, so its contents stay as they were.
                if (of(f)->owner->full_) {
                    ++of(f)->owner->refused_;
                    return SQLITE_FULL;
                }
                return of(f)->real()->pMethods->xWrite(of(f)->real(), buf, n, at);
            };
            // Truncating, syncing and locking still go through while full, so SQLite can roll back
            // and release its locks after a refused write.
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return of(f)->real()->pMethods->xTruncate(of(f)->real(), size);
            };
            io.xSync = [](sqlite3_file* f, int flags) { return of(f)->real()->pMethods->xSync(of(f)->real(), flags); };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return of(f)->real()->pMethods->xFileSize(of(f)->real(), size);
            };
            io.xLock = [](sqlite3_file* f, int lock) { return of(f)->real()->pMethods->xLock(of(f)->real(), lock); };
            io.xUnlock = [](sqlite3_file* f, int lock) {
                return of(f)->real()->pMethods->xUnlock(of(f)->real(), lock);
            };
            io.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return of(f)->real()->pMethods->xCheckReservedLock(of(f)->real(), out);
            };
            io.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return of(f)->real()->pMethods->xFileControl(of(f)->real(), op, arg);
            };
            io.xSectorSize = [](sqlite3_file* f) { return of(f)->real()->pMethods->xSectorSize(of(f)->real()); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) {
                return of(f)->real()->pMethods->xDeviceCharacteristics(of(f)->real());
            };
            io.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return of(f)->real()->pMethods->xShmMap(of(f)->real(), page, size, extend, out);
            };
            io.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return of(f)->real()->pMethods->xShmLock(of(f)->real(), offset, n, flags);
            };
            io.xShmBarrier = [](sqlite3_file* f) { of(f)->real()->pMethods->xShmBarrier(of(f)->real()); };
            io.xShmUnmap = [](sqlite3_file* f, int del) {
                return of(f)->real()->pMethods->xShmUnmap(of(f)->real(), del);
            };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
                return of(f)->real()->pMethods->xFetch(of(f)->real(), at, n, out);
            };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
                return of(f)->real()->pMethods->xUnfetch(of(f)->real(), at, p);
            };
            return io;
        }();
        return m;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    bool full_ = false;
    int refused_ = 0;
};

}  // namespace sdltest

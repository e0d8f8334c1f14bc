#pragma once
// A slow disk for SQLite: the system's own file layer with a wait of 200 ms before every sync,
// as a busy disk makes a writer that syncs its commits (SQLite's default, `synchronous` FULL)
// wait between the last write of a commit and the moment it shows. A connection opened with
// `sqlite3_open_v2(path, &db, flags, SlowSyncVfs())` writes through it.
#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace tolvane::test {

inline constexpr std::chrono::milliseconds kSlowSyncWait{200};

namespace detail {

inline const char* const kSlowVfsName = "tolvane-test-slow-sync";

// The slow disk: the system's own file layer, with a wait before every sync. A file of it is
// the system layer's file with this header in front.
struct SlowFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<SlowFile*>(f)->real();
}

inline int SlowSync(sqlite3_file* f, int flags) {
    std::this_thread::sleep_for(kSlowSyncWait);
    return Real(f)->pMethods->xSync(Real(f), flags);
}

// Every other method is the system layer's own.
inline const sqlite3_io_methods kSlowMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xRead(Real(f), p, n, at);
    },
    [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    SlowSync,
    [](sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) {
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), at, p);
    },
};

inline sqlite3_vfs g_slowVfs;

inline int SlowOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* system = static_cast<sqlite3_vfs*>(vfs->pAppData);
    sqlite3_file* real = Real(f);
    const int rc = system->xOpen(system, name, real, flags, outFlags);
    // A file the system layer did not open has no methods, and neither does ours: SQLite
    // then closes nothing.
    f->pMethods = real->pMethods ? &kSlowMethods : nullptr;
    return rc;
}

} // namespace detail

// The name of the layer (to open a connection with), registered once beside the system's own
// layer, which stays the default.
inline const char* SlowSyncVfs() {
    using namespace detail;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        g_slowVfs = *system;
        g_slowVfs.zName = kSlowVfsName;
        g_slowVfs.szOsFile = static_cast<int>(sizeof(SlowFile)) + system->szOsFile;
        g_slowVfs.pAppData = system;
        g_slowVfs.xOpen = SlowOpen;
        sqlite3_vfs_register(&g_slowVfs, 0);
    });
    return kSlowVfsName;
}

// A writer on the slow disk that syncs every commit, as SQLite does by default; null when the
// hive cannot be opened.
inline sqlite3* OpenSlowSyncWriter(const char* hive) {
    sqlite3* writer = nullptr;
    if (sqlite3_open_v2(hive, &writer, SQLITE_OPEN_READWRITE, SlowSyncVfs()) != SQLITE_OK ||
        sqlite3_exec(writer, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(writer);
        return nullptr;
    }
    sqlite3_busy_timeout(writer, 5000);
    return writer;
}

} // namespace tolvane::test

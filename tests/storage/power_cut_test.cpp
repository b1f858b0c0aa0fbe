// A power cut at any write the store makes leaves a sound store whose coin record passes its
// check and holds a balance the game had: at least the one of the last flush, at most the
// one being saved. A SQLite VFS in front of the real one keeps, for the store's file and its
// journal, what was last synced and the writes since; at each write a cut is taken as the
// disk could hold it — none of the unsynced writes, all of them, and seeded subsets with
// torn writes — then opened and checked once the run is over.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>

#include "platform/core/random.h"
#include "tests/prefs/test_files.h"
#include "tests/storage/storage_fixture.h"

namespace storage_test {
namespace {

namespace fs = std::filesystem;
using puff::test::TempDir;

struct Op {
    bool truncate = false;
    sqlite3_int64 offset = 0;  // the new size for a truncation
    std::string data;
};
struct FileState {
    std::string durable;      // as synced last
    std::vector<Op> pending;  // written since
};
void applyOp(std::string& image, const Op& op) {
    if (op.truncate) {
        image.resize(static_cast<std::size_t>(op.offset));
        return;
    }
    const auto end = static_cast<std::size_t>(op.offset) + op.data.size();
    if (image.size() < end) image.resize(end);
    image.replace(static_cast<std::size_t>(op.offset), op.data.size(), op.data);
}

// What the disk holds at one cut and what the game knew then.
struct Cut {
    std::map<std::string, FileState> files;
    int flushed = 0;         // the balance at the last flush that returned
    std::set<int> possible;  // balances saved so far and the one being saved
};

struct Disk {
    sqlite3_vfs* real = nullptr;
    fs::path dir;
    bool recording = false;
    std::map<std::string, FileState> files;  // by file name, inside `dir` only
    std::vector<Cut> cuts;
    Cut now;
};
Disk g_disk;

struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;
    std::string name;  // empty: not tracked
};
sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
FileState* tracked(sqlite3_file* f) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    if (!g_disk.recording || s->name.empty()) return nullptr;
    return &g_disk.files[s->name];
}

int shimClose(sqlite3_file* f) {
    const int rc = realOf(f)->pMethods->xClose(realOf(f));
    reinterpret_cast<ShimFile*>(f)->name.~basic_string();
    return rc;
}
int shimRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), p, n, off);
}
int shimWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (FileState* st = tracked(f)) {
        Cut cut = g_disk.now;
        cut.files = g_disk.files;
        g_disk.cuts.push_back(std::move(cut));
        st->pending.push_back({false, off, std::string(static_cast<const char*>(p), static_cast<std::size_t>(n))});
    }
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, off);
}
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (FileState* st = tracked(f)) st->pending.push_back({true, size, {}});
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int shimSync(sqlite3_file* f, int flags) {
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    if (FileState* st = tracked(f); st && rc == SQLITE_OK) {
        for (auto& op : st->pending) applyOp(st->durable, op);
        st->pending.clear();
    }
    return rc;
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* out) { return realOf(f)->pMethods->xFileSize(realOf(f), out); }
int shimLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int shimUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int shimCheckLock(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int shimControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int shimSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int shimCaps(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int shimShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), i, sz, ext, p);
}
int shimShmLock(sqlite3_file* f, int off, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), off, n, flags);
}
void shimShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int shimShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }

// Version 2: no memory-mapped reads or writes, so every byte written passes xWrite.
const sqlite3_io_methods kShimMethods = {
    2,           shimClose,      shimRead,      shimWrite,   shimTruncate, shimSync, shimFileSize,
    shimLock,    shimUnlock,     shimCheckLock, shimControl, shimSector,   shimCaps, shimShmMap,
    shimShmLock, shimShmBarrier, shimShmUnmap,  nullptr,     nullptr};

int shimOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<ShimFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    const int rc = g_disk.real->xOpen(g_disk.real, name, s->real, flags, outFlags);
    if (rc != SQLITE_OK || !s->real->pMethods) {
        s->base.pMethods = nullptr;
        return rc;
    }
    new (&s->name) std::string();
    if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)) && fs::path(name).parent_path() == g_disk.dir)
        s->name = fs::path(name).filename().string();
    s->base.pMethods = &kShimMethods;
    (void)vfs;
    return rc;
}
int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    // A deleted journal is gone for good (the close deletes it after folding it back).
    if (g_disk.recording && name && fs::path(name).parent_path() == g_disk.dir)
        g_disk.files.erase(fs::path(name).filename().string());
    return g_disk.real->xDelete(g_disk.real, name, syncDir);
}
int shimAccess(sqlite3_vfs*, const char* n, int f, int* out) { return g_disk.real->xAccess(g_disk.real, n, f, out); }
int shimFullPath(sqlite3_vfs*, const char* n, int sz, char* out) {
    return g_disk.real->xFullPathname(g_disk.real, n, sz, out);
}
int shimRandom(sqlite3_vfs*, int n, char* out) { return g_disk.real->xRandomness(g_disk.real, n, out); }
int shimSleep(sqlite3_vfs*, int us) { return g_disk.real->xSleep(g_disk.real, us); }
int shimTime(sqlite3_vfs*, double* out) { return g_disk.real->xCurrentTime(g_disk.real, out); }
int shimLastError(sqlite3_vfs*, int n, char* out) { return g_disk.real->xGetLastError(g_disk.real, n, out); }
int shimTime64(sqlite3_vfs*, sqlite3_int64* out) { return g_disk.real->xCurrentTimeInt64(g_disk.real, out); }

// Puts the shim in front of the default VFS for the test's lifetime.
class ShimVfs {
public:
    ShimVfs() {
        g_disk = Disk{};
        g_disk.real = sqlite3_vfs_find(nullptr);
        vfs_ = sqlite3_vfs{};
        vfs_.iVersion = 2;
        vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_disk.real->szOsFile;
        vfs_.mxPathname = g_disk.real->mxPathname;
        vfs_.zName = "power-cut-shim";
        vfs_.xOpen = shimOpen;
        vfs_.xDelete = shimDelete;
        vfs_.xAccess = shimAccess;
        vfs_.xFullPathname = shimFullPath;
        vfs_.xRandomness = shimRandom;
        vfs_.xSleep = shimSleep;
        vfs_.xCurrentTime = shimTime;
        vfs_.xGetLastError = shimLastError;
        vfs_.xCurrentTimeInt64 = shimTime64;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~ShimVfs() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(g_disk.real, 1);
    }

private:
    sqlite3_vfs vfs_;
};

// The files of one cut as the disk could hold them: `keep` says which unsynced writes made
// it, `tear` cuts a kept write short at a 512-byte boundary.
void materialize(const Cut& cut, const fs::path& dir, puff::Rng* rng) {
    for (const auto& [name, st] : cut.files) {
        std::string image = st.durable;
        for (const Op& op : st.pending) {
            if (!rng) {
                applyOp(image, op);
                continue;
            }
            const int roll = rng->rangeInclusive(0, 9);
            if (roll < 4) continue;  // lost
            Op kept = op;
            if (roll == 9 && !op.truncate && op.data.size() > 512)
                kept.data.resize(512u * static_cast<std::size_t>(rng->rangeInclusive(1, int(op.data.size() / 512))));
            applyOp(image, kept);
        }
        puff::test::writeBytes(dir / name, image);
    }
}

TEST(PowerCut, AtEveryWriteTheStoreIsSoundAndHoldsACheckedBalanceAtLeastTheFlushedOne) {
    TempDir dir;
    xPrefs::UseSalts(testSalts());
    const auto saved = puff::Prefs::durability();
    // No flushing thread: the test says when the journal is synced. A small journal limit,
    // so that the run also folds the journal back into the file and starts it over.
    puff::Prefs::setDurability({std::chrono::milliseconds(0), 12 * 1024});
    {
        ShimVfs shim;
        g_disk.dir = dir.path();
        puff::Prefs::open(dir.path());
        GamePrefs::IncreaseCoins(1000);
        puff::Prefs::close();  // a closed store is one synced file
        g_disk.files["prefs.sqlite"].durable = puff::test::readBytes(dir / "prefs.sqlite");
        ASSERT_FALSE(fs::exists(dir / "prefs.sqlite-wal"));

        g_disk.recording = true;
        g_disk.now.flushed = 1000;
        g_disk.now.possible = {1000};
        puff::Prefs& store = puff::Prefs::open(dir.path());
        int balance = 1000;
        for (int i = 1; i <= 40; ++i) {
            g_disk.now.possible.insert(balance + i);
            balance = GamePrefs::IncreaseCoins(i);
            if (i % 6 == 0) {
                ASSERT_TRUE(store.flush());
                // The flush syncs the journal through its own descriptor, beside SQLite.
                auto& wal = g_disk.files["prefs.sqlite-wal"];
                for (auto& op : wal.pending) applyOp(wal.durable, op);
                wal.pending.clear();
                g_disk.now.flushed = balance;
            }
        }
        puff::Prefs::close();
        g_disk.recording = false;
    }
    puff::Prefs::setDurability(saved);
    ASSERT_GT(g_disk.cuts.size(), 60u);

    puff::Rng rng(77);
    int lostSome = 0;
    for (std::size_t c = 0; c < g_disk.cuts.size(); ++c) {
        const Cut& cut = g_disk.cuts[c];
        for (int variant = 0; variant < 5; ++variant) {
            SCOPED_TRACE("cut " + std::to_string(c) + " variant " + std::to_string(variant));
            TempDir after;
            if (variant == 0) {
                Cut synced = cut;
                for (auto& [n, st] : synced.files) st.pending.clear();
                materialize(synced, after.path(), nullptr);
            } else {
                materialize(cut, after.path(), variant == 1 ? nullptr : &rng);
            }
            ASSERT_EQ(puff::test::integrityCheck(after / "prefs.sqlite"), "ok");
            puff::Prefs::open(after.path());
            const int coins = GamePrefs::GetCoins();
            puff::Prefs::close();
            EXPECT_TRUE(puff::test::filesStartingWith(after.path(), "prefs.sqlite.corrupt-").empty());
            EXPECT_TRUE(cut.possible.contains(coins)) << coins << " was never saved (or fails its check)";
            EXPECT_GE(coins, cut.flushed) << "a flushed credit was lost";
            if (coins < *cut.possible.rbegin() - 40) ++lostSome;
        }
    }
    // The cuts with nothing unsynced kept must really lose the unflushed credits.
    EXPECT_GT(lostSome, 0);
}

}  // namespace
}  // namespace storage_test

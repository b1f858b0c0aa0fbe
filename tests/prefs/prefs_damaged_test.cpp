// A store file that is not a valid store is moved aside, untouched, with its journals, an
// error names it, and the game starts with an empty store. Unusable directories and files
// that are not damage are clear errors instead, and nothing is moved.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/data_dir.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/prefs_error.h"
#include "tests/prefs/test_files.h"

namespace puff {
namespace {

namespace fs = std::filesystem;
using test::RawDb;
using test::TempDir;

// The seed alone decides the bytes, so a test can build the same content a second time to compare
// with, and files made from different seeds can be told apart.
std::string randomBytes(std::size_t n, unsigned seed) {
    Rng gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen.next() & 0xff);
    return s;
}

// A sound store with enough rows to span several pages.
void writeBigStore(const fs::path& dir) {
    // The store has to be closed before a case damages its file, because in WAL mode saved rows
    // may still sit in the journal. It closes when p goes out of scope on return.
    auto p = Prefs::openFile(dir);
    // 400 values of 40 bytes are 16000 bytes before keys and overhead, more than three pages of
    // 4096 bytes. The case that overwrites bytes from offset 8200 needs a file that long.
    for (int i = 0; i < 400; ++i) p->setString("key" + std::to_string(i), std::string(40, 'v'));
    p->save();
}

// make gets the data directory and must leave a prefs.sqlite in it, since the test reads that file
// before opening the store. The journals are written by the test itself when withJournals is set.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& dir)> make;
    bool withJournals = false;
};

class PrefsDamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PrefsDamagedFile, IsMovedAsideUntouchedAndTheStoreStartsEmpty) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    GetParam().make(dir.path());
    if (GetParam().withJournals) {
        // Different seeds and sizes keep the journals distinct from the main file and from each
        // other, so a mix-up while moving them would show in the byte comparison.
        test::writeBytes(dir / "prefs.sqlite-wal", randomBytes(3000, 7));
        test::writeBytes(dir / "prefs.sqlite-shm", randomBytes(2000, 8));
    }
    // Both copies are taken before openFile, which moves the files away and puts a new store under
    // the old name.
    const std::string original = test::readBytes(file);
    const std::string wal = test::readBytes(dir / "prefs.sqlite-wal");

    // The capture must begin before the store is opened, because the error is logged during the
    // opening.
    log::Capture cap;
    {
        auto p = Prefs::openFile(dir.path());
        EXPECT_TRUE(p->keys().empty());
        p->setInt("coins", 3);
        ASSERT_TRUE(p->save());
    }

    // The moved journals share the prefix and differ only by the -wal or -shm at their end, so
    // they are filtered out to leave the main file.
    auto moved = test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
    std::vector<fs::path> mains;
    for (auto& m : moved) {
        const std::string n = m.string();
        if (!n.ends_with("-wal") && !n.ends_with("-shm")) mains.push_back(m);
    }
    // Exactly one is required here, as mains[0] is used from now on.
    ASSERT_EQ(mains.size(), 1u);
    EXPECT_EQ(test::readBytes(mains[0]), original);
    if (GetParam().withJournals) {
        EXPECT_EQ(test::readBytes(mains[0].string() + "-wal"), wal);
        EXPECT_TRUE(fs::exists(mains[0].string() + "-shm"));
    }

    bool named = false;
    // The level counts as well as the text: a warning with the same paths does not satisfy the
    // check.
    for (auto& l : cap.lines())
        if (l.level == log::Level::Error && l.text.find(file.string()) != std::string::npos &&
            l.text.find(mains[0].string()) != std::string::npos)
            named = true;
    EXPECT_TRUE(named) << "no error line names " << file << " and " << mains[0];

    // The replacement must be a sound database that keeps what was saved in it, and opening it
    // again must not count as damage.
    EXPECT_EQ(test::integrityCheck(file), "ok");
    auto again = Prefs::openFile(dir.path());
    EXPECT_EQ(again->getInt("coins"), 3);
}

// An empty file counts as damage here, although SQLite by itself would take it for a new database.
// The last two cases are sound SQLite files whose tables are not the store's, so they are refused
// for their schema and not for broken bytes.
const DamageCase kDamageCases[] = {
    {"Garbage", [](const fs::path& d) { test::writeBytes(d / "prefs.sqlite", randomBytes(4096, 1)); }},
    {"GarbageWithJournals", [](const fs::path& d) { test::writeBytes(d / "prefs.sqlite", randomBytes(8192, 2)); },
     true},
    {"Empty", [](const fs::path& d) { test::writeBytes(d / "prefs.sqlite", ""); }},
    {"TruncatedToHalf",
     [](const fs::path& d) {
         writeBigStore(d);
         // The header survives the cut, but it still describes a file twice as long.
         fs::resize_file(d / "prefs.sqlite", fs::file_size(d / "prefs.sqlite") / 2);
     }},
    {"TruncatedInsideTheHeader",
     [](const fs::path& d) {
         writeBigStore(d);
         // An SQLite header is 100 bytes, so only half of it is left.
         fs::resize_file(d / "prefs.sqlite", 50);
     }},
    {"OverwrittenPage",
     [](const fs::path& d) {
         writeBigStore(d);
         std::string bytes = test::readBytes(d / "prefs.sqlite");
         const std::string junk = randomBytes(3000, 3);
         // The junk covers bytes 8200 to 11199. With 4096-byte pages that lies inside the third
         // page, so the header page stays intact and the file keeps its length; only reading
         // further than the header can reveal the damage.
         bytes.replace(4096 * 2 + 8, junk.size(), junk);
         test::writeBytes(d / "prefs.sqlite", bytes);
     }},
    {"WrongColumns", [](const fs::path& d) { RawDb(d / "prefs.sqlite", true).exec("CREATE TABLE prefs(k, v)"); }},
    {"NoPrefsTable",
     [](const fs::path& d) { RawDb(d / "prefs.sqlite", true).exec("CREATE TABLE scores(name TEXT, points INTEGER)"); }},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PrefsDamagedFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsDamagedFileAgain, ASecondDamagedFileNeverReplacesTheFirstOneMovedAside) {
    TempDir dir;
    test::writeBytes(dir / "prefs.sqlite", randomBytes(4096, 4));
    // Opening moves the first damaged file away and creates a new store; reset closes that store
    // so the next line can overwrite it with other junk.
    Prefs::openFile(dir.path()).reset();
    test::writeBytes(dir / "prefs.sqlite", randomBytes(4096, 5));
    Prefs::openFile(dir.path()).reset();
    auto moved = test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
    ASSERT_EQ(moved.size(), 2u);
    // A set makes the order of the two files irrelevant, and it would shrink to one element if
    // both held the same bytes.
    std::set<std::string> contents{test::readBytes(moved[0]), test::readBytes(moved[1])};
    EXPECT_EQ(contents, (std::set<std::string>{randomBytes(4096, 4), randomBytes(4096, 5)}));
}

// A journal without its database must not be replayed into the new store.
TEST(PrefsDamagedFileAgain, JournalWithoutItsDatabaseIsMovedAwayFirst) {
    TempDir dir;
    test::writeBytes(dir / "prefs.sqlite-wal", randomBytes(5000, 6));
    log::Capture cap;
    auto p = Prefs::openFile(dir.path());
    EXPECT_TRUE(p->keys().empty());
    EXPECT_EQ(test::filesStartingWith(dir.path(), "prefs.sqlite-wal.orphan-").size(), 1u);
    EXPECT_TRUE(cap.contains("prefs.sqlite-wal", log::Level::Warning));
}

TEST(PrefsUnusable, DirectoryThatCannotBeCreatedIsOneClearError) {
    TempDir dir;
    test::writeBytes(dir / "plain-file", "x");
    // The parent is a regular file, so creating a directory below it fails whatever the user's
    // rights, even for root.
    const fs::path wanted = dir / "plain-file" / "puffshot";
    try {
        (void)Prefs::openFile(wanted);
        FAIL() << "expected PrefsError";
    } catch (const PrefsError& e) {
        const std::string msg = e.what();
        EXPECT_NE(msg.find("cannot create data directory"), std::string::npos) << msg;
        EXPECT_NE(msg.find(wanted.string()), std::string::npos) << msg;
        EXPECT_EQ(msg.find('\n'), std::string::npos);
    }
}

TEST(PrefsUnusable, DirectoryThatCannotBeWrittenIsOneClearError) {
    // Even root cannot create files in /proc.
    const fs::path proc = "/proc/self";
    if (!fs::is_directory(proc)) GTEST_SKIP() << "no /proc here";
    try {
        // The directory exists already, so the failure comes from the check for writing and not
        // from creating it.
        prepareDataDir(proc);
        FAIL() << "expected PrefsError";
    } catch (const PrefsError& e) {
        EXPECT_NE(std::string(e.what()).find("is not writable"), std::string::npos) << e.what();
    }
}

TEST(PrefsUnusable, StoreNameTakenByADirectoryIsAnErrorAndNothingIsMoved) {
    TempDir dir;
    fs::create_directory(dir / "prefs.sqlite");
    EXPECT_THROW(static_cast<void>(Prefs::openFile(dir.path())), PrefsError);
    EXPECT_TRUE(fs::is_directory(dir / "prefs.sqlite"));
    EXPECT_TRUE(test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
}

TEST(PrefsUnusable, StoreLockedByAnotherProgramIsAnErrorNotDamage) {
    TempDir dir;
    // Creates a sound store and closes it, so the later failure can only come from the lock.
    Prefs::openFile(dir.path()).reset();
    RawDb other(dir / "prefs.sqlite");
    // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read; the exclusive locking
    // mode shuts them out too.
    other.exec("PRAGMA locking_mode=EXCLUSIVE");
    other.exec("BEGIN EXCLUSIVE");
    try {
        (void)Prefs::openFile(dir.path());
        FAIL() << "expected PrefsError";
    } catch (const PrefsError& e) {
        EXPECT_NE(std::string(e.what()).find("in use"), std::string::npos) << e.what();
    }
    other.exec("COMMIT");
    EXPECT_TRUE(test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
}

TEST(PrefsDataDir, FlagThenXdgDataHomeThenHome) {
    EXPECT_EQ(resolveDataDir("/given", "/xdg", "/home/u"), fs::path("/given"));
    EXPECT_EQ(resolveDataDir("", "/xdg", "/home/u"), fs::path("/xdg/puffshot"));
    // A relative XDG_DATA_HOME is ignored, and an empty one counts as unset; both fall through to
    // HOME. With no source left the call throws.
    EXPECT_EQ(resolveDataDir("", "relative/xdg", "/home/u"), fs::path("/home/u/.local/share/puffshot"));
    EXPECT_EQ(resolveDataDir("", "", "/home/u"), fs::path("/home/u/.local/share/puffshot"));
    EXPECT_EQ(resolveDataDir("", nullptr, "/home/u"), fs::path("/home/u/.local/share/puffshot"));
    EXPECT_THROW(resolveDataDir("", nullptr, nullptr), PrefsError);
}

TEST(PrefsDataDir, MissingDirectoriesAreCreated) {
    TempDir dir;
    // Three levels are missing here, so creating only the last one would not be enough.
    auto p = Prefs::openFile(dir / "a/b/puffshot");
    EXPECT_TRUE(fs::exists(dir / "a/b/puffshot/prefs.sqlite"));
}

}  // namespace
}  // namespace puff

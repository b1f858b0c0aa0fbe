// Typed entries of the preference store, in memory and through a real file.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "tests/prefs/test_files.h"

namespace puff {
namespace {

using test::RawDb;
using test::TempDir;

TEST(PrefsEntries, AbsentAndMismatchedReadsGiveTheTypesAbsentValue) {
    auto p = Prefs::inMemory();
    EXPECT_EQ(p->getInt("none"), 0);
    EXPECT_EQ(p->getFloat("none"), 0.0f);
    EXPECT_EQ(p->getString("none"), "");
    // The value getters cannot tell an absent key from a stored 0 or empty string; hasKey and
    // typeOf can.
    EXPECT_FALSE(p->hasKey("none"));
    EXPECT_FALSE(p->typeOf("none").has_value());

    p->setInt("i", 42);
    p->setFloat("f", 2.5f);
    // The text is a valid number on purpose: getInt must still give 0 for it, not 17.
    p->setString("s", "17");
    EXPECT_EQ(p->getInt("i"), 42);
    EXPECT_EQ(p->getFloat("f"), 2.5f);
    EXPECT_EQ(p->getString("s"), "17");
    // A read under another type never converts.
    EXPECT_EQ(p->getFloat("i"), 0.0f);
    EXPECT_EQ(p->getString("i"), "");
    EXPECT_EQ(p->getInt("f"), 0);
    EXPECT_EQ(p->getInt("s"), 0);
    EXPECT_EQ(p->typeOf("f"), PrefType::Float);
}

TEST(PrefsEntries, SettingUnderAnotherTypeReplacesAndDeletesRemoveOneOrAll) {
    auto p = Prefs::inMemory();
    p->setInt("k", 5);
    // A key holds one entry whatever its type, so the string displaces the integer and getInt
    // falls back to 0.
    p->setString("k", "five");
    EXPECT_EQ(p->typeOf("k"), PrefType::String);
    EXPECT_EQ(p->getInt("k"), 0);
    EXPECT_EQ(p->getString("k"), "five");

    p->setInt("other", 1);
    p->deleteKey("k");
    // Deleting an unknown key does nothing and leaves the other entries alone.
    p->deleteKey("never-there");
    EXPECT_FALSE(p->hasKey("k"));
    EXPECT_EQ(p->keys(), std::vector<std::string>{"other"});
    p->deleteAll();
    EXPECT_TRUE(p->keys().empty());
}

TEST(PrefsFileStore, EveryKindOfValueSurvivesCloseAndReopen) {
    TempDir dir;
    // The length is passed explicitly, since building from the literal alone would stop at the NUL
    // and keep just "a".
    const std::string withNul("a\0b", 3);
    {
        auto p = Prefs::openFile(dir.path());
        p->setInt("max", INT_MAX);
        p->setInt("min", INT_MIN);
        // One third has no exact binary form, so equality after reopening shows that no digits
        // were lost, as a detour through short decimal text could do.
        p->setFloat("third", 1.0f / 3.0f);
        p->setFloat("denormal", std::numeric_limits<float>::denorm_min());
        p->setFloat("negzero", -0.0f);
        p->setFloat("inf", -std::numeric_limits<float>::infinity());
        // SQLite turns a NaN bound as a real into NULL, which the NOT NULL value column refuses,
        // so this entry needs its own treatment to survive a save.
        p->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        p->setString("empty", "");
        p->setString("utf8", "Ünïcødé ✓");
        p->setString("nul", withNul);
        p->setString("gone", "x");
        ASSERT_TRUE(p->save());
        // The key is deleted after a first save, so the second save has to remove a row that is
        // already stored, not merely drop a pending change.
        p->deleteKey("gone");
        ASSERT_TRUE(p->save());
    }
    auto p = Prefs::openFile(dir.path());
    EXPECT_EQ(p->getInt("max"), INT_MAX);
    EXPECT_EQ(p->getInt("min"), INT_MIN);
    EXPECT_EQ(p->getFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(p->getFloat("denormal"), std::numeric_limits<float>::denorm_min());
    // -0.0f == 0.0f is true, so only the sign bit shows that the sign survived. NaN likewise
    // differs from itself and needs isnan.
    EXPECT_TRUE(std::signbit(p->getFloat("negzero")));
    EXPECT_EQ(p->getFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(p->getFloat("nan")));
    EXPECT_TRUE(p->hasKey("empty"));
    EXPECT_EQ(p->getString("utf8"), "Ünïcødé ✓");
    EXPECT_EQ(p->getString("nul"), withNul);
    EXPECT_FALSE(p->hasKey("gone"));
    // Eleven keys were set and one deleted, which leaves ten.
    EXPECT_EQ(p->keys().size(), 10u);
}

TEST(PrefsFileStore, FileHasTheDocumentedSchemaWalJournalAndTypedRows) {
    TempDir dir;
    {
        auto p = Prefs::openFile(dir.path());
        EXPECT_EQ(p->filePath(), dir / "prefs.sqlite");
        p->setInt("coins", 125);
        p->setFloat("f", 1.5f);
        p->setString("s", "text");
        ASSERT_TRUE(p->save());
        // While the store is open, another reader sees the committed rows.
        RawDb raw(dir / "prefs.sqlite");
        EXPECT_EQ(raw.one("PRAGMA journal_mode"), "wal");
        // SQLite keeps the text of the CREATE statement, so this comparison fails even on a change
        // of spacing. Changing the schema means changing this string too.
        EXPECT_EQ(raw.one("SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
                  "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL CHECK (type IN "
                  "('int','float','string')), value NOT NULL)");
        // The value column has no declared type, so SQLite keeps each value in the storage class
        // it was written with. typeof shows that class independently of the type column.
        auto rows = raw.rows("SELECT key, type, typeof(value), value FROM prefs ORDER BY key");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"coins", "int", "integer", "125"}));
        EXPECT_EQ(rows[1], (std::vector<std::string>{"f", "float", "real", "1.5"}));
        EXPECT_EQ(rows[2], (std::vector<std::string>{"s", "string", "text", "text"}));
    }
}

TEST(PrefsFileStore, SaveWritesOnlyWhenSomethingChanged) {
    TempDir dir;
    auto p = Prefs::openFile(dir.path());
    // With nothing pending, save still reports success but makes no commit.
    EXPECT_TRUE(p->save());
    EXPECT_EQ(p->commitCount(), 0u);
    p->setInt("a", 1);
    EXPECT_TRUE(p->hasUnsavedChanges());
    p->save();
    EXPECT_EQ(p->commitCount(), 1u);
    p->setInt("a", 1);  // same value
    p->deleteKey("absent");
    EXPECT_FALSE(p->hasUnsavedChanges());
    p->save();
    EXPECT_EQ(p->commitCount(), 1u);
    // The type is part of the comparison, so 1 and 1.0f differ and the count goes from 1 to 2.
    p->setFloat("a", 1.0f);  // same number, another type: a change
    p->save();
    EXPECT_EQ(p->commitCount(), 2u);
}

TEST(PrefsFileStore, DeleteAllThenNewEntriesLeaveOnlyTheNewOnesOnDisk) {
    TempDir dir;
    {
        auto p = Prefs::openFile(dir.path());
        for (int i = 0; i < 20; ++i) p->setInt("k" + std::to_string(i), i);
        p->save();
        // The clearing and the new entry go out in the same save, so the old rows must be removed
        // without taking "fresh" with them.
        p->deleteAll();
        p->setString("fresh", "yes");
        p->save();
    }
    auto p = Prefs::openFile(dir.path());
    EXPECT_EQ(p->keys(), std::vector<std::string>{"fresh"});
}

// A save is one transaction: when it fails nothing of it reaches the file, the changes
// stay pending, and the next save writes all of them.
TEST(PrefsFileStore, FailedSaveWritesNothingAndIsRetriedWhole) {
    TempDir dir;
    auto p = Prefs::openFile(dir.path());
    RawDb raw(dir / "prefs.sqlite");
    // The trigger belongs to the database, so it also fires for the store's own connection.
    // RAISE(ABORT) undoes just the failing statement and leaves the transaction open; if "a" went
    // in before "b", it disappears only when the whole transaction is rolled back.
    raw.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' "
        "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    p->setInt("a", 1);
    p->setInt("b", 2);
    {
        log::Capture cap;
        EXPECT_FALSE(p->save());
        EXPECT_TRUE(cap.contains("prefs.sqlite", log::Level::Error));
        EXPECT_TRUE(cap.contains("disk says no", log::Level::Error));
    }
    // Counted through the second connection, which sees committed rows only.
    EXPECT_EQ(raw.one("SELECT count(*) FROM prefs"), "0");
    EXPECT_TRUE(p->hasUnsavedChanges());

    raw.exec("DROP TRIGGER refuse");
    EXPECT_TRUE(p->save());
    // Both entries must arrive, not just the one that was refused.
    EXPECT_EQ(raw.one("SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
              "a=1,b=2");
}

// Rows another tool wrote with a value that does not fit their type are skipped, not
// guessed at, and stay in the file until the game writes that key again.
TEST(PrefsFileStore, RowsWithValuesOfTheWrongKindAreIgnoredWithAWarning) {
    TempDir dir;
    // Opening and closing once creates the prefs table that the raw insert needs.
    Prefs::openFile(dir.path()).reset();
    {
        RawDb raw(dir / "prefs.sqlite");
        // 4294967296 is 2 to the power 32, too large for an int, and its low 32 bits are zero, so
        // plain truncation would quietly give 0. The other misfits are text under int and a blob
        // under string.
        raw.exec(
            "INSERT INTO prefs VALUES ('good', 'int', 7), ('text-int', 'int', 'seven'), "
            "('huge', 'int', 4294967296), ('blob', 'string', x'00ff'), ('wide', 'float', 1e300)");
    }
    log::Capture cap;
    auto p = Prefs::openFile(dir.path());
    EXPECT_EQ(p->getInt("good"), 7);
    EXPECT_FALSE(p->hasKey("text-int"));
    EXPECT_FALSE(p->hasKey("huge"));
    EXPECT_FALSE(p->hasKey("blob"));
    // This row is not skipped: it holds a real as its type demands, and a number beyond the float
    // range reads as infinity.
    EXPECT_EQ(p->getFloat("wide"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(cap.contains("\"text-int\"", log::Level::Warning));
    EXPECT_TRUE(cap.contains("\"huge\"", log::Level::Warning));
    EXPECT_TRUE(cap.contains("\"blob\"", log::Level::Warning));
    p->setInt("good", 8);
    p->save();
    p.reset();
    // Saving "good" replaces its row, and the three skipped rows and "wide" remain, so there are
    // still five.
    EXPECT_EQ(RawDb(dir / "prefs.sqlite").one("SELECT count(*) FROM prefs"), "5");
}

}  // namespace
}  // namespace puff

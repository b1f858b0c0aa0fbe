// The tamper check: what a write stores, and which hand edits make a read fall back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "tests/storage/storage_fixture.h"

namespace storage_test {
namespace {

using XPrefs = StorageTest;

// The digest is taken over bytes, not characters. Lower case matters because the stored check is
// compared letter for letter, as the CheckUpperCased edit shows.
TEST_F(XPrefs, Md5IsLowerCaseHexOfTheBytes) {
    EXPECT_EQ(xPrefs::Md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(xPrefs::Md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(xPrefs::Md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(xPrefs::Md5("\xc3\xbc"), "c03410a5204b21cd8229ff754688d743");  // "ü" as UTF-8
}

// A write leaves three entries: the value under its key, the check and the salt index. If salt 1
// is drawn for coins, the check is the MD5 of "int_TestPrivateKey000020_SaltOne1_-10". A bool goes
// through as an int, so flag has the type "int" and the text "1".
TEST_F(XPrefs, WriteStoresTheValueItsCheckAndTheSaltIndex) {
    xPrefs::SetInt("coins", -10);
    xPrefs::SetFloat("speed", 1.5f);
    xPrefs::SetString("name", "Ann");
    xPrefs::SetBool("flag", true);
    struct Expect {
        const char* key;
        const char* type;
        const char* text;
    };
    for (auto e : {Expect{"coins", "int", "-10"}, Expect{"speed", "float", "1500"}, Expect{"name", "string", "Ann"},
                   Expect{"flag", "int", "1"}}) {
        SCOPED_TRACE(e.key);
        const int index = store().getInt(std::string(e.key) + "_used_key");
        // These must stop the test, since checkOf uses the index to pick one of five salts and a
        // value outside 0 to 4 would read past the list.
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 4);
        EXPECT_EQ(store().typeOf(std::string(e.key) + "_encryption_check"), puff::PrefType::String);
        EXPECT_EQ(store().getString(std::string(e.key) + "_encryption_check"), checkOf(e.type, index, e.text));
    }
    EXPECT_EQ(store().typeOf("coins"), puff::PrefType::Int);
    EXPECT_EQ(store().typeOf("speed"), puff::PrefType::Float);
    EXPECT_EQ(store().typeOf("name"), puff::PrefType::String);
    EXPECT_EQ(store().getInt("flag"), 1);
}

TEST_F(XPrefs, EveryWriteDrawsASaltAnewAndEveryOneVerifies) {
    std::set<int> used;
    // SetUp seeds the generator, so the 200 draws are the same on each run. The read passes 7 as
    // the default, which cannot be mistaken for the stored 250.
    for (int i = 0; i < 200; ++i) {
        xPrefs::SetInt("k", 250);
        used.insert(store().getInt("k_used_key"));
        ASSERT_EQ(xPrefs::GetInt("k", 7), 250);
        ASSERT_EQ(store().getString("k_encryption_check").size(), 32u);
    }
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4}));
}

struct Tamper {
    const char* name;
    std::function<void(puff::Prefs&)> edit;
    int expected;
};

// TestWithParam would bring in a second ::testing::Test base next to the one in StorageTest, so
// only the parameter interface is added.
class XPrefsTamper : public StorageTest, public ::testing::WithParamInterface<Tamper> {};

TEST_P(XPrefsTamper, ReadGivesTheDefaultOnceTheSetIsEdited) {
    xPrefs::SetInt("k", 250);
    GetParam().edit(store());
    EXPECT_EQ(xPrefs::GetInt("k", 7), GetParam().expected);
}

// Moves the index relative to the one drawn, which varies. A shift of 1 to 4 modulo 5 stays in
// range but never lands on the same salt: index 3 shifted by 4 becomes 2.
auto otherIndex(int shift) {
    return [shift](puff::Prefs& p) { p.setInt("k_used_key", (p.getInt("k_used_key") + shift) % 5); };
}

// Every edit but Untouched expects 7, the default the test passes. The rewritten types keep the
// number 250, so the stored type has to match as well as the text. Indexes 5, -1 and the largest
// int lie outside the five salts and must give the default, not an access past the list.
const Tamper kTampers[] = {
    {"Untouched", [](puff::Prefs&) {}, 250},
    {"ValueEdited", [](puff::Prefs& p) { p.setInt("k", 9999); }, 7},
    {"ValueRewrittenAsFloat", [](puff::Prefs& p) { p.setFloat("k", 250.0f); }, 7},
    {"ValueRewrittenAsString", [](puff::Prefs& p) { p.setString("k", "250"); }, 7},
    {"ValueDeleted", [](puff::Prefs& p) { p.deleteKey("k"); }, 7},
    {"CheckDeleted", [](puff::Prefs& p) { p.deleteKey("k_encryption_check"); }, 7},
    {"CheckUpperCased",
     [](puff::Prefs& p) {
         std::string c = p.getString("k_encryption_check");
         for (auto& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
         p.setString("k_encryption_check", c);
     },
     7},
    {"CheckOfAnotherValue", [](puff::Prefs& p) { p.setString("k_encryption_check", xPrefs::Md5("int_whatever_9999")); },
     7},
    {"CheckStoredAsInt", [](puff::Prefs& p) { p.setInt("k_encryption_check", 0); }, 7},
    {"IndexShiftedBy1", otherIndex(1), 7},
    {"IndexShiftedBy2", otherIndex(2), 7},
    {"IndexShiftedBy3", otherIndex(3), 7},
    {"IndexShiftedBy4", otherIndex(4), 7},
    {"IndexFive", [](puff::Prefs& p) { p.setInt("k_used_key", 5); }, 7},
    {"IndexMinusOne", [](puff::Prefs& p) { p.setInt("k_used_key", -1); }, 7},
    {"IndexHuge", [](puff::Prefs& p) { p.setInt("k_used_key", std::numeric_limits<int>::max()); }, 7},
};

INSTANTIATE_TEST_SUITE_P(Edits, XPrefsTamper, ::testing::ValuesIn(kTampers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XPrefs, IndexStoredUnderAnotherTypeReadsAsSaltZero) {
    // The string is not taken as an int, so salt 0 is used. With 3 drawn, the check made with salt
    // 3 no longer matches and the read gives 7; with 0 drawn it still matches.
    for (int i = 0; i < 20; ++i) {
        xPrefs::SetInt("k", 250);
        const int drawn = store().getInt("k_used_key");
        store().setString("k_used_key", std::to_string(drawn));
        EXPECT_EQ(xPrefs::GetInt("k", 7), drawn == 0 ? 250 : 7);
    }
}

TEST_F(XPrefs, KeyNeverWrittenThroughTheLayerReadsAsTheDefault) {
    store().setInt("plain", 5);
    store().setString("plain_encryption_check", "");
    EXPECT_EQ(xPrefs::GetInt("plain", 3), 3);
    EXPECT_EQ(xPrefs::GetInt("absent"), 0);
    EXPECT_EQ(xPrefs::GetString("absent", "d"), "d");
}

// The type is part of the check text, so "1" stored as a string does not pass as the int 1,
// although both have the text "1".
TEST_F(XPrefs, ValueReadUnderAnotherTypeGivesTheDefault) {
    xPrefs::SetInt("i", 1);
    xPrefs::SetString("s", "1");
    xPrefs::SetFloat("f", 1.0f);
    EXPECT_EQ(xPrefs::GetFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(xPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(xPrefs::GetInt("s", 4), 4);
    EXPECT_EQ(xPrefs::GetInt("f", 4), 4);
    EXPECT_EQ(xPrefs::GetString("f", "d"), "d");
}

TEST_F(XPrefs, FloatCheckCoversWholeThousandthsOnly) {
    xPrefs::SetFloat("f", 1.5f);
    EXPECT_EQ(store().getString("f_encryption_check"), checkOf("float", store().getInt("f_used_key"), "1500"));

    // 1500.9 thousandths floor to 1500, so the old check still matches and the read returns the
    // edited value itself, not 1.5.
    store().setFloat("f", 1.5f + 0.0009f);  // less than a thousandth above: same text
    EXPECT_EQ(xPrefs::GetFloat("f", -1.0f), 1.5f + 0.0009f);
    store().setFloat("f", 1.5f + 0.001f);  // a whole thousandth more
    EXPECT_EQ(xPrefs::GetFloat("f", -1.0f), -1.0f);
}

TEST_F(XPrefs, FloatTextIsTheFloorOfTheThousandths) {
    struct Case {
        float value;
        const char* text;
    };
    // Floor, not truncation: -0.0005 is -0.5 thousandths and becomes -1. 1e30f times 1000 is
    // written out in full, beyond both float precision and 64-bit integers.
    const float inf = std::numeric_limits<float>::infinity();
    for (auto c : {Case{1.5f, "1500"}, Case{-0.0005f, "-1"}, Case{0.0f, "0"}, Case{-0.0f, "0"}, Case{0.001f, "1"},
                   Case{0.0009999f, "0"}, Case{-2.25f, "-2250"}, Case{16777216.0f, "16777216000"},
                   Case{1e30f, "1000000015047466219876688855040000"}, Case{inf, "inf"}, Case{-inf, "-inf"},
                   Case{std::numeric_limits<float>::quiet_NaN(), "nan"}}) {
        EXPECT_EQ(xPrefs::FloatText(c.value), c.text) << c.value;
    }
    // Values without a whole number of thousandths still round-trip through the check.
    xPrefs::SetFloat("n", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(xPrefs::GetFloat("n", 1.0f)));
    xPrefs::SetFloat("big", std::numeric_limits<float>::max());
    EXPECT_EQ(xPrefs::GetFloat("big", 1.0f), std::numeric_limits<float>::max());
}

TEST_F(XPrefs, BoolsAreIntsOneAndZero) {
    xPrefs::SetBool("b", true);
    EXPECT_TRUE(xPrefs::GetBool("b"));
    xPrefs::SetBool("z", false);
    EXPECT_EQ(store().getInt("z"), 0);
    EXPECT_FALSE(xPrefs::GetBool("z", true));

    // The check was made for 1, so the hand-written 2 fails it. GetInt would give its default
    // here; GetBool gives false and keeps its default for an absent key.
    store().setInt("b", 2);
    EXPECT_FALSE(xPrefs::GetBool("b"));
    EXPECT_FALSE(xPrefs::GetBool("b", true));  // present but failing: false, not the default
    xPrefs::DeleteKey("b");
    EXPECT_FALSE(store().hasKey("b") || store().hasKey("b_encryption_check") || store().hasKey("b_used_key"));
    EXPECT_TRUE(xPrefs::GetBool("b", true));
    EXPECT_FALSE(xPrefs::HasKey("b"));
}

TEST_F(XPrefs, EmptyStringIsAValueNotAnAbsence) {
    xPrefs::SetString("s", "");
    EXPECT_EQ(xPrefs::GetString("s", "default"), "");
    // The check text ends right after the last underscore, so an empty value still has a check of
    // its own.
    EXPECT_EQ(store().getString("s_encryption_check"), checkOf("string", store().getInt("s_used_key"), ""));
    store().setString("s", " ");
    EXPECT_EQ(xPrefs::GetString("s", "default"), "default");
}

TEST_F(XPrefs, OtherSaltsMakeEveryStoredValueReadAsItsDefault) {
    xPrefs::SetInt("k", 250);
    auto other = testSalts();
    other.privateKey[0] = 'X';
    xPrefs::UseSalts(other);
    EXPECT_EQ(xPrefs::GetInt("k", 7), 7);
    // A failed read leaves the stored entries as they were, so the value is back once the right
    // salts are.
    xPrefs::UseSalts(testSalts());
    EXPECT_EQ(xPrefs::GetInt("k", 7), 250);
}

}  // namespace
}  // namespace storage_test

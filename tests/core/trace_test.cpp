// The play trace: the line format (stamps, field order and types, string escaping), the
// no-op while closed, and appending to an existing file, a line at a time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/trace.h"

namespace puff {
namespace {

namespace fs = std::filesystem;

// Compares the trace formatter with literal JSON lines, then uses that same formatter to predict
// what the file writer must leave on disk. The format tests pass every stamp in as an argument,
// while the file tests take theirs from Time, which moves as the engine runs frames. The open file
// and the level belong to Trace itself rather than to an object, so the fixture has to put both
// back after each test.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class TraceFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the X characters in place, so it needs a writable buffer, and
        // afterwards tmpl holds the name of the folder really made.
        std::string tmpl = (fs::temp_directory_path() / "puff-trace-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // Only a name at this point: nothing creates the file until a test opens the trace or
        // writes it.
        file = dir / "t.jsonl";
    }
    void TearDown() override {
        // Runs even when an ASSERT ended the test early, so a trace left open cannot leak into the
        // next test.
        Trace::close();
        Trace::setLevel(0);
        // With an error code, a failed removal is ignored instead of throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir, file;
};

TEST(TraceFormat, StampsComeFirstThenTheFieldsInTheOrderGivenTypedAsSent) {
    // The time is rounded to three decimals, 13.5166666 to 13.517, and trailing zeros are dropped,
    // so 0 prints as 0.
    EXPECT_EQ(Trace::format(812, 13.5166666, 3, "levelStart", {}),
              R"({"frame":812,"time":13.517,"level":3,"event":"levelStart"})");
    EXPECT_EQ(Trace::format(0, 0, 0, "x", {}), R"({"frame":0,"time":0,"level":0,"event":"x"})");

    const std::string name = "Walker";
    EXPECT_EQ(Trace::format(5, 1.25, 1, "enemyKilled", {{"enemy", name}, {"coins", 5}, {"part", "Head"}}),
              R"({"frame":5,"time":1.25,"level":1,"event":"enemyKilled","enemy":"Walker","coins":5,"part":"Head"})");

    struct Case {
        Trace::Field field;
        const char* json;
    };
    const std::string owned = "owned";  // a field views its string: it must outlive the field
    // 9000000000 does not fit in 32 bits, and the unsigned char must print as a number, not a
    // character. NaN and infinity have no JSON form and become null, while a null char pointer
    // becomes an empty string.
    const Case cases[] = {
        {{"v", 7}, "7"},
        {{"v", -42}, "-42"},
        {{"v", 9000000000LL}, "9000000000"},
        {{"v", static_cast<unsigned char>(200)}, "200"},
        {{"v", 3.5f}, "3.5"},
        {{"v", 0.1f}, "0.1"},  // a float as the float it is, not as its widened double
        {{"v", 180.0f}, "180"},
        {{"v", 0.1}, "0.1"},
        {{"v", -2.75}, "-2.75"},
        {{"v", std::numeric_limits<float>::quiet_NaN()}, "null"},
        {{"v", std::numeric_limits<double>::infinity()}, "null"},
        {{"v", true}, "true"},
        {{"v", false}, "false"},
        {{"v", "text"}, R"("text")"},
        {{"v", owned}, R"("owned")"},
        {{"v", std::string_view("viewed")}, R"("viewed")"},
        {{"v", static_cast<const char*>(nullptr)}, R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Trace::format(1, 0, 1, "e", {c.field}),
                  std::string(R"({"frame":1,"time":0,"level":1,"event":"e","v":)") + c.json + "}");
    }
}

TEST(TraceFormat, StringsAreEscapedAndAlwaysValidUtf8) {
    struct Case {
        // A std::string, because one input holds a NUL byte; its explicit length of 9 counts that
        // byte and the two control bytes at the end.
        std::string in;
        const char* json;
    };
    // Each byte that is not part of valid UTF-8 becomes its own U+FFFD (EF BF BD): the cut
    // sequence E2 82 gives two, the surrogate ED A0 80 gives three.
    const Case cases[] = {
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash", R"("back\\slash")"},
        {"two\nlines\r\tand\b\f", R"("two\nlines\r\tand\b\f")"},
        {std::string("nul\0ctl\x01\x1f", 9), R"("nul\u0000ctl\u0001\u001f")"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x89",
         "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\x89\""},     // kept as written
        {"bad\xFFtail", "\"bad\xEF\xBF\xBDtail\""},            // a stray byte
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},    // a sequence cut short
        {"over\xC0\xAF", "\"over\xEF\xBF\xBD\xEF\xBF\xBD\""},  // overlong
        {"surrogate\xED\xA0\x80", "\"surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Trace::format(1, 0, 1, "e", {{"s", c.in}}),
                  std::string(R"({"frame":1,"time":0,"level":1,"event":"e","s":)") + c.json + "}");
    }
    // Event names and keys go through the same escaping.
    EXPECT_EQ(Trace::format(1, 0, 1, "a\"b", {{"k\n", 1}}), R"({"frame":1,"time":0,"level":1,"event":"a\"b","k\n":1})");
}

TEST_F(TraceFile, ClosedEveryCallIsANoOpThatEvaluatesNothing) {
    ASSERT_FALSE(Trace::on());
    int evaluated = 0;
    // Counts its own calls, which shows whether the macro evaluated its field list.
    const auto cost = [&] {
        ++evaluated;
        return 1;
    };
    PUFF_TRACE("throw", {"skin", cost()});
    PUFF_TRACE("levelWon");
    // A plain function call evaluates its arguments in any case, so cost() is passed only through
    // the macro.
    Trace::write("hit", {{"part", "Head"}});
    EXPECT_EQ(evaluated, 0);
    EXPECT_FALSE(fs::exists(file));

    // Open, the fields are evaluated once per event; closed again, not at all.
    std::string error;
    ASSERT_TRUE(Trace::open(file.string(), error)) << error;
    PUFF_TRACE("throw", {"skin", cost()});
    Trace::close();
    PUFF_TRACE("throw", {"skin", cost()});
    EXPECT_EQ(evaluated, 1);
    // No frame runs between the event and this check, so reading Time now gives the same stamps.
    // Comparing the whole file also shows that the closed calls added no line.
    EXPECT_EQ(readFile(file), Trace::format(Time::frameCount(), Time::time(), 0, "throw", {{"skin", 1}}) + "\n");
}

TEST_F(TraceFile, AppendsStampedLinesToAnExistingFileEachOnDiskAtOnce) {
    // An earlier run that was killed in the middle of a line.
    { std::ofstream(file, std::ios::binary) << "{\"frame\":1,\"event\":\"old\"}\n{\"frame\":2,\"ev"; }
    std::string error;
    ASSERT_TRUE(Trace::open(file.string(), error)) << error;
    EXPECT_TRUE(Trace::on());
    EXPECT_EQ(Trace::path(), file.string());

    Engine engine;
    // Moves the frame count and the clock off zero, so a stamp that was never filled in would
    // show.
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);
    Trace::setLevel(2);
    const long frame = Time::frameCount();
    const double time = Time::time();
    ASSERT_GT(frame, 0);
    PUFF_TRACE("arenaReached", {"arena", 0});
    // Flushed: the line is in the file while the trace is still open.
    const std::string first = Trace::format(frame, time, 2, "arenaReached", {{"arena", 0}});
    // Opening ended the half-written line with a newline, so the fragment stays but the new event
    // starts on a line of its own.
    EXPECT_EQ(readFile(file), "{\"frame\":1,\"event\":\"old\"}\n{\"frame\":2,\"ev\n" + first + "\n");

    engine.frame(1.0 / 60.0);
    PUFF_TRACE("playerHit", {"health", 180.0f});
    Trace::close();
    // Exactly one frame has run since the first event, hence frame + 1.
    const std::string second = Trace::format(frame + 1, Time::time(), 2, "playerHit", {{"health", 180.0f}});
    EXPECT_EQ(readFile(file), "{\"frame\":1,\"event\":\"old\"}\n{\"frame\":2,\"ev\n" + first + "\n" + second + "\n");

    // A second run appends after the first.
    ASSERT_TRUE(Trace::open(file.string(), error)) << error;
    PUFF_TRACE("levelStart");
    Trace::close();
    const std::string all = readFile(file);
    // Starting the search at size - 2 skips the final newline: in "a\nb\n" it finds index 1, and
    // the text from index 2 is the last line, "b\n". The level is still 2, so closing and
    // reopening keep it.
    EXPECT_EQ(all.substr(all.rfind('\n', all.size() - 2) + 1),
              Trace::format(frame + 1, Time::time(), 2, "levelStart", {}) + "\n");
}

TEST_F(TraceFile, AFileThatCannotBeOpenedIsOneLineNamingIt) {
    std::string error;
    // The parent folder does not exist, so the file cannot be created either.
    const std::string missing = (dir / "no-such-folder" / "t.jsonl").string();
    EXPECT_FALSE(Trace::open(missing, error));
    EXPECT_FALSE(Trace::on());
    EXPECT_NE(error.find(missing), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_FALSE(Trace::open("", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace puff

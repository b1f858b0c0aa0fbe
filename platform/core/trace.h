// The play trace: one JSON object a line for what happens in play, appended to the file
// given with --trace and flushed line by line, so a crash or a kill loses nothing already
// written. Every line starts with the frame, the game time, the level as the player sees it
// (from 1) and the event's name, then the event's own fields in the order given:
//   {"frame":812,"time":13.517,"level":1,"event":"hit","enemy":"Walker","part":"Head"}
// Game code reports an event in one line where the thing happens:
//   PUFF_TRACE("enemyKilled", {"enemy", kind}, {"coins", MoneyPrice});
// While no trace is open the macro is one bool test: the fields are not even evaluated.
#pragma once
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

namespace puff {

class Trace {
public:
    // One field of an event, typed as sent: an integer, a float, a bool or a string. Strings
    // are viewed, not copied: they live until the line is written.
    class Field {
    public:
        enum class Kind { Int, Float, Double, Bool, String };

        template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>) Field(std::string_view key, T value)
            : key_(key), kind_(Kind::Int), int_(static_cast<long long>(value)) {}
        Field(std::string_view key, float value) : key_(key), kind_(Kind::Float), number_(value) {}
        Field(std::string_view key, double value) : key_(key), kind_(Kind::Double), number_(value) {}
        Field(std::string_view key, bool value) : key_(key), kind_(Kind::Bool), int_(value ? 1 : 0) {}
        Field(std::string_view key, std::string_view value) : key_(key), kind_(Kind::String), string_(value) {}
        Field(std::string_view key, const char* value) : Field(key, std::string_view(value ? value : "")) {}
        Field(std::string_view key, const std::string& value) : Field(key, std::string_view(value)) {}

        std::string_view key() const { return key_; }
        Kind kind() const { return kind_; }
        long long asInt() const { return int_; }
        // Floats are kept as the double they convert to exactly.
        double asNumber() const { return number_; }
        bool asBool() const { return int_ != 0; }
        std::string_view asString() const { return string_; }

    private:
        std::string_view key_;
        Kind kind_;
        long long int_ = 0;
        double number_ = 0;
        std::string_view string_;
    };
    using Fields = std::initializer_list<Field>;

    // Opens `file` for appending (creating it, not its folder); false with one line naming
    // the file and the reason in `error`. An open trace is closed first.
    static bool open(const std::string& file, std::string& error);
    static void close();
    // A write failed since the trace was last opened (the run's trace is incomplete).
    static bool failed();
    static bool on() { return on_; }
    static const std::string& path();

    // The level stamped on every line from now on (from 1; 0 before any level).
    static void setLevel(int level);
    static int level();

    // Writes one line stamped with the engine's frame and game time (nothing while closed).
    // A failed write reports one error in the engine log and closes the trace.
    static void write(std::string_view event, Fields fields);
    // The line itself, without the newline.
    static std::string format(long frame, double time, int level, std::string_view event, Fields fields);

private:
    static inline bool on_ = false;
};

}  // namespace puff

// Reports one event to the play trace: PUFF_TRACE("name", {"key", value}, ...). The fields
// are evaluated only while a trace is open.
#define PUFF_TRACE(event, ...)                                                 \
    do {                                                                       \
        if (::puff::Trace::on()) ::puff::Trace::write((event), {__VA_ARGS__}); \
    } while (false)

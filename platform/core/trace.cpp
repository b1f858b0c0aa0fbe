/*
 * Formats play events as JSON lines and appends them to a file. Trace::open readies the file and
 * sets the flag that PUFF_TRACE tests; write then stamps an event with frame, time and level, has
 * formatInto build the line in a reused buffer, and flushes it. A failed write closes the trace,
 * so later events are dropped until the next successful open. The failure flag is kept outside
 * State and outlasts close.
 */
#include "platform/core/trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace puff {

namespace {

struct State {
    std::FILE* file = nullptr;
    std::string path;
    int level = 0;
    std::string line;  // reused from line to line
};

// Built on the first call, so it is ready even for calls made while other globals are still being
// initialised.
State& state() {
    static State s;
    return s;
}

template <class T>
void appendNumber(std::string& out, T value) {
    if constexpr (std::is_floating_point_v<T>) {
        // JSON has no infinities or NaN.
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
    }
    // Without a precision, to_chars gives the shortest text that reads back as the same value.
    // That is at most 24 characters for a double and 20 for a 64-bit integer, so the buffer
    // suffices.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    // 0xC0 and 0xC1 are left out, as they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;       // overlong
        else if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;       // overlong
        else if (c == 0xF4) hi = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // The length test comes first so that a cut-off sequence is not read past its end: for E2 82
    // at the end of the text n is 3, two bytes are left, and the result is 0.
    if (i + n > s.size() || byte(i + 1) < lo || byte(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return n;
}

// A JSON string; a byte that is not part of well-formed UTF-8 becomes U+FFFD, so that a stray
// byte in authored data costs one character, not the line.
void appendString(std::string& out, std::string_view s) {
    static const char* const hex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t n = utf8Length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                // Skips one byte only, so the next is judged afresh: E2 82 41 gives two U+FFFD and
                // then "A".
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// The leading comma is right even for an event's first field, because formatInto has already
// written the four fixed entries.
void appendKey(std::string& out, std::string_view key) {
    out += ',';
    appendString(out, key);
    out += ':';
}

void formatInto(std::string& out, long frame, double time, int level, std::string_view event, Trace::Fields fields) {
    out.clear();
    out += "{\"frame\":";
    appendNumber(out, frame);
    // 13.5168 is written as 13.517; a time that is not finite skips the rounding and comes out as
    // null.
    out += ",\"time\":";
    // Milliseconds are plenty to order and read a play; the shortest form keeps lines short.
    appendNumber(out, std::isfinite(time) ? std::round(time * 1000.0) / 1000.0 : time);
    out += ",\"level\":";
    appendNumber(out, level);
    out += ",\"event\":";
    appendString(out, event);
    for (const Trace::Field& f : fields) {
        appendKey(out, f.key());
        switch (f.kind()) {
            case Trace::Field::Kind::Int: appendNumber(out, f.asInt()); break;
            // Narrowed back to float to get the float's shortest form: 0.1f is written as 0.1, but
            // as a double it would be 0.10000000149011612.
            case Trace::Field::Kind::Float: appendNumber(out, static_cast<float>(f.asNumber())); break;
            case Trace::Field::Kind::Double: appendNumber(out, f.asNumber()); break;
            case Trace::Field::Kind::Bool: out += f.asBool() ? "true" : "false"; break;
            case Trace::Field::Kind::String: appendString(out, f.asString()); break;
        }
    }
    out += '}';
}

}  // namespace

namespace {
bool g_traceFailed = false;
}

bool Trace::open(const std::string& file, std::string& error) {
    close();
    if (file.empty()) {
        error = "--trace needs a file name";
        return false;
    }
    // The + allows reading, which the check of the last byte needs; in append mode writes go to
    // the end wherever the position is.
    std::FILE* f = std::fopen(file.c_str(), "a+b");
    if (!f) {
        error = file + ": cannot open the trace file (" + std::strerror(errno) + ")";
        return false;
    }
    // A run that died in the middle of a line left it unterminated: start on a fresh line so
    // that only that one line is damaged.
    if (std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) > 0 && std::fseek(f, -1, SEEK_END) == 0 &&
        std::fgetc(f) != '\n') {
        std::fseek(f, 0, SEEK_END);
        std::fputc('\n', f);
    }
    // Needed even when no newline was added: C requires a repositioning between a read and a
    // following write on the same stream.
    std::fseek(f, 0, SEEK_END);
    State& s = state();
    s.file = f;
    s.path = file;
    // Cleared only once the file is open, so after an unsuccessful open failed() still speaks of
    // the trace before.
    g_traceFailed = false;
    on_ = true;
    return true;
}

bool Trace::failed() { return g_traceFailed; }

// Harmless when nothing is open. The path and level are kept, so write can still name the file
// after closing it.
void Trace::close() {
    State& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    on_ = false;
}

const std::string& Trace::path() { return state().path; }

void Trace::setLevel(int level) { state().level = level; }

int Trace::level() { return state().level; }

std::string Trace::format(long frame, double time, int level, std::string_view event, Fields fields) {
    std::string out;
    formatInto(out, frame, time, level, event, fields);
    return out;
}

void Trace::write(std::string_view event, Fields fields) {
    State& s = state();
    if (!s.file) return;
    formatInto(s.line, Time::frameCount(), Time::time(), s.level, event, fields);
    s.line += '\n';
    // Cleared so that an older error is not given as the reason; the value is saved below before
    // close can change it.
    errno = 0;
    bool ok = std::fwrite(s.line.data(), 1, s.line.size(), s.file) == s.line.size();
    // The flush stands first in the expression so that it runs even after a short write.
    ok = std::fflush(s.file) == 0 && ok;
    if (!ok) {
        const int err = errno;
        g_traceFailed = true;
        close();
        log::error("trace: cannot write " + s.path + ": " + (err ? std::strerror(err) : "unknown error") +
                   "; the trace stops here");
    }
}

}  // namespace puff

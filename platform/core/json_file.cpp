#include "platform/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace puff {

namespace {

std::string kindOfFile(mode_t m) {
    if (S_ISDIR(m)) return "a folder";
    if (S_ISFIFO(m)) return "a pipe";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device";
    if (S_ISSOCK(m)) return "a socket";
    return "not a regular file";
}

// Where the parser is, kept up by its callback, for errors that stop it part way.
struct PathTracker {
    struct Level {
        bool array = false;
        std::size_t next = 0;  // arrays: index of the next element
        std::string key;       // objects: the key being read
    };
    std::vector<Level> stack;

    // The path of the element now being read (one below the innermost container).
    std::string path(std::size_t maxSegments = 8) const {
        std::string p;
        std::size_t n = 0;
        for (std::size_t i = 0; i < stack.size(); ++i) {
            const Level& l = stack[i];
            if (i + 1 == stack.size() && l.array && l.next == 0) break;  // nothing read yet
            if (++n > maxSegments) {
                p += "/…";
                break;
            }
            p += "/" + (l.array ? std::to_string(l.next == 0 ? 0 : l.next - 1) : l.key);
        }
        return p.empty() ? "/" : p;
    }
};

struct TooDeep {
    std::string path;
};

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is the reason.
std::string shortReason(const char* what) {
    std::string s = what;
    if (!s.empty() && s[0] == '[') {
        if (auto close = s.find("] "); close != std::string::npos) s = s.substr(close + 2);
    }
    if (s.rfind("parse error at ", 0) == 0) {
        // "parse error at line 1, column 2: syntax error while parsing value - invalid literal; last read: 'x'"
        if (auto colon = s.find(": "); colon != std::string::npos) {
            std::string where = s.substr(15, colon - 15);
            s = s.substr(colon + 2) + " (" + where + ")";
        }
    }
    if (s.size() > 160) s = s.substr(0, 157) + "...";
    return s;
}

// The deepest nesting of arrays and objects in `text`, counting the brackets outside strings;
// it stops counting once past `limit`. Exact for valid JSON; on anything else the parser,
// which has the last word, fails.
int nestingDepth(const std::string& text, int limit) {
    const char* p = text.data();
    const char* const end = p + text.size();
    int depth = 0, deepest = 0;
    while (p < end) {
        switch (*p++) {
            case '"':
                // To the closing quote, stepping over escapes.
                while (p < end && *p != '"') p += *p == '\\' ? 2 : 1;
                ++p;
                break;
            case '[':
            case '{':
                if (++depth > deepest && (deepest = depth) > limit) return deepest;
                break;
            case ']':
            case '}': --depth; break;
            default: break;
        }
    }
    return deepest;
}

}  // namespace

bool readDataFile(const std::string& file, std::string& out, std::string& error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        error = file + ": cannot open file (" + std::strerror(errno) + ")";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = file + ": is " + kindOfFile(st.st_mode) + ", not a data file";
        return false;
    }
    // O_NONBLOCK: a pipe swapped in after the check above must not hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = file + ": cannot open file (" + std::strerror(errno) + ")";
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = file + ": is " + kindOfFile(st.st_mode) + ", not a data file";
        return false;
    }
    if (st.st_size > kMaxJsonFileBytes) {
        error = file + ": too large for a data file (" + std::to_string(st.st_size) + " bytes, at most " +
                std::to_string(kMaxJsonFileBytes) + ")";
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = file + ": cannot read file (" + std::strerror(errno) + ")";
            return false;
        }
        out.append(buf, static_cast<std::size_t>(n));
        if (static_cast<long long>(out.size()) > kMaxJsonFileBytes) {
            error = file + ": too large for a data file (more than " + std::to_string(kMaxJsonFileBytes) + " bytes)";
            return false;
        }
    }
    return true;
}

bool parseJsonText(const std::string& text, const std::string& label, nlohmann::json& out, std::string& error,
                   bool quoteText) {
    using json = nlohmann::json;
    // Most files are well formed and shallow: parsed straight, without the tracker's callback
    // on every value. Anything else is parsed again below, where the tracker says where it
    // stopped, so the error is the same either way.
    if (nestingDepth(text, kMaxJsonDepth) <= kMaxJsonDepth) {
        try {
            out = json::parse(text);
            return true;
        } catch (const json::exception&) {
        }
    }
    PathTracker where;
    const json::parser_callback_t track = [&where](int, json::parse_event_t ev, json& parsed) {
        using E = json::parse_event_t;
        auto& st = where.stack;
        switch (ev) {
            case E::key:
                if (!st.empty() && parsed.is_string()) st.back().key = parsed.get<std::string>();
                break;
            case E::object_start:
            case E::array_start:
                if (!st.empty() && st.back().array) ++st.back().next;
                st.push_back({ev == E::array_start, 0, {}});
                if (static_cast<int>(st.size()) > kMaxJsonDepth) {
                    st.pop_back();
                    throw TooDeep{where.path()};
                }
                break;
            case E::object_end:
            case E::array_end:
                if (!st.empty()) st.pop_back();
                break;
            case E::value:
                if (!st.empty() && st.back().array) ++st.back().next;
                break;
        }
        return true;
    };
    try {
        out = json::parse(text, track);
        return true;
    } catch (const TooDeep& d) {
        error = label + ": at " + (quoteText ? d.path : "/…") + ": nesting deeper than " +
                std::to_string(kMaxJsonDepth) + " levels";
    } catch (const json::out_of_range& e) {
        // A number beyond double range: the tracker knows which value it was.
        if (!where.stack.empty() && where.stack.back().array) ++where.stack.back().next;
        error = label + ": at " + (quoteText ? where.path() : "/…") + ": " +
                (quoteText ? shortReason(e.what()) : "a number out of range");
    } catch (const json::parse_error& e) {
        error = label + ": not valid JSON" +
                (quoteText ? ": " + shortReason(e.what()) : " (at byte " + std::to_string(e.byte) + ")");
    } catch (const json::exception& e) {
        error = label + ": not valid JSON" + (quoteText ? ": " + shortReason(e.what()) : std::string());
    }
    out = nullptr;
    return false;
}

bool readJsonFile(const std::string& file, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!readDataFile(file, text, error)) return false;
    return parseJsonText(text, file, out, error);
}

}  // namespace puff

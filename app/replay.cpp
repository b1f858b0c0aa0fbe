/*
 * Records a run's input as a text file, reads it back, feeds it into the input system and computes
 * the hashes that tell whether two runs or asset sets agree. ReplayWriter is used in the order
 * open, event, finish; readReplay parses the same lines into a Replay, replayFits compares its
 * asset hash with the present one, and ReplayFeed hands out the events frame by frame. The header
 * carries the starting state, preferences included, in the form that snapshotPrefs produces and
 * restorePrefs takes. The writer and the reader must change together, along with kReplayFormat.
 */
#include "app/replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/headless_runner.h"
#include "app/version.h"
#include "game/enemies/Enemy.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/data/assets.h"
#include "platform/prefs/prefs.h"

namespace puffapp {

namespace fs = std::filesystem;
using K = puff::InputEvent::Kind;

namespace {

// FNV-1a, 64 bits: small, stable and plenty to tell two states or two asset sets apart.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            // XOR first and multiply second is what makes this the 1a variant; swapping the two
            // lines would change every hash already stored in replays.
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
    }
    void add(const std::string& s) { add(s.data(), s.size() + 1); }  // with its end, so "ab"+"c" != "a"+"bc"
    std::string hex() const {
        // Sixteen digits and the terminator. Zero padding keeps the length fixed, so hashes can be
        // compared as text.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
        return buf;
    }
};

// Both directions use this table. A kind without a row is written as "?", which kindOf does not
// know, so readReplay refuses the file; a new input kind needs its row here.
constexpr struct {
    K kind;
    const char* name;
} kKinds[] = {{K::FingerDown, "down"},     {K::FingerMove, "move"}, {K::FingerUp, "up"},
              {K::FingerCancel, "cancel"}, {K::MouseDown, "mdown"}, {K::MouseUp, "mup"},
              {K::MouseMove, "mmove"},     {K::Resize, "resize"},   {K::ReleaseAll, "release"}};

const char* kindName(K k) {
    for (const auto& e : kKinds)
        if (e.kind == k) return e.name;
    return "?";
}

bool kindOf(const std::string& name, K& out) {
    for (const auto& e : kKinds)
        if (name == e.name) {
            out = e.kind;
            return true;
        }
    return false;
}

// Keys and string values keep to one word on a line: space, '%' and control bytes as %XX.
std::string encode(const std::string& s) {
    std::string out;
    // Read as unsigned, because with a signed char the bytes of UTF-8 text would be negative, pass
    // the <= ' ' test and all be escaped.
    for (unsigned char c : s) {
        if (c <= ' ' || c == '%' || c == 0x7f) {
            // Room for '%', two digits and the terminator. "a b%" comes out as "a%20b%25".
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%" : out;  // a lone '%' is the empty string
}

bool decode(const std::string& s, std::string& out) {
    out.clear();
    // Not ambiguous: encode writes a real percent sign as "%25", so a lone '%' can only be the
    // empty string.
    if (s == "%") return true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Two characters must follow the '%'. In "%41" the index is 0 and the size 3, so it passes
        // and gives 'A'; "%4" has size 2 and is refused.
        if (i + 2 >= s.size()) return false;
        const std::string hex = s.substr(i + 1, 2);
        char* end = nullptr;
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (hex.size() != 2 || *end) return false;
        out += static_cast<char>(v);
        // Skips the two digits; the loop's own step skips the '%'.
        i += 2;
    }
    return true;
}

std::string floatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // round-trips every float
    return buf;
}

}  // namespace

// ------------------------------------------------------------------------ writing

bool ReplayWriter::open(const std::string& path, const Replay& h, std::string& error) {
    f_ = std::fopen(path.c_str(), "w");
    if (!f_) {
        error = path + ": cannot write the replay";
        return false;
    }
    std::fprintf(f_, "puffshot-replay %d\n", kReplayFormat);
    std::fprintf(f_, "game %s\n", h.game.c_str());
    std::fprintf(f_, "assets %s\n", h.assets.c_str());
    std::fprintf(f_, "seed %" PRIu64 "\n", h.seed);
    std::fprintf(f_, "level %d\n", h.level);
    std::fprintf(f_, "levels %d\n", h.levels);
    std::fprintf(f_, "ads %s\n", h.ads.c_str());
    std::fprintf(f_, "autoplay %d\n", h.autoplay ? 1 : 0);
    std::fprintf(f_, "screen %d %d\n", h.screenWidth, h.screenHeight);
    // The key and value are encoded because the reader splits this line at spaces. The type is
    // written bare, as it is one of three fixed words.
    for (const ReplayPref& p : h.prefs)
        std::fprintf(f_, "pref %s %s %s\n", p.type.c_str(), encode(p.key).c_str(), encode(p.value).c_str());
    std::fprintf(f_, "events\n");
    std::fflush(f_);
    return true;
}

ReplayWriter::~ReplayWriter() {
    // Reached with an open file when finish was not called; the replay then has no frames, result
    // or hash lines, which readReplay accepts.
    if (f_) std::fclose(f_);
}

void ReplayWriter::event(long frame, const puff::InputEvent& e) {
    // Null before a successful open and after finish, so a caller may report events without
    // knowing whether a recording is running.
    if (!f_) return;
    std::fprintf(f_, "%ld %s %d %s %s\n", frame, kindName(e.kind), e.id, floatText(e.pos.x).c_str(),
                 floatText(e.pos.y).c_str());
    // Flushed per event so that a run that crashes still leaves its input up to that point, which
    // is when a replay is most useful.
    std::fflush(f_);
}

void ReplayWriter::finish(long frames, const std::vector<LevelResult>& results, const std::string& hash) {
    if (!f_) return;
    // The frames line goes first because it ends the events for the reader, which then takes
    // nothing but result and hash lines.
    std::fprintf(f_, "frames %ld\n", frames);
    for (const LevelResult& r : results) std::fprintf(f_, "result %s\n", formatResult(r).c_str());
    std::fprintf(f_, "hash %s\n", hash.c_str());
    std::fclose(f_);
    // Keeps the destructor from closing the file a second time, and turns later calls into no-ops.
    f_ = nullptr;
}

// ------------------------------------------------------------------------ reading

bool readReplay(const std::string& path, Replay& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open the replay";
        return false;
    }
    // Cleared at the start and filled line by line, so after a failure it may hold part of the
    // file; use it only when the result is true.
    out = Replay{};
    std::string line;
    int n = 0;
    bool inEvents = false, ended = false;
    // Returns false in every case, so that a caller can set the message and leave in one
    // statement. The quoted line is cut to 60 characters.
    auto bad = [&](const std::string& what) {
        error = path + ":" + std::to_string(n) + ": " + what + " (\"" + line.substr(0, 60) + "\")";
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        // getline leaves the '\r' of a file with Windows line ends, and it would otherwise stick
        // to the last word.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream ss(line);
        std::string word;
        ss >> word;
        // Takes the remainder of the line with its inner spaces, where >> would stop at the first
        // one; used for the game version and the result text.
        auto rest = [&] {
            std::string r;
            std::getline(ss >> std::ws, r);
            return r;
        };
        if (n == 1) {
            if (word != "puffshot-replay") {
                error = path + ": not a replay (its first line is not \"puffshot-replay <format>\")";
                return false;
            }
            if (!(ss >> out.format) || !ss.eof()) return bad("the format version is not a number");
            if (out.format != kReplayFormat) {
                error = path + ": replay format " + std::to_string(out.format) + ", this game plays format " +
                        std::to_string(kReplayFormat) + " (record it again)";
                return false;
            }
            continue;
        }
        if (!inEvents) {
            bool ok = true;
            if (word == "game") {
                out.game = rest();
                ok = !out.game.empty();
            } else if (word == "assets") {
                ss >> out.assets;
                ok = !out.assets.empty();
            } else if (word == "seed") {
                ok = static_cast<bool>(ss >> out.seed);
            } else if (word == "level") {
                ok = static_cast<bool>(ss >> out.level) && out.level >= 0;
            } else if (word == "levels") {
                ok = static_cast<bool>(ss >> out.levels) && out.levels >= 0;
            } else if (word == "ads") {
                ss >> out.ads;
                ok = out.ads == "ready" || out.ads == "none" || out.ads == "fail";
            } else if (word == "autoplay") {
                int v = -1;
                ok = static_cast<bool>(ss >> v) && (v == 0 || v == 1);
                out.autoplay = v == 1;
            } else if (word == "screen") {
                ok = static_cast<bool>(ss >> out.screenWidth >> out.screenHeight) && out.screenWidth > 0 &&
                     out.screenHeight > 0;
            } else if (word == "pref") {
                std::string type, key, value;
                ok = static_cast<bool>(ss >> type >> key >> value) &&
                     (type == "int" || type == "float" || type == "string");
                ReplayPref p{{}, type, {}};
                ok = ok && decode(key, p.key) && decode(value, p.value);
                if (ok) out.prefs.push_back(p);
            } else if (word == "events") {
                inEvents = true;
                // Only these two lines are required. Other header lines may be absent, and their
                // fields keep what Replay{} gave them.
                if (out.assets.empty() || out.game.empty()) return bad("the header has no game or assets line");
                continue;
            } else {
                return bad("unknown header line");
            }
            std::string extra;
            // One check for all header lines: after its values a line must be used up. "seed 5 6"
            // reads 5, then finds the 6 and is refused.
            if (!ok || (ss >> extra)) return bad("malformed " + word + " line");
            continue;
        }
        if (ended && word != "result" && word != "hash") return bad("line after the end of the events");
        if (word == "frames") {
            if (!(ss >> out.frames) || out.frames < 0) return bad("malformed frames line");
            ended = true;
            continue;
        }
        if (word == "result") {
            out.results.push_back(rest());
            continue;
        }
        if (word == "hash") {
            ss >> out.hash;
            if (out.hash.empty()) return bad("malformed hash line");
            continue;
        }
        ReplayFrameEvent fe;
        std::string kind;
        char* end = nullptr;
        fe.frame = std::strtol(word.c_str(), &end, 10);
        if (*end || word.empty() || fe.frame < 0) return bad("expected \"<frame> <kind> <id> <x> <y>\"");
        // Equal frames are fine, as several events can fall in one frame. Going back is refused
        // because ReplayFeed walks the list forward only, and an early event behind a later one
        // would arrive late.
        if (!out.events.empty() && fe.frame < out.events.back().frame) return bad("frame goes back in time");
        std::string extra;
        if (!(ss >> kind >> fe.event.id >> fe.event.pos.x >> fe.event.pos.y) || (ss >> extra))
            return bad("expected \"<frame> <kind> <id> <x> <y>\"");
        if (!kindOf(kind, fe.event.kind)) return bad("unknown event kind '" + kind + "'");
        out.events.push_back(fe);
    }
    if (n == 0) {
        error = path + ": empty file, not a replay";
        return false;
    }
    if (!inEvents) {
        error = path + ": the header never ends (no \"events\" line)";
        return false;
    }
    return true;
}

bool replayFits(const std::string& path, const Replay& r, std::string& error) {
    // Only the assets decide; the game version in the header is not compared here.
    if (r.assets != assetsHash()) {
        error = path + ": recorded on other assets (content hash " + r.assets + ", these are " + assetsHash() +
                "); play it on the assets it was recorded on";
        return false;
    }
    return true;
}

// ------------------------------------------------------------------------ playing

void ReplayFeed::install(puff::Input& input) {
    // Events for frames 3, 3 and 5 come out as two at frame 3, none at 4 and one at 5. The <= also
    // delivers events of a frame that was not asked for, instead of blocking the list. The
    // callback holds this, so the feed must outlive its use by the input.
    input.setFeed([this](long frame, std::vector<puff::InputEvent>& out) {
        while (next_ < events_.size() && events_[next_].frame <= frame) out.push_back(events_[next_++].event);
    });
}

// ------------------------------------------------------------------------ hashes

const std::string& assetsHash() {
    // Computed on the first call and kept for the whole process, so the asset root must be set up
    // before then, and files changed later do not show in it.
    static const std::string hash = [] {
        const fs::path root = puff::data::assetRoot();
        std::vector<std::string> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file()) files.push_back(fs::relative(it->path(), root).generic_string());
        // Directory order differs between file systems, so the names are sorted. They are relative
        // to the root with forward slashes, which keeps the install location out of the hash.
        std::sort(files.begin(), files.end());
        Fnv fnv;
        std::vector<char> bytes;
        for (const std::string& f : files) {
            std::ifstream in(root / f, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            fnv.add(f);
            // The length goes in before the content, so bytes moved from the end of one file to
            // the start of the next entry still change the hash. The fixed 64-bit type keeps its
            // width the same on every platform.
            const std::uint64_t size = bytes.size();
            fnv.add(&size, sizeof size);
            fnv.add(bytes.data(), bytes.size());
        }
        return fnv.hex();
    }();
    return hash;
}

std::vector<ReplayPref> snapshotPrefs() {
    std::vector<ReplayPref> out;
    if (!puff::Prefs::isOpen()) return out;
    puff::Prefs& p = puff::Prefs::instance();
    std::vector<std::string> keys = p.keys();
    // Sorted because stateHash adds the entries in this order; equal preferences must give equal
    // hashes whatever order the store lists them in.
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) {
        const auto type = p.typeOf(k);
        if (!type) continue;
        switch (*type) {
            case puff::PrefType::Int: out.push_back({k, "int", std::to_string(p.getInt(k))}); break;
            case puff::PrefType::Float: out.push_back({k, "float", floatText(p.getFloat(k))}); break;
            case puff::PrefType::String: out.push_back({k, "string", p.getString(k)}); break;
        }
    }
    return out;
}

void restorePrefs(const std::vector<ReplayPref>& prefs) {
    puff::Prefs& p = puff::Prefs::instance();
    // Wipes everything in the open store before writing the recorded values, so the caller must
    // have opened one whose content may be lost. Keys missing from the replay must not survive, or
    // they could steer the run differently.
    p.deleteAll();
    for (const ReplayPref& e : prefs) {
        if (e.type == "int") p.setInt(e.key, static_cast<std::int32_t>(std::strtol(e.value.c_str(), nullptr, 10)));
        else if (e.type == "float") p.setFloat(e.key, std::strtof(e.value.c_str(), nullptr));
        else p.setString(e.key, e.value);
    }
    p.save();
}

// Mixes preferences, results, clock, random state and living enemies in a fixed order. Changing
// the order, a format or the set of inputs makes hashes in existing replays differ even when the
// run is the same.
std::string stateHash(puff::Engine& engine, const std::vector<LevelResult>& results) {
    Fnv fnv;
    for (const ReplayPref& p : snapshotPrefs()) fnv.add(p.type + " " + p.key + " " + p.value);
    for (const LevelResult& r : results) fnv.add(formatResult(r));
    char buf[96];
    std::snprintf(buf, sizeof buf, "frame %ld time %.6f", puff::Time::frameCount(), puff::Time::time());
    fnv.add(buf);
    for (int i = 0; i < 4; ++i) {
        // One random draw more or less changes these words, so a run that drifted is noticed even
        // if nothing else shows it yet.
        const std::uint64_t w = puff::Random.stateWord(i);
        fnv.add(&w, sizeof w);
    }
    for (Enemy* e : engine.scene().findAll<Enemy>()) {
        if (!e->IsAlive()) continue;
        const puff::Vec3 p = e->transform().position();
        // Three decimals hide tiny differences: 1.2341 and 1.2344 both become 1.234. The enemies
        // are added in the order findAll returns them, so that order counts as well.
        std::snprintf(buf, sizeof buf, "%s %.3f %.3f %.3f", e->object().name.c_str(), static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        fnv.add(buf);
    }
    return fnv.hex();
}

}  // namespace puffapp

/*
 * Turns JSON files into templates and scenes. buildFromJson walks a parsed document with a
 * Builder: objects, components and ids first, then the queued field values, then the references
 * and listeners that need every id. A template named inside a file goes through loadTemplate, so
 * building recurses, with g_loading stopping cycles and g_cache holding finished templates. Errors
 * are gathered as text, and a single one makes the build return null. Only the parsed files have a
 * mutex; the maps of templates and scenes have none, so building belongs on one thread.
 */
#include <sys/stat.h>
#include <unistd.h>
#include "platform/core/source_dir.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/core/event.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/value_type.h"
#include "platform/data/assets.h"
#include "platform/data/json_detail.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace puff::data {

namespace {
std::string g_root;
std::array<std::string, 32> g_layers;
std::map<std::string, TemplateRef> g_cache;
std::set<std::string> g_loading;  // guards against a template that contains itself

// What tells an edited file from the one read before: its size and modification time (and,
// for a file replaced by another, its inode and change time).
struct FileStamp {
    // No file has size -1, so a stamp that stampOf never filled differs from a real one.
    off_t size = -1;
    timespec modified{};
    timespec changed{};
    ino_t inode = 0;
    bool operator==(const FileStamp& o) const {
        // Change time and inode catch an edit that keeps the length and puts the old modification
        // time back, as a copy that preserves times does. timespec has no == of its own, so its
        // two parts are compared.
        return size == o.size && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

// False for anything that is not a regular file (the reader then says what is wrong).
bool stampOf(const std::string& file, FileStamp& out) {
    // stat follows links, so a link to a regular file counts. On false `out` is left as it was.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    out = {st.st_size, st.st_mtim, st.st_ctim, st.st_ino};
    return true;
}

// A value with the stamp of the file it was made from. It may be used only while a fresh stamp of
// that file compares equal.
template <class T>
struct Kept {
    FileStamp stamp;
    T value;
};

// Parsed files by path, while keeping is on (a mutex: the catalogue's worker may read too).
std::mutex g_parsedMutex;
bool g_keepParsed = false;
std::map<std::string, Kept<std::shared_ptr<const json>>> g_parsed;

// Scenes built from their files, by path.
std::map<std::string, Kept<TemplateRef>> g_scenes;
}  // namespace

namespace {
// Whether `dir` is `root` or inside it.
bool within(const fs::path& dir, const fs::path& root) {
    std::error_code ec;
    // Only `root` is made canonical here; `dir` must come in canonical already, as findAssetRoot
    // passes it.
    const fs::path r = fs::weakly_canonical(root, ec);
    if (ec || r.empty()) return false;
    // Compared folder by folder, not as text: /src/build2 is not inside /src/build, because
    // "build2" and "build" differ as whole parts. `dir` is inside when the mismatch comes only
    // after the last part of the root.
    const auto [end, ignored] = std::mismatch(r.begin(), r.end(), dir.begin(), dir.end());
    return end == r.end();
}
bool holdsAssets(const fs::path& p) {
    std::error_code ec;
    // One file stands for the whole data folder. With the error code a path that cannot be
    // examined counts as false instead of throwing.
    return fs::exists(p / "scenes" / "Game.json", ec);
}
}  // namespace

std::string findAssetRoot(const std::string& exe, std::string* tried) {
    // The variable wins without a look at what the folder holds, so a wrong path shows up later,
    // when a file is read. An empty value counts as unset.
    if (const char* env = std::getenv("PUFFSHOT_ASSETS"); env && *env) return env;
    std::error_code ec;
    // A bare name was found on PATH: where the running binary really is.
    fs::path binary = exe;
    if (exe.find('/') == std::string::npos) binary = fs::read_symlink("/proc/self/exe", ec);
    // Links are resolved first, so a program started through a link finds the data beside the real
    // binary. For /opt/puff/bin/puffshot, `dir` is /opt/puff/bin and the candidates are
    // /opt/puff/bin/assets and /opt/puff/share/puffshot.
    const fs::path dir = fs::weakly_canonical(binary, ec).parent_path();
    const fs::path candidates[] = {dir / "assets", (dir / ".." / "share" / "puffshot").lexically_normal()};
    for (const fs::path& c : candidates)
        if (holdsAssets(c)) return c.string();
    // Only a binary that still sits in the build folder (or the checkout) may read the checkout.
    if (within(dir, PUFF_BINARY_DIR) || within(dir, PUFF_SOURCE_DIR)) {
        const fs::path source = fs::path(PUFF_SOURCE_DIR) / "assets";
        if (holdsAssets(source)) return source.string();
    }
    // Filled only when the search fails, and with the two candidates alone; the checkout is not
    // listed.
    if (tried) *tried = candidates[0].string() + " and " + candidates[1].string();
    return {};
}

void setAssetRoot(std::string root) {
    g_root = std::move(root);
    // The template cache is keyed by asset path without the root, so entries from the old root
    // would answer for files under the new one.
    clearTemplateCache();
}
const std::string& assetRoot() {
    // Reached when no root was set, or when it was set to the empty string findAssetRoot returns
    // after finding nothing.
    if (g_root.empty()) g_root = std::string(PUFF_SOURCE_DIR) + "/assets";
    return g_root;
}

std::string assetFile(const std::string& path) {
    std::string p = path;
    // The length test comes first because size() - 5 would wrap around for a shorter name.
    // "scenes/Game" gains the ending, "scenes/Game.json" is left alone.
    if (p.size() < 5 || p.substr(p.size() - 5) != ".json") p += ".json";
    return assetRoot() + "/" + p;
}

void setLayerNames(const std::array<std::string, 32>& names) { g_layers = names; }
int layerNumber(const std::string& name) {
    // Unnamed layers are skipped, so an empty name gives -1 instead of the first layer without
    // one. If two layers share a name, the lower number is returned.
    for (int i = 0; i < 32; ++i)
        if (!g_layers[i].empty() && g_layers[i] == name) return i;
    return -1;
}

void clearTemplateCache() {
    // Only the cache's own shares are dropped: a template or document that someone still holds
    // stays alive, and the next load makes a separate one.
    g_cache.clear();
    g_scenes.clear();
    std::lock_guard lock(g_parsedMutex);
    g_parsed.clear();
}

void keepParsedFiles(bool on) {
    std::lock_guard lock(g_parsedMutex);
    g_keepParsed = on;
    if (!on) g_parsed.clear();
}

std::shared_ptr<const json> parsedFile(const std::string& file, std::string& error) {
    FileStamp stamp;
    bool stamped = false;
    {
        std::lock_guard lock(g_parsedMutex);
        // Only a kept parse needs the file's stamp: the game, which keeps none, reads as before.
        if (g_keepParsed) {
            // Stamped before the file is read. If a write lands in between, the new text is kept
            // under the old stamp, and the next call sees a difference and reads again. Stamping
            // after the read could tie old text to the new stamp, and the edit would go unseen.
            stamped = stampOf(file, stamp);
            auto it = g_parsed.find(file);
            if (it != g_parsed.end()) {
                if (stamped && it->second.stamp == stamp) return it->second.value;
                g_parsed.erase(it);
            }
        }
    }
    // The lock is not held while reading and parsing, so one slow file does not hold up other
    // callers. Two threads may then parse the same file at once; the document stored last is the
    // one kept.
    std::string text;
    if (!readDataFile(file, text, error)) return nullptr;
    auto doc = std::make_shared<json>();
    if (!parseJsonText(text, file, *doc, error)) return nullptr;
    if (stamped) {
        std::lock_guard lock(g_parsedMutex);
        // Asked again because keeping may have been turned off while the file was being parsed.
        if (g_keepParsed) g_parsed[file] = {stamp, doc};
    }
    return doc;
}

bool readFile(const std::string& file, std::string& out, std::string& error) { return readDataFile(file, out, error); }

namespace {

// The numbers a field takes: its schema's range, else finite floats within
// ±kAuthoredFloatLimit and ints within their 32 bits.
struct Bounds {
    double min = -kAuthoredFloatLimit;
    double max = kAuthoredFloatLimit;
    // Read by the integer checks alone: without a range they use the whole span of an int and
    // ignore min and max. The float checks take min and max as they stand.
    bool ranged = false;
    static Bounds of(const FieldInfo& f) { return {f.min, f.max, f.ranged}; }
};

std::string shortNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A reference or listener waiting for every id of the file to exist.
struct Pending {
    // Points into the parsed document and at the field itself, so both must stay in place until
    // applyFields has finished.
    const json* value;
    const ValueType* type;
    void* address;
    std::string path;
};

// Builds one file. buildNode runs for each root, then applyFields if nothing failed. Every nested
// template gets a builder of its own, so ids, errors and depth start afresh there. Most methods
// report through fail() and carry on, which lets one run list many problems.
struct Builder {
    std::string file;
    Template* tmpl = nullptr;
    std::vector<std::string> errors;
    // Objects and components share this one set of ids. The ids used inside a nested template are
    // not added, so a reference reaches only what this file names, including the instance itself.
    std::unordered_map<std::string, Object*> ids;
    // Field values wait here until the whole tree stands. `fields` points into the document, which
    // must outlive the builder's work.
    struct FieldJob {
        Component* comp;
        const json* fields;
        std::string path;
    };
    std::vector<FieldJob> fieldJobs;
    std::vector<Pending> pending;

    void fail(const std::string& path, const std::string& what) {
        // The list stops at 50 messages to keep a badly broken file readable. Dropping later ones
        // is harmless to the result, since a list that is not empty already refuses the file.
        if (errors.size() < 50) errors.push_back(file + ": at " + (path.empty() ? "/" : path) + ": " + what);
    }

    static std::string kindOf(const json& j) {
        switch (j.type()) {
            case json::value_t::null: return "null";
            case json::value_t::boolean: return "a boolean";
            case json::value_t::number_integer:
            case json::value_t::number_unsigned: return "an integer";
            case json::value_t::number_float: return "a number";
            case json::value_t::string: return "a string";
            case json::value_t::array: return "a list";
            case json::value_t::object: return "an object";
            default: return "something else";
        }
    }

    // A finite number within the bounds, as a float.
    bool number(const json& j, float& out, const std::string& path, const Bounds& b = {}) {
        if (!j.is_number()) {
            fail(path, "expected a number, got " + kindOf(j));
            return false;
        }
        // Checked as a double before narrowing, so the bounds are compared with the number in the
        // file and not with its rounded float.
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < b.min || v > b.max) {
            fail(path, "the number " + shortNumber(v) + " is out of range (" + shortNumber(b.min) + " to " +
                           shortNumber(b.max) + ")");
            return false;
        }
        out = static_cast<float>(v);
        return true;
    }

    // A whole number that fits an int (and the bounds when the schema gives a range); a
    // float with no fraction is taken.
    bool integer(const json& j, int& out, const std::string& path, const Bounds& b = {}) {
        // Both limits are exact as doubles, so the edge is sharp: without a range 2147483647
        // passes and 2147483648 is refused. A schema range can only narrow them.
        double lo = -2147483648.0, hi = 2147483647.0;
        if (b.ranged) lo = std::max(lo, b.min), hi = std::min(hi, b.max);
        const auto outOfRange = [&](const std::string& v) {
            fail(path, "the integer " + v + " is out of range (" + shortNumber(lo) + " to " + shortNumber(hi) + ")");
            return false;
        };
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(hi)) return outOfRange(std::to_string(v));
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (static_cast<double>(v) < lo || static_cast<double>(v) > hi) return outOfRange(std::to_string(v));
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_float()) {
            const double v = j.get<double>();
            // A number written as 3.0 or 1e2 arrives as a float and is taken as 3 or 100; 3.5
            // differs from its floor and is refused.
            if (!std::isfinite(v) || std::floor(v) != v) {
                fail(path, "expected an integer, got " + shortNumber(v));
                return false;
            }
            if (v < lo || v > hi) return outOfRange(shortNumber(v));
            out = static_cast<int>(v);
            return true;
        }
        fail(path, "expected an integer, got " + kindOf(j));
        return false;
    }

    bool numbers(const json& j, std::size_t n, float* out, const std::string& path, const char* what,
                 const Bounds& b = {}) {
        if (!j.is_array() || j.size() != n) {
            fail(path,
                 std::string("expected ") + what + " as a list of " + std::to_string(n) + " numbers, got " + kindOf(j));
            return false;
        }
        // The quick check goes first so that the element's path is put together only for a number
        // that fails. Earlier elements are already written to `out` by then, so callers must use
        // it only after true.
        for (std::size_t i = 0; i < n; ++i)
            if (!plainNumber(j[i], out[i], b) && !number(j[i], out[i], path + "/" + std::to_string(i), b)) return false;
        return true;
    }

    // The values most fields hold, taken without making their JSON path: what `number`,
    // `integer` and `setValue` take without a complaint. Anything else is left untouched
    // (false), for the checks above to say what is wrong, with the path.
    static bool plainNumber(const json& j, float& out, const Bounds& b) {
        if (!j.is_number()) return false;
        const double v = j.get<double>();
        if (!std::isfinite(v) || v < b.min || v > b.max) return false;
        out = static_cast<float>(v);
        return true;
    }
    static bool plainInteger(const json& j, int& out, const Bounds& b) {
        double lo = -2147483648.0, hi = 2147483647.0;
        if (b.ranged) lo = std::max(lo, b.min), hi = std::min(hi, b.max);
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(hi)) return false;
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (static_cast<double>(v) < lo || static_cast<double>(v) > hi) return false;
            out = static_cast<int>(v);
            return true;
        }
        if (j.is_number_float()) {
            const double v = j.get<double>();
            if (!std::isfinite(v) || std::floor(v) != v || v < lo || v > hi) return false;
            out = static_cast<int>(v);
            return true;
        }
        return false;
    }
    static bool plainNumbers(const json& j, std::size_t n, float* out, const Bounds& b) {
        if (!j.is_array() || j.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (!plainNumber(j[i], out[i], b)) return false;
        return true;
    }
    static bool setPlain(const json& j, const ValueType& t, void* addr, const Bounds& b) {
        // Vectors are read into this local array first. A list whose last number is bad therefore
        // leaves the field as it was, and setValue can start over to report it.
        float v[4];
        switch (t.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return false;
                *static_cast<bool*>(addr) = j.get<bool>();
                return true;
            case FieldKind::Int: return plainInteger(j, *static_cast<int*>(addr), b);
            case FieldKind::Float: return plainNumber(j, *static_cast<float*>(addr), b);
            case FieldKind::String:
                if (!j.is_string()) return false;
                *static_cast<std::string*>(addr) = j.get<std::string>();
                return true;
            case FieldKind::Vec2:
                if (!plainNumbers(j, 2, v, b)) return false;
                *static_cast<Vec2*>(addr) = Vec2(v[0], v[1]);
                return true;
            case FieldKind::Vec3:
                if (!plainNumbers(j, 3, v, b)) return false;
                *static_cast<Vec3*>(addr) = Vec3(v[0], v[1], v[2]);
                return true;
            case FieldKind::Vec4:
                if (!plainNumbers(j, 4, v, b)) return false;
                *static_cast<Vec4*>(addr) = Vec4(v[0], v[1], v[2], v[3]);
                return true;
            case FieldKind::Quat:
                if (!plainNumbers(j, 3, v, b)) return false;
                *static_cast<Quat*>(addr) = fromEulerDeg({v[0], v[1], v[2]});
                return true;
            // Colours, curves, gradients, references, events, templates, lists and structs have no
            // quick path; false sends them to setValue even when the value is right.
            default: return false;
        }
    }

    bool color(const json& j, Color& c, const std::string& path) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            if (!s.empty() && s[0] == '#') s = s.substr(1);
            if ((s.size() == 6 || s.size() == 8) &&
                s.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
                // The digits were checked above, so stoi cannot throw. "#FF8000" gives h(0) =
                // 255/255 = 1, h(2) = 128/255, about 0.5, and h(4) = 0; with six digits alpha is
                // 1.
                auto h = [&](int i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
                c = Color(h(0), h(2), h(4), s.size() == 8 ? h(6) : 1.0f);
                return true;
            }
            fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + j.get<std::string>() + "\"");
            return false;
        }
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            // A list of three leaves alpha at 1. The field's own range is not passed in, so the
            // default bounds apply here.
            float v[4] = {1, 1, 1, 1};
            for (std::size_t i = 0; i < j.size(); ++i)
                if (!number(j[i], v[i], path + "/" + std::to_string(i))) return false;
            c = Color(v[0], v[1], v[2], v[3]);
            return true;
        }
        fail(path, "expected a colour (\"#RRGGBB\" or [r, g, b, a]), got " + kindOf(j));
        return false;
    }

    // Sets one field, or says why it cannot. It calls itself for list elements and struct members,
    // lengthening `path` as it goes. Scalars and vectors are read into a local first, so a refused
    // value leaves the field unchanged.
    void setValue(const json& j, const ValueType& t, void* addr, const std::string& path, const Bounds& b) {
        switch (t.kind) {
            case FieldKind::Bool:
                if (!j.is_boolean()) return fail(path, "expected a boolean, got " + kindOf(j));
                *static_cast<bool*>(addr) = j.get<bool>();
                return;
            case FieldKind::Int: {
                int v = 0;
                if (integer(j, v, path, b)) *static_cast<int*>(addr) = v;
                return;
            }
            case FieldKind::Float: {
                float v = 0;
                if (number(j, v, path, b)) *static_cast<float*>(addr) = v;
                return;
            }
            case FieldKind::String:
                if (!j.is_string()) return fail(path, "expected a string, got " + kindOf(j));
                *static_cast<std::string*>(addr) = j.get<std::string>();
                return;
            case FieldKind::Vec2: {
                float v[2];
                if (numbers(j, 2, v, path, "a 2D vector", b)) *static_cast<Vec2*>(addr) = Vec2(v[0], v[1]);
                return;
            }
            case FieldKind::Vec3: {
                float v[3];
                if (numbers(j, 3, v, path, "a 3D vector", b)) *static_cast<Vec3*>(addr) = Vec3(v[0], v[1], v[2]);
                return;
            }
            case FieldKind::Vec4: {
                float v[4];
                if (numbers(j, 4, v, path, "a 4D vector", b)) *static_cast<Vec4*>(addr) = Vec4(v[0], v[1], v[2], v[3]);
                return;
            }
            case FieldKind::Color: color(j, *static_cast<Color*>(addr), path); return;
            case FieldKind::Quat: {
                float v[3];
                if (numbers(j, 3, v, path, "Euler angles in degrees", b))
                    *static_cast<Quat*>(addr) = fromEulerDeg({v[0], v[1], v[2]});
                return;
            }
            case FieldKind::Curve: curve(j, *static_cast<AnimCurve*>(addr), path); return;
            case FieldKind::Gradient: gradient(j, *static_cast<Gradient*>(addr), path); return;
            case FieldKind::ObjectRef:
            case FieldKind::ComponentRef:
            case FieldKind::Event:
                // Null clears a reference at once, as no id is needed. A null event still waits
                // its turn, and resolveEvent empties it.
                if (j.is_null() && t.kind != FieldKind::Event) {
                    t.refSet(addr, nullptr);
                    return;
                }
                // The target may stand in a field not yet read, so only the place and the value
                // are noted; resolveRef does the rest.
                pending.push_back({&j, &t, addr, path});
                return;
            case FieldKind::TemplateAsset: {
                if (j.is_null()) {
                    static_cast<TemplateRef*>(addr)->reset();
                    return;
                }
                if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
                    return fail(path, "expected {\"asset\": \"path/of/template\"}, got " + kindOf(j));
                std::string err;
                // This may build another file before returning. A template that leads back to one
                // being loaded is refused by g_loading, and that message ends up inside this one.
                TemplateRef tr = loadTemplate(j["asset"].get<std::string>(), err);
                if (!tr)
                    return fail(path, "template \"" + j["asset"].get<std::string>() + "\" cannot be loaded: " + err);
                *static_cast<TemplateRef*>(addr) = tr;
                return;
            }
            case FieldKind::List: {
                if (!j.is_array()) return fail(path, "expected a list, got " + kindOf(j));
                // The list gets its final length before any element is set, because a reference
                // inside an element leaves its address in `pending`, and growing the list later
                // could move it. Elements share the field's bounds.
                t.listResize(addr, j.size());
                for (std::size_t i = 0; i < j.size(); ++i)
                    if (!setPlain(j[i], *t.element, t.listAt(addr, i), b))
                        setValue(j[i], *t.element, t.listAt(addr, i), path + "/" + std::to_string(i), b);
                return;
            }
            case FieldKind::Struct: {
                if (!j.is_object()) return fail(path, "expected an object, got " + kindOf(j));
                const TypeInfo* info = t.structInfo();
                for (auto it = j.begin(); it != j.end(); ++it) {
                    const FieldInfo* f = info->findField(it.key());
                    if (!f) {
                        fail(path + "/" + it.key(), "unknown field \"" + it.key() + "\" of " + info->name);
                        continue;
                    }
                    // Each member is held to its own schema range, not to the range of the struct
                    // field around it. Members missing from the JSON keep their values.
                    if (!setPlain(it.value(), *f->type, f->address(addr), Bounds::of(*f)))
                        setValue(it.value(), *f->type, f->address(addr), path + "/" + it.key(), Bounds::of(*f));
                }
                return;
            }
        }
    }

    void curve(const json& j, AnimCurve& c, const std::string& path) {
        const json* keys = &j;
        // Cleared first, so a curve in an override replaces the template's keys and wrap modes
        // instead of adding to them.
        c = AnimCurve{};
        if (j.is_object()) {
            auto wrap = [&](const char* k, WrapMode& m) {
                if (!j.contains(k)) return;
                // A value that is not a string becomes "", which matches no mode and so gets the
                // same message as a misspelt one.
                std::string s = j[k].is_string() ? j[k].get<std::string>() : "";
                if (s == "clamp") m = WrapMode::Clamp;
                else if (s == "loop") m = WrapMode::Loop;
                else if (s == "pingpong") m = WrapMode::PingPong;
                else fail(path + "/" + k, "expected \"clamp\", \"loop\" or \"pingpong\"");
            };
            wrap("pre", c.preWrap);
            wrap("post", c.postWrap);
            if (!j.contains("keys")) return fail(path, "a curve needs \"keys\"");
            keys = &j["keys"];
        }
        if (!keys->is_array())
            return fail(path, "expected a curve: a list of [time, value, inTangent, outTangent] keys");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            const json& k = (*keys)[i];
            if (!k.is_array() || k.size() < 2 || k.size() > 4) {
                fail(path + "/keys/" + std::to_string(i),
                     "expected [time, value] or [time, value, inTangent, outTangent]");
                continue;
            }
            // Tangents left out stay 0: [1, 2] becomes the key {1, 2, 0, 0}, and [1, 2, 3] sets
            // the in tangent only.
            float v[4] = {0, 0, 0, 0};
            bool ok = true;
            for (std::size_t n = 0; n < k.size() && ok; ++n)
                ok = number(k[n], v[n], path + "/keys/" + std::to_string(i) + "/" + std::to_string(n));
            if (ok) c.keys.push_back({v[0], v[1], v[2], v[3]});
        }
    }

    void gradient(const json& j, Gradient& g, const std::string& path) {
        g = Gradient{};
        if (!j.is_array()) return fail(path, "expected a gradient: a list of [time, colour] keys");
        for (std::size_t i = 0; i < j.size(); ++i) {
            const json& k = j[i];
            std::string kp = path + "/" + std::to_string(i);
            if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
                fail(kp, "expected [time, colour]");
                continue;
            }
            GradientKey key;
            // The key is added only when both halves are good. A bad time stops the test before
            // the colour is looked at, so one key gives one complaint.
            if (number(k[0], key.time, kp + "/0") && color(k[1], key.color, kp + "/1")) g.keys.push_back(key);
        }
    }

    // `key` names the member holding the id: "ref" in a field or an argument, "target" in a
    // listener.
    Object* resolveId(const json& j, const std::string& path, const char* key = "ref") {
        if (!j.is_object() || !j.contains(key) || !j[key].is_string()) {
            fail(path, std::string("expected {\"") + key + "\": \"id\"}, got " + kindOf(j));
            return nullptr;
        }
        std::string id = j[key].get<std::string>();
        auto it = ids.find(id);
        if (it == ids.end()) {
            fail(path, "dangling reference \"" + id + "\": no object or component has that id");
            return nullptr;
        }
        return it->second;
    }

    // Runs after all fields are set. It finds the object for an id or an asset, then lets refSet
    // decide whether its type fits the field.
    void resolveRef(const Pending& p) {
        const json& j = *p.value;
        const ValueType& t = *p.type;
        if (t.kind == FieldKind::Event) return resolveEvent(p);
        Object* target = nullptr;
        if (j.is_object() && j.contains("asset")) {
            // Only a component reference may point into another template by {"asset": ...}; a
            // field that wants a scene object has to use an id of this file.
            if (t.kind != FieldKind::ComponentRef || !j["asset"].is_string())
                return fail(p.path, "expected {\"ref\": \"id\"}");
            std::string err;
            TemplateRef tr = loadTemplate(j["asset"].get<std::string>(), err);
            if (!tr) return fail(p.path, "asset \"" + j["asset"].get<std::string>() + "\" cannot be loaded: " + err);
            keepAlive.push_back(tr);
            target = &tr->root();
        } else {
            target = resolveId(j, p.path);
            if (!target) return;
        }
        // refSet answers false when the target's type does not fit, which is the cue to look at
        // the object's components below.
        if (t.refSet(p.address, target)) return;
        // An object id stands for the first of its components of the wanted type.
        if (auto* so = dynamic_cast<SceneObject*>(target)) {
            for (auto& c : so->components())
                if (t.refSet(p.address, c.get())) return;
        }
        fail(p.path, "\"" + (j.contains("ref") ? j["ref"].get<std::string>() : j["asset"].get<std::string>()) +
                         "\" is not a " + (t.targetName ? t.targetName() : std::string("scene object")));
    }

    void resolveEvent(const Pending& p) {
        const json& j = *p.value;
        auto* ev = static_cast<Event*>(p.address);
        // Cleared even before the value is checked, so an event given in an override replaces the
        // listeners copied from the template.
        ev->persistent.clear();
        if (j.is_null()) return;
        if (!j.is_array()) return fail(p.path, "expected an event: a list of {\"target\", \"call\", \"arg\"}");
        for (std::size_t i = 0; i < j.size(); ++i) {
            const json& l = j[i];
            std::string lp = p.path + "/" + std::to_string(i);
            if (!l.is_object() || !l.contains("call") || !l["call"].is_string()) {
                fail(lp, "expected {\"target\": \"id\", \"call\": \"Operation\"}");
                continue;
            }
            Object* target = resolveId(l, lp, "target");
            if (!target) continue;
            std::string call = l["call"].get<std::string>();
            // Stays None for an operation without an argument; below it decides whether a missing
            // "arg" is an error.
            ArgKind want = ArgKind::None;
            if (auto* comp = dynamic_cast<Component*>(target)) {
                // Operations are looked up on the component's registered type, so a misspelt call
                // is refused at load time instead of doing nothing when the event fires.
                const OperationInfo* op = comp->typeInfo().findOperation(call);
                if (!op) {
                    fail(lp + "/call", comp->typeInfo().name + " has no operation \"" + call + "\"");
                    continue;
                }
                want = op->arg;
            } else if (call == "SetActive") {
                want = ArgKind::Bool;
            } else if (call == "Destroy") {
                want = ArgKind::Float;
            } else {
                fail(lp + "/call",
                     "a scene object has only the operations \"SetActive\" and \"Destroy\", not \"" + call + "\"");
                continue;
            }
            Arg arg;
            if (l.contains("arg")) {
                const json& a = l["arg"];
                int iv = 0;
                float fv = 0;
                if (a.is_boolean()) arg = Arg(a.get<bool>());
                else if (a.is_number_integer()) {
                    // Whole numbers, signed or not, come here and anything with a fraction or
                    // exponent goes to the next branch: 5 becomes an int argument, 5.0 a float
                    // one.
                    if (!integer(a, iv, lp + "/arg")) continue;
                    arg = Arg(iv);
                } else if (a.is_number()) {
                    if (!number(a, fv, lp + "/arg")) continue;
                    arg = Arg(fv);
                } else if (a.is_string()) arg = Arg(a.get<std::string>());
                else if (a.is_object() && a.contains("ref")) {
                    if (Object* o = resolveId(a, lp + "/arg")) arg = Arg(Ref<Object>(o));
                } else fail(lp + "/arg", "expected a boolean, number, string or {\"ref\": id}");
            } else if (want != ArgKind::None) {
                // Leaving out "arg" is allowed only for an operation that takes none.
                fail(lp, "operation \"" + call + "\" needs an \"arg\"");
                continue;
            }
            ev->persistent.push_back({Ref<Object>(target), call, arg});
        }
    }

    // Applies the keys that a plain object and a template instance have in common. A key that is
    // absent changes nothing, so an instance keeps the name, layer and placement of its template
    // unless the file gives others.
    void applyTransform(const json& n, SceneObject& o, const std::string& path) {
        if (n.contains("name")) {
            if (n["name"].is_string()) o.name = n["name"].get<std::string>();
            else fail(path + "/name", "expected a string");
        }
        if (n.contains("layer")) {
            const json& l = n["layer"];
            // The range is tested on the 64-bit value before the cast to int, so a huge number
            // cannot shrink into a valid layer.
            if (l.is_number_integer() && l.get<std::int64_t>() >= 0 && l.get<std::int64_t>() < 32)
                o.layer = static_cast<int>(l.get<std::int64_t>());
            else if (l.is_string() && layerNumber(l.get<std::string>()) >= 0)
                o.layer = layerNumber(l.get<std::string>());
            else fail(path + "/layer", "expected a layer number 0-31 or a layer name from the settings");
        }
        if (n.contains("active")) {
            if (n["active"].is_boolean()) o.setActive(n["active"].get<bool>());
            else fail(path + "/active", "expected a boolean");
        }
        float v[3];
        if (n.contains("position") && numbers(n["position"], 3, v, path + "/position", "a position"))
            o.transform().setLocalPosition({v[0], v[1], v[2]});
        if (n.contains("rotation") && numbers(n["rotation"], 3, v, path + "/rotation", "Euler angles in degrees"))
            o.transform().setLocalRotation(fromEulerDeg({v[0], v[1], v[2]}));
        if (n.contains("scale")) {
            float sc = 1;
            // A scale may be one number or a list of three; position and rotation take the list
            // only.
            if (n["scale"].is_number()) {
                if (number(n["scale"], sc, path + "/scale")) o.transform().setLocalScale(Vec3(sc));
            } else if (numbers(n["scale"], 3, v, path + "/scale", "a scale"))
                o.transform().setLocalScale({v[0], v[1], v[2]});
        }
    }

    void registerId(const json& n, Object* o, const std::string& path) {
        if (!n.contains("id")) return;
        if (!n["id"].is_string()) return fail(path + "/id", "expected a string");
        std::string id = n["id"].get<std::string>();
        // emplace does not overwrite, so the first holder keeps the id and the second use is
        // reported.
        if (!ids.emplace(id, o).second) fail(path + "/id", "the id \"" + id + "\" is used twice");
    }

    static const std::set<std::string>& objectKeys() {
        // "comment" is accepted and read nowhere, which lets data files carry notes. A new object
        // key has to be added here too, or buildNode refuses it.
        static const std::set<std::string> k{"name",  "id",         "layer",    "active",   "position",  "rotation",
                                             "scale", "components", "children", "template", "overrides", "comment"};
        return k;
    }

    int depth = 0;  // of buildNode, which recurses into "children"

    void buildNode(const json& n, SceneObject* parent, const std::string& path) {
        if (!n.is_object()) return fail(path, "expected an object, got " + kindOf(n));
        // An object and its "children" list take two levels of JSON nesting, so half the JSON
        // limit is the matching depth for objects.
        if (depth >= kMaxJsonDepth / 2)
            return fail(path, "objects nested deeper than " + std::to_string(kMaxJsonDepth / 2) + " levels");
        // Lowers the count again on every way out, including the early returns below; a plain
        // decrement at the end would miss those.
        struct Deeper {
            int& d;
            explicit Deeper(int& x) : d(x) { ++d; }
            ~Deeper() { --d; }
        } deeper(depth);
        for (auto it = n.begin(); it != n.end(); ++it)
            if (!objectKeys().count(it.key())) fail(path + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        SceneObject* obj = nullptr;
        if (n.contains("template")) {
            if (!n["template"].is_string()) return fail(path + "/template", "expected a template path");
            std::string tp = n["template"].get<std::string>();
            std::string err;
            TemplateRef nested = loadTemplate(tp, err);
            if (!nested) return fail(path + "/template", "template \"" + tp + "\" cannot be loaded: " + err);
            // The cached template is shared by everyone who names it, so the instance is a copy,
            // and overrides and placement change only that copy.
            auto copies = copyTree(nested->root(), nullptr);
            // The root's copy comes first in the list. Its plain pointer is taken before adoptTree
            // receives the list, since `copies` is moved from there.
            obj = copies.front().get();
            if (parent) obj->transform().setParent(&parent->transform(), false);
            tmpl->adoptTree(std::move(copies));
            if (n.contains("components"))
                fail(path + "/components", "a template instance takes \"overrides\", not \"components\"");
            // Done before this node's own "children" are added, so an override path can only find
            // objects that came with the template.
            if (n.contains("overrides")) overrides(n["overrides"], *obj, path + "/overrides");
        } else {
            std::string name = n.contains("name") && n["name"].is_string() ? n["name"].get<std::string>() : "Object";
            obj = &tmpl->makeObject(name, parent);
            if (n.contains("overrides")) fail(path + "/overrides", "\"overrides\" belong to a template instance");
            if (n.contains("components")) {
                const json& cs = n["components"];
                if (!cs.is_array()) fail(path + "/components", "expected a list of components");
                else
                    for (std::size_t i = 0; i < cs.size(); ++i)
                        component(cs[i], *obj, path + "/components/" + std::to_string(i));
            }
        }
        // Comes after the copy or the new object is complete, so the file's values win over those
        // of the template.
        applyTransform(n, *obj, path);
        registerId(n, obj, path);
        if (n.contains("children")) {
            const json& ch = n["children"];
            if (!ch.is_array()) fail(path + "/children", "expected a list of objects");
            else
                for (std::size_t i = 0; i < ch.size(); ++i)
                    buildNode(ch[i], obj, path + "/children/" + std::to_string(i));
        }
    }

    void component(const json& c, SceneObject& obj, const std::string& path) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            return fail(path, "expected a component {\"type\": \"Name\", \"fields\": {...}}");
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "type" && it.key() != "id" && it.key() != "fields" && it.key() != "enabled" &&
                it.key() != "comment")
                fail(path + "/" + it.key(), "unknown key \"" + it.key() + "\"");
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::find(type);
        if (!info) return fail(path + "/type", "unknown component type \"" + type + "\"");
        // A type can be registered without a way to make one. Both checks must pass before
        // addByType is asked for the component.
        if (!info->create) return fail(path + "/type", "component type \"" + type + "\" cannot be created from data");
        Component& comp = obj.addByType(*info);
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean()) comp.setEnabled(c["enabled"].get<bool>());
            else fail(path + "/enabled", "expected a boolean");
        }
        registerId(c, &comp, path);
        if (c.contains("fields")) {
            // The component exists from here on, but its fields are only queued; `enabled` and the
            // id take effect at once.
            if (!c["fields"].is_object()) fail(path + "/fields", "expected an object of field values");
            else fieldJobs.push_back({&comp, &c["fields"], path + "/fields"});
        }
    }

    void overrides(const json& o, SceneObject& root, const std::string& path) {
        if (!o.is_object()) return fail(path, "expected {\"Type\": {fields}} or {\"Child/Path:Type\": {fields}}");
        for (auto it = o.begin(); it != o.end(); ++it) {
            std::string key = it.key();
            std::string objPath, type = key;
            // The last colon splits the key: "Arm/Hand:Mesh" gives the path "Arm/Hand" and the
            // type "Mesh". Without a colon the path stays empty and the override goes to the
            // instance's root.
            if (auto colon = key.rfind(':'); colon != std::string::npos) {
                objPath = key.substr(0, colon);
                type = key.substr(colon + 1);
            }
            SceneObject* target = &root;
            std::stringstream ss(objPath);
            std::string part;
            // Goes down one child per path part. Where several children share the name, the last
            // one is taken.
            while (!objPath.empty() && std::getline(ss, part, '/')) {
                SceneObject* next = nullptr;
                for (auto* ch : target->transform().children())
                    if (ch->object().name == part) next = &ch->object();
                if (!next) {
                    fail(path + "/" + key, "the template has no child \"" + part + "\"");
                    target = nullptr;
                    break;
                }
                target = next;
            }
            if (!target) continue;
            Component* comp = nullptr;
            // The type name must match exactly, and with several components of that type the last
            // one is chosen.
            for (auto& c : target->components())
                if (c->typeInfo().name == type) comp = c.get();
            if (!comp) {
                fail(path + "/" + key, "the template object \"" + target->name + "\" has no " + type);
                continue;
            }
            if (!it.value().is_object()) {
                fail(path + "/" + key, "expected an object of field values");
                continue;
            }
            // Queued like ordinary fields, so a value set here lands on top of what the copy
            // brought along, and fields not named keep the template's values.
            fieldJobs.push_back({comp, &it.value(), path + "/" + key});
        }
    }

    void applyFields() {
        // Jobs run in the order they were queued, so if two of them set the same field, the later
        // one stands. Setting values adds to `pending` but not to this list, so the loop may walk
        // it directly.
        for (auto& job : fieldJobs) {
            const TypeInfo& info = job.comp->typeInfo();
            for (auto it = job.fields->begin(); it != job.fields->end(); ++it) {
                const FieldInfo* f = info.findField(it.key());
                if (!f) {
                    fail(job.path + "/" + it.key(), "unknown field \"" + it.key() + "\" of " + info.name);
                    continue;
                }
                void* addr = f->address(static_cast<void*>(job.comp));
                // The quick path handles most values without making a path string; what it leaves
                // is done or reported by setValue.
                if (!setPlain(it.value(), *f->type, addr, Bounds::of(*f)))
                    setValue(it.value(), *f->type, addr, job.path + "/" + it.key(), Bounds::of(*f));
            }
        }
        // Comes last because every field must have had its chance to queue. resolveRef adds
        // nothing to `pending`, so the loop is not disturbed.
        for (auto& p : pending) resolveRef(p);
    }

    std::vector<TemplateRef> keepAlive;
};

std::string joinErrors(const std::vector<std::string>& errors) {
    std::string out;
    // One message per line, the form validateFile takes apart again. A message about a nested
    // template may itself hold several lines.
    for (std::size_t i = 0; i < errors.size(); ++i) out += (i ? "\n" : "") + errors[i];
    return out;
}

}  // namespace

// The document is needed only during the call. On failure the half-built template goes away with
// `t`, and the caller gets null and the joined messages.
TemplateRef buildFromJson(const json& root, const std::string& label, std::string& error, bool scene) {
    auto t = std::make_shared<Template>(label);
    Builder b;
    b.file = label;
    b.tmpl = t.get();
    if (scene) {
        if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
            error = label + ": at /: expected a scene {\"objects\": [...]}";
            return nullptr;
        }
        for (std::size_t i = 0; i < root["objects"].size(); ++i)
            b.buildNode(root["objects"][i], nullptr, "/objects/" + std::to_string(i));
    } else {
        b.buildNode(root, nullptr, "");
    }
    // Skipped after a structural error: with an object or id missing, sound references would be
    // reported as dangling and bury the real cause.
    if (b.errors.empty()) b.applyFields();
    if (!b.errors.empty()) {
        error = joinErrors(b.errors);
        return nullptr;
    }
    // This is what refuses a scene whose "objects" list is empty, as no node ran and no error was
    // raised.
    if (t->empty()) {
        error = label + ": at /: the file holds no object";
        return nullptr;
    }
    return t;
}

bool parseJson(const std::string& text, const std::string& label, json& out, std::string& error) {
    return parseJsonText(text, label, out, error);
}

TemplateRef buildTemplate(const std::string& text, const std::string& label, std::string& error) {
    json j;
    if (!parseJson(text, label, j, error)) return nullptr;
    return buildFromJson(j, label, error, false);
}

TemplateRef loadTemplate(const std::string& assetPath, std::string& error) {
    // The key is the path as written, so "enemies/Runner" and "enemies/Runner.json" are kept
    // apart. g_loading uses the full file name instead, so a cycle is found under either spelling.
    auto it = g_cache.find(assetPath);
    if (it != g_cache.end()) return it->second;
    std::string file = assetFile(assetPath);
    if (g_loading.count(file)) {
        error = file + ": the template contains itself";
        return nullptr;
    }
    // Templates inside templates: a chain this long is a mistake, and each link recurses.
    constexpr std::size_t kMaxTemplateNesting = 16;
    // g_loading holds the files now being built, one per open level. With 16 open the next is
    // refused, before its file is read.
    if (g_loading.size() >= kMaxTemplateNesting) {
        error = file + ": templates nested more than " + std::to_string(kMaxTemplateNesting) + " deep";
        return nullptr;
    }
    std::shared_ptr<const json> doc = parsedFile(file, error);
    if (!doc) return nullptr;
    // Marked only while building, since that is when nested loads happen. Without the erase a
    // later load, after a failure or a cleared cache, would be taken for a cycle.
    g_loading.insert(file);
    TemplateRef t = buildFromJson(*doc, file, error, false);
    g_loading.erase(file);
    // A failure is not remembered, so the next call reads the file again and can succeed once it
    // is corrected.
    if (t) g_cache[assetPath] = t;
    return t;
}

bool loadSceneFile(Scene& scene, const std::string& assetPath, std::string& error) {
    std::string file = assetFile(assetPath);
    // The scene is loaded again at every level: built once, then only instantiated, unless
    // its file was edited meanwhile. The templates it names come from their own cache.
    FileStamp stamp;
    // Taken before the file is parsed, for the same reason as in parsedFile: an edit during the
    // build must make the next load differ.
    const bool stamped = stampOf(file, stamp);
    if (auto it = g_scenes.find(file); it != g_scenes.end()) {
        if (stamped && it->second.stamp == stamp) {
            scene.instantiateAll(*it->second.value);
            return true;
        }
        // Dropped before the rebuild, so if the edited file is refused the old scene is not used
        // in its place.
        g_scenes.erase(it);
    }
    std::shared_ptr<const json> doc = parsedFile(file, error);
    if (!doc) return false;
    TemplateRef t = buildFromJson(*doc, file, error, true);
    if (!t) return false;
    // A file without a stamp is still instantiated below but not kept, since there would be
    // nothing to compare at the next load.
    if (stamped) g_scenes[file] = {stamp, t};
    scene.instantiateAll(*t);
    return true;
}

bool validateFile(const std::string& filePath, std::vector<std::string>& problems) {
    std::string error;
    std::shared_ptr<const json> doc = parsedFile(filePath, error);
    if (!doc) {
        problems.push_back(error);
        return false;
    }
    const json& j = *doc;
    // The "objects" key alone marks a scene; other files are checked as templates. The two cannot
    // be mixed up, since buildNode does not accept "objects" as an object key.
    bool scene = j.is_object() && j.contains("objects");
    if (!buildFromJson(j, filePath, error, scene)) {
        // The joined text is split again so that each line becomes a problem of its own, including
        // lines passed up from a nested template.
        std::stringstream ss(error);
        std::string line;
        while (std::getline(ss, line)) problems.push_back(line);
        return false;
    }
    return true;
}

}  // namespace puff::data

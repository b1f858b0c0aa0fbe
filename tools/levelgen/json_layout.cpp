/*
 * Turns a JSON value into text, breaking lines only where a value is too wide. write tries the
 * one-line form from flat first; if that does not fit, it opens the object or list and calls
 * itself for each member, one space deeper. Plain values go through scalar on both routes, so a
 * number looks the same in either form. Members keep the order they have in the value.
 */
#include "tools/levelgen/json_layout.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace levelgen {

namespace {

using Json = nlohmann::ordered_json;

std::string number(double v) {
    // Without this, -0.00001 would print as "-0.0000" and be stripped to "-0".
    if (std::abs(v) < 5e-5) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string scalar(const Json& v) {
    // Only floats are shortened, so 2.0 becomes "2"; integers, strings, booleans and null are
    // dumped as they are.
    if (v.is_number_float()) return number(v.get<double>());
    return v.dump();
}

// The whole value on one line.
std::string flat(const Json& v) {
    if (v.is_object()) {
        if (v.empty()) return "{}";
        std::string out = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out += (first ? "" : ", ") + Json(it.key()).dump() + ": " + flat(it.value());
            first = false;
        }
        return out + "}";
    }
    if (v.is_array()) {
        if (v.empty()) return "[]";
        std::string out = "[";
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + flat(v[i]);
        return out + "]";
    }
    return scalar(v);
}

void write(const Json& v, int indent, std::size_t used, int width, std::string& out) {
    std::string one = flat(v);
    // used is the number of columns already taken on the current line. A plain value cannot be
    // broken, so it is written even when it is too wide.
    if ((!v.is_object() && !v.is_array()) || used + one.size() <= static_cast<std::size_t>(width)) {
        out += one;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 1), ' ');
    const bool object = v.is_object();
    out += object ? "{\n" : "[\n";
    std::size_t i = 0;
    for (auto it = v.begin(); it != v.end(); ++it, ++i) {
        out += pad;
        // The key takes room too: at indent 0 a member "a" starts its value after 1 space and 5
        // characters of key, so lead is 6.
        std::size_t lead = pad.size();
        if (object) {
            std::string key = Json(it.key()).dump() + ": ";
            out += key;
            lead += key.size();
        }
        write(it.value(), indent + 1, lead, width, out);
        out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ') + (object ? "}" : "]");
}

}  // namespace

std::string layoutJson(const Json& value, int lineWidth) {
    std::string out;
    write(value, 0, 0, lineWidth, out);
    out += "\n";
    return out;
}

}  // namespace levelgen

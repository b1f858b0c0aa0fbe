/*
 * Converts the one stored value to whatever type an operation asks for, trying each alternative in
 * turn. Nothing here reports failure: an empty Arg, or a kind with no conversion, yields false, 0,
 * an empty string or null.
 */
#include "platform/core/arg.h"

#include <charconv>
#include <cstdlib>

namespace puff {

bool Arg::asBool() const {
    if (auto* b = std::get_if<bool>(&value)) return *b;
    if (auto* i = std::get_if<int>(&value)) return *i != 0;
    if (auto* f = std::get_if<float>(&value)) return *f != 0;
    // Exact match only: "True" and "2" are false, though the int 2 is true.
    if (auto* s = std::get_if<std::string>(&value)) return *s == "true" || *s == "1";
    if (auto* r = std::get_if<Ref<Object>>(&value)) return r->alive();
    return false;
}
int Arg::asInt() const {
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1 : 0;
    if (auto* i = std::get_if<int>(&value)) return *i;
    // Drops the fraction towards zero: 2.9 gives 2, -2.9 gives -2.
    if (auto* f = std::get_if<float>(&value)) return static_cast<int>(*f);
    // Reads leading digits, so "12px" gives 12 and "abc" gives 0.
    if (auto* s = std::get_if<std::string>(&value)) return std::atoi(s->c_str());
    return 0;
}
float Arg::asFloat() const {
    if (auto* b = std::get_if<bool>(&value)) return *b ? 1.0f : 0.0f;
    if (auto* i = std::get_if<int>(&value)) return static_cast<float>(*i);
    if (auto* f = std::get_if<float>(&value)) return *f;
    if (auto* s = std::get_if<std::string>(&value)) return std::strtof(s->c_str(), nullptr);
    return 0;
}
std::string Arg::asString() const {
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    // Has six decimals: 0.5 becomes "0.500000".
    if (auto* f = std::get_if<float>(&value)) return std::to_string(*f);
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    return {};
}
Object* Arg::asObject() const {
    if (auto* r = std::get_if<Ref<Object>>(&value)) return r->get();
    return nullptr;
}

}  // namespace puff

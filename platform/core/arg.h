// The optional argument of an operation called by name (authored events, delayed calls,
// animation events).
#pragma once
#include <string>
#include <variant>

#include "platform/core/handle.h"

namespace puff {

struct Arg {
    std::variant<std::monostate, bool, int, float, std::string, Ref<Object>> value;

    Arg() = default;
    Arg(bool v) : value(v) {}
    Arg(int v) : value(v) {}
    Arg(float v) : value(v) {}
    Arg(double v) : value(static_cast<float>(v)) {}
    Arg(const char* v) : value(std::string(v)) {}
    Arg(std::string v) : value(std::move(v)) {}
    Arg(Ref<Object> v) : value(v) {}

    bool empty() const { return value.index() == 0; }
    bool asBool() const;
    int asInt() const;
    float asFloat() const;
    std::string asString() const;
    Object* asObject() const;
};

}  // namespace puff

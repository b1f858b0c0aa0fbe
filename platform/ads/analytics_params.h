// Parameters of an analytics event: string keys in the order they were added, each with
// a typed value (32-bit int, bool or string) that reaches the backend as that type.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/assert.h"

namespace puff {

using ParamValue = std::variant<std::int32_t, bool, std::string>;

class Params {
public:
    using Entry = std::pair<std::string, ParamValue>;

    // Adding a key that is already there replaces its value in place, keeping its position.
    Params& add(std::string key, std::int32_t value) { return put(std::move(key), value); }
    Params& add(std::string key, bool value) { return put(std::move(key), value); }
    Params& add(std::string key, std::string value) { return put(std::move(key), std::move(value)); }
    Params& add(std::string key, std::string_view value) { return put(std::move(key), std::string(value)); }
    Params& add(std::string key, const char* value) { return put(std::move(key), std::string(value)); }
    // Any other type (long, size_t, float, a pointer) would change its type on the way to the
    // backend without anyone noticing; the caller has to say which of the three it means.
    template <class T>
    Params& add(std::string key, T value) = delete;

    const ParamValue* find(std::string_view key) const {
        for (auto& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    const Entry& operator[](std::size_t i) const {
        PUFF_ASSERT(i < entries_.size(), "parameter index out of range");
        return entries_[i];
    }

    friend bool operator==(const Params&, const Params&) = default;

private:
    Params& put(std::string key, ParamValue value) {
        for (auto& e : entries_)
            if (e.first == key) {
                e.second = std::move(value);
                return *this;
            }
        entries_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    std::vector<Entry> entries_;
};

}  // namespace puff

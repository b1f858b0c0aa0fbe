// A compiled and linked GLSL program with its uniform locations looked up once.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace puff::detail {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // False with the compiler's log in `error`, prefixed by `label`.
    [[nodiscard]] bool build(std::string_view label, const char* vertexSrc, const char* fragmentSrc,
                             std::string& error);
    void use() const;
    int uniform(const char* name);  // -1 when the program has no such uniform
    uint32_t id() const { return id_; }

private:
    uint32_t id_ = 0;
    uint64_t generation_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace puff::detail

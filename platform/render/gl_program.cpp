/*
 * Compiles two shader stages, links them into one program and remembers the context it belongs to.
 * build() must succeed before use() or uniform() mean anything, and uniform() asks the driver once
 * per name and then answers from its map.
 */
#include "platform/render/detail/gl_program.h"

#include "platform/render/detail/gl.h"

#include <vector>

namespace puff::detail {

namespace {

// The reported length counts the closing zero, so an empty log may give 0 or 1; the buffer keeps
// at least one zeroed byte and the string stays valid. Trailing line ends are trimmed so the text
// fits into a one-line message.
std::string infoLog(GLuint obj, bool program) {
    GLint len = 0;
    if (program) {
        glGetProgramiv(obj, GL_INFO_LOG_LENGTH, &len);
    } else {
        glGetShaderiv(obj, GL_INFO_LOG_LENGTH, &len);
    }
    std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1), '\0');
    if (program) {
        glGetProgramInfoLog(obj, len, nullptr, buf.data());
    } else {
        glGetShaderInfoLog(obj, len, nullptr, buf.data());
    }
    std::string s(buf.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Returns 0 on failure, after copying the log out, because the log goes away with the shader.
GLuint compile(GLenum type, const char* src, std::string& error) {
    GLuint sh = glCreateShader(type);
    glShaderSource(sh, 1, &src, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = infoLog(sh, false);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

}  // namespace

GlProgram::~GlProgram() {
    // A name from another context may now belong to a different object, so only the matching
    // generation deletes it.
    if (id_ != 0 && generation_ == gl::contextGeneration()) glDeleteProgram(id_);
}

bool GlProgram::build(std::string_view label, const char* vertexSrc, const char* fragmentSrc, std::string& error) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSrc, why);
    if (!vs) {
        error = std::string(label) + " vertex shader: " + why;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSrc, why);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(label) + " fragment shader: " + why;
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // The program keeps attached shaders alive, so this only marks them: they go when the program
    // is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    // On failure id_ and the cached locations stay as they were, since they are assigned only
    // after a good link.
    if (!ok) {
        error = std::string(label) + " program: " + infoLog(prog, true);
        glDeleteProgram(prog);
        return false;
    }
    id_ = prog;
    generation_ = gl::contextGeneration();
    // Locations belong to one linked program, so those of an earlier build must not be reused.
    uniforms_.clear();
    return true;
}

void GlProgram::use() const { glUseProgram(id_); }

int GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const int loc = glGetUniformLocation(id_, name);
    // A missing name is stored too, as -1, which GL's uniform setters silently ignore.
    uniforms_.emplace(name, loc);
    return loc;
}

}  // namespace puff::detail

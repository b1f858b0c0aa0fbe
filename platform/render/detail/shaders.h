// GLSL sources of the scene renderer's programs.
#pragma once

namespace puff::detail::shaders {

extern const char* const meshVertex;
extern const char* const meshFragment;
extern const char* const skyVertex;
extern const char* const skyFragment;
extern const char* const particleVertex;
extern const char* const particleFragment;

}  // namespace puff::detail::shaders

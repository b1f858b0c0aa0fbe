// OpenGL 3.3 core declarations for the renderer's own sources. Linked straight against the
// system GL library (GLVND/Mesa exports every core entry point); never include in public headers.
#pragma once
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

#include <cstdint>
#include <thread>

namespace puff::gl {

// Every GPU object remembers the context generation it was made in. A new window makes a new
// generation, so objects from an old context re-upload instead of using dead names, and
// objects that outlive their context skip the delete call.
// The generation is seen only on the thread that holds the context (the window's, or one it
// lends the context to): elsewhere it reads 0, so a GL call there is skipped, not lost.
uint64_t contextGeneration();                   // 0 while no context is current
void beginContextGeneration();                  // called by Window after its context is made current
void endContextGeneration();                    // called by Window before its context is destroyed
void setContextThread(std::thread::id holder);  // called by Window when it lends the context

}  // namespace puff::gl

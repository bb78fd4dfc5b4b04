#pragma once

// Desktop GL through libglvnd, which exports every core entry point.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

// Whether the current context lists the extension `name`.
inline bool hasGlExtension(const char* name)
{
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* listed = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (listed && std::strcmp(listed, name) == 0)
            return true;
    }
    return false;
}

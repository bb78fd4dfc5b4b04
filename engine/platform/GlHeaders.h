#pragma once

// Desktop GL through libglvnd, which exports every core entry point.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#pragma once

#include "QuadVertex.h"

// Cutting a quad to the clip rectangle on the CPU, so that a crop changes no
// GL state and the batch drawn so far can keep growing.
enum class QuadClip {
    Whole,    // every corner inside: drawn as it is
    Cut,      // `out` holds the part inside
    Empty,    // covers no pixel inside
    Unsuited, // turned, sheared, or with attributes a cut would change: the scissor must cut it
};

// `view` is the row-vector view matrix the quad is drawn with (null: the
// identity); the rectangle is in logical units after it. Only quads that are
// axis-aligned after the view, with one colour and depth and texture
// coordinates linear over the quad, are cut: a cut moves the diagonal the
// two triangles share, which only such quads don't show.
QuadClip clipQuad(const QuadVertex in[4], const float* view, float left, float top, float right, float bottom,
                  QuadVertex out[4]);

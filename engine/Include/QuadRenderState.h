#pragma once

// How one quad is blended, textured and filtered. The codes are shared with
// the XML render properties:
//   blend 1 zero, 2 one, 3 source colour, 4 inverse source colour, 5 source
//   alpha, 6 inverse source alpha, 7 destination alpha, 8 inverse destination
//   alpha, 9 destination colour, 10 inverse destination colour, 11 source
//   alpha saturated;
//   texture op 0 MODULATE, 1 DECAL, 2 BLEND, 3 REPLACE, 4 ADD;
//   filter 0 NEAREST, 1 BILINEAR, 2 TRILINEAR, 3 ANISOTROPIC.
// A code outside its table leaves the previous setting in force.
struct QuadRenderState {
    int sourceBlend = 5;
    int destinationBlend = 6;
    int textureOp = 0;
    int filter = 0;
    bool zWrite = false;

    friend bool operator==(const QuadRenderState&, const QuadRenderState&) = default;
};

#pragma once

// The coin's geometry as both render passes send it: the outline angles, the
// positions of faces and rim, and the two primitives that carry them with one
// unit's texture coordinates. Both passes take every vertex from here, so the
// second lands on exactly the depths of the first and passes GL_LEQUAL.

#include <cstdint>

#include "platform/gl.h"
#include "scene/coin_body.h"

// Disc radii of the face images, as fractions of the image's half width.
constexpr double kDuDvDisc = 0.99;
constexpr double kColourDisc = 0.98;
// How often the rim images repeat around the rim.
constexpr float kRimDuDvRepeats = 80.0f;
constexpr float kRimColourRepeats = 10.0f;

enum class CoinFace { kFront, kBack };

void SendCoinNormal(const Vec3& v);

// One face as a triangle fan: the centre, then ring points 0 to n. `disc` is
// the radius, in half image widths, of the part of the image the face shows.
void DrawFaceFan(const CoinBody& coin, CoinFace face, GLenum unit, double disc);

// The rim as a triangle strip, front edge at s = 0 and back edge at s = 1,
// the image repeating `repeats` times around it. Normals only when asked.
void DrawRimStrip(const CoinBody& coin, GLenum unit, float repeats, bool withNormals);

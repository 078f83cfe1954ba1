#pragma once

#include "tools/shape_2d.h"

// What both faces share: the raised border at the edge and the ring of beads
// inside it. The design of each face stays within kFaceDesignRadius.
constexpr double kFaceDesignRadius = 0.79;

double FaceFrameHeight(Point2 facePoint);

// Profile of a raised stroke from its signed distance: 0 outside, rising with
// a rounded shoulder to 1 at `halfWidth` inside the outline.
double RoundedStroke(double distance, double halfWidth);

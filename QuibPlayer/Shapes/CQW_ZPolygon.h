// The work records of a shape's tessellation, which live only while the shape turns its
// records into strips: one filled contour (at most 50 points, each with its texture
// coordinate and colour) and one stroked line (at most 100 points, widened into a strip
// of two vertices a point beside them).
#pragma once
#include "Core/GVector2.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/QW_RGB.h"

class CQW_ZTexture;

struct CQW_ZPolygon {
    static constexpr u32 kMaxPoints = 50;

    u32 uiCount;
    NOX::GVector2 aoPoints[kMaxPoints];
    NOX::GVector2 aoTexCoords[kMaxPoints];
    QW_RGB aoColors[kMaxPoints];
    const CQW_ZTexture* poTexture;
    u8 aucSplit0[kMaxPoints];
    u8 aucSplit1[kMaxPoints];

    // Everything zero.
    CQW_ZPolygon();
    // Appends a point with texture coordinate (0, 0) unless the polygon is full: false
    // when it was dropped.
    bool Append(const NOX::GVector2& point);
};

struct CQW_ZLine {
    static constexpr u32 kMaxPoints = 100;

    u32 uiCount;
    NOX::GVector2 aoPoints[kMaxPoints];
    QW_RGB oColor;
    // The widened strip: two vertices for each point of the line.
    u32 uiStripCount;
    NOX::GVector2 aoStrip[2 * kMaxPoints];

    // Everything zero.
    CQW_ZLine();
    bool Append(const NOX::GVector2& point);
};

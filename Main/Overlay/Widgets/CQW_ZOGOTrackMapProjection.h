// The arithmetic of the rotating track map: which texture, library and settings file a
// race's map uses, where the human car sits on the map and which way it points, the map
// texture coordinates of the window's corners and the window offset of another car's dot.
// Kept apart from the widget so it can be checked without a movie or a render device.
#pragma once
#include <cstddef>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"

class CQW_ZOGOTrackMapProjection {
public:
    // Challenge event types that give their own map.
    enum { kTopLimit = 1, kSpeedtrap = 2 };

    // The name of a race's map: the file name of the track's "Model" path without folder
    // and extension; in a challenge a non-empty challengeMapName replaces it, otherwise a
    // "Top Limit" appends "_TL" and a "Speedtrap" "_ST". False (out empty) when the name
    // does not fit in outSize characters with its terminator: such a race loads no map
    // rather than a cut name that could be another track's.
    static bool FormatTextureName(const char* modelPath, bool challenge, int challengeType,
                                  const char* challengeMapName, char* out, size_t outSize);

    // T is the world-to-texel transform of the map's settings.
    explicit CQW_ZOGOTrackMapProjection(const NOX::GMatrix& transform);

    // Places the human car (world position, forward axis). False when this frame cannot be
    // drawn: the transform sends the car to w' = 0, or has no ground-plane image of the
    // world x axis, or anything came out not finite. Nothing else is valid then.
    bool PlaceCar(const NOX::GVector3& position, const NOX::GVector3& forward);

    // Texture coordinates of the window point that lies (dx, dy) from the window's centre.
    void TexCoord(float dx, float dy, float* u, float* v) const;

    // Window offset from the centre of a car delta (world) from the human car; false when
    // it lies outside a w x h window (|ox| > w/2 or |oy| > h/2).
    bool DotOffset(const NOX::GVector3& delta, float w, float h, float* ox, float* oy) const;

    NOX::GMatrix m_mTransform;
    float m_fInverseScale;  // 1 / length of the world x axis's image on the map
    float m_fMapU, m_fMapV;  // the human car on the map, in texels
    float m_fSin, m_fCos;    // the map's turn so that the car points up
    NOX::GVector3 m_vHeading;
};

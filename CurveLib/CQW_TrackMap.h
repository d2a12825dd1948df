// The settings of the in-race track map, section "TrackMap" of an INI file: how the
// track's ground plan is placed into the map's texture.
#pragma once
#include "Core/GMatrix.h"

class CQW_TrackMap {
public:
    // Identity transform, no best fit, width and rotation 0, texture 256 x 256.
    CQW_TrackMap();

    // 0 when the file cannot be read (nothing changed). "TrackBestFit", "TrackWidth" and
    // "RotationDeg" take false, 0 and 0 when absent; "TextureSize" (2 integers) and
    // "Transform" (16 floats) keep their values when absent or incomplete.
    int ReadSettings(const char* path);

    NOX::GMatrix m_mTransform;
    bool m_bBestFit;
    float m_fTrackWidth;
    float m_fRotationDeg;
    int m_aiTextureSize[2];
};

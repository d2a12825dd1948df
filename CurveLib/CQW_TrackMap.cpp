/*
 * Loads the map settings from one INI section. Single values are read straight into the members
 * with a default, while the size and matrix go through local arrays prefilled with markers and are
 * copied only when their last element was replaced.
 */
#include "CurveLib/CQW_TrackMap.h"

#include <climits>
#include <cmath>
#include <limits>

#include "IOLib/CQW_IniFile.h"

namespace {
const char* const kSection = "TrackMap";
}

CQW_TrackMap::CQW_TrackMap() : m_bBestFit(false), m_fTrackWidth(0.0f), m_fRotationDeg(0.0f), m_aiTextureSize{256, 256} {
    m_mTransform.SetIdentity();
}

int CQW_TrackMap::ReadSettings(const char* path) {
    CQW_IniFile ini;
    if (!path || !ini.Read(path)) return 0;
    ini.GetBool(kSection, "TrackBestFit", m_bBestFit, false);
    ini.GetFloat(kSection, "TrackWidth", m_fTrackWidth, 0.0f);
    ini.GetFloat(kSection, "RotationDeg", m_fRotationDeg, 0.0f);
    // Partial values would leave a half-changed size or matrix: only whole ones count.
    int size[2] = {INT_MIN, INT_MIN};
    if (ini.GetIntVector(kSection, "TextureSize", size, 2) && size[1] != INT_MIN) {
        m_aiTextureSize[0] = size[0];
        m_aiTextureSize[1] = size[1];
    }
    float m[16];
    for (float& v : m) v = std::numeric_limits<float>::quiet_NaN();
    // NaN compares unequal even to itself, so the marker needs isnan; a last element that is still
    // NaN leaves the matrix as it was.
    if (ini.GetFloatVector(kSection, "Transform", m, 16) && !std::isnan(m[15])) {
        for (int i = 0; i < 16; ++i) m_mTransform.m[i] = m[i];
    }
    return 1;
}

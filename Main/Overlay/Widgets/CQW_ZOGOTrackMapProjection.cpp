/*
 * Turns a track path into a map name, and world positions into places on a map that turns with the
 * human car. The constructor fixes the map's scale once. PlaceCar must then succeed before
 * TexCoord or DotOffset is used, because both read the turn it stores. Points are row vectors
 * here: result columns 0 and 2 are the texel u and v, and column 3 is the divisor.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMapProjection.h"

#include <cmath>
#include <cstring>

bool CQW_ZOGOTrackMapProjection::FormatTextureName(const char* modelPath, bool challenge, int challengeType,
                                                   const char* challengeMapName, char* out, size_t outSize) {
    if (out == nullptr || outSize == 0) return false;
    out[0] = '\0';
    const char* base = "";
    size_t length = 0;
    const char* suffix = "";
    if (challenge && challengeMapName != nullptr && challengeMapName[0] != '\0') {
        base = challengeMapName;
        length = std::strlen(base);
    } else {
        if (modelPath == nullptr) return false;
        base = modelPath;
        for (const char* p = modelPath; *p != '\0'; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
        // Searched from the file name on, so a dot in a folder name cuts nothing;
        // "Maps.v1\Alps.mdl" gives "Alps", or "Alps_TL" for a Top Limit.
        const char* dot = std::strrchr(base, '.');
        length = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
        if (challenge && challengeType == kTopLimit) suffix = "_TL";
        if (challenge && challengeType == kSpeedtrap) suffix = "_ST";
    }
    const size_t suffixLength = std::strlen(suffix);
    // The 1 is the terminator: 61 characters plus "_TL" just fit a buffer of 65.
    if (length == 0 || length + suffixLength + 1 > outSize) return false;
    std::memcpy(out, base, length);
    std::memcpy(out + length, suffix, suffixLength + 1);
    return true;
}

CQW_ZOGOTrackMapProjection::CQW_ZOGOTrackMapProjection(const NOX::GMatrix& transform)
    : m_mTransform(transform), m_fMapU(0.0f), m_fMapV(0.0f), m_fSin(0.0f), m_fCos(0.0f), m_vHeading(0.0f, 1.0f, 0.0f) {
    // A transform that flattens the world x axis to a point gives an infinite scale; the
    // car placement below refuses to draw with it.
    const float t00 = transform(0, 0), t02 = transform(0, 2);
    m_fInverseScale = 1.0f / std::sqrt(t00 * t00 + t02 * t02);
}

bool CQW_ZOGOTrackMapProjection::PlaceCar(const NOX::GVector3& position, const NOX::GVector3& forward) {
    const NOX::GMatrix& t = m_mTransform;
    const float x = t(0, 0) * position.x + t(1, 0) * position.y + t(2, 0) * position.z + t(3, 0);
    const float z = t(0, 2) * position.x + t(1, 2) * position.y + t(2, 2) * position.z + t(3, 2);
    const float w = t(0, 3) * position.x + t(1, 3) * position.y + t(2, 3) * position.z + t(3, 3);
    // w' = 0 has no place on the map: the frame is skipped rather than drawn at a
    // meaningless huge reciprocal.
    if (w == 0.0f || !std::isfinite(m_fInverseScale)) return false;
    const float reciprocal = std::isinf(w) ? 0.0f : 1.0f / w;
    m_fMapU = x * reciprocal;
    m_fMapV = z * reciprocal;

    NOX::GVector3 d = forward;
    const float ground = d.x * d.x + d.z * d.z;
    // A forward axis that is almost vertical stays as it is, since dividing by its tiny ground
    // length would blow up.
    if (ground > 1e-6f) {
        const float length = std::sqrt(ground);
        d = NOX::GVector3(d.x / length, 0.0f, d.z / length);
    }
    const float mu = t(0, 0) * d.x + t(1, 0) * d.y + t(2, 0) * d.z;
    const float mv = t(0, 2) * d.x + t(1, 2) * d.y + t(2, 2) * d.z;
    m_vHeading = NOX::GVector3(mu, mv, 0.0f);
    m_fSin = -mv * m_fInverseScale;
    const float cos2 = 1.0f - m_fSin * m_fSin;
    // Rounding can push the sine just past 1, so the clamp keeps the root from becoming NaN. The
    // root loses the sign, which mu restores.
    m_fCos = cos2 > 1e-6f ? std::sqrt(cos2) : 0.0f;
    if (mu < 0.0f) m_fCos = -m_fCos;
    return std::isfinite(m_fMapU) && std::isfinite(m_fMapV) && std::isfinite(m_fSin) && std::isfinite(m_fCos);
}

// Turns the window offset into texels around the car. With sine 1 and cosine 0 the picture is not
// turned: (10, 0) lands 10 texels to the right of the car.
void CQW_ZOGOTrackMapProjection::TexCoord(float dx, float dy, float* u, float* v) const {
    *u = (m_fMapU + m_fSin * dx - m_fCos * dy) / 255.0f;
    *v = (m_fMapV + m_fCos * dx + m_fSin * dy) / 255.0f;
}

// Applies the reverse of TexCoord's turn, so a dot lands on the same map point as the picture
// beneath it. The translation row is left out because delta is a difference.
bool CQW_ZOGOTrackMapProjection::DotOffset(const NOX::GVector3& delta, float w, float h, float* ox, float* oy) const {
    const NOX::GMatrix& t = m_mTransform;
    const float mu = t(0, 0) * delta.x + t(1, 0) * delta.y + t(2, 0) * delta.z;
    const float mv = t(0, 2) * delta.x + t(1, 2) * delta.y + t(2, 2) * delta.z;
    *ox = mu * m_fSin + mv * m_fCos;
    *oy = mv * m_fSin - mu * m_fCos;
    return std::fabs(*ox) <= w * 0.5f && std::fabs(*oy) <= h * 0.5f;
}

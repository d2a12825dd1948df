// A car's skid marks: each frame, wheel by wheel, whether the wheel slides enough for its
// speed to mark the ground, and when it has moved far enough since its last edge, the
// next quad of its trail with the trail's fade-in, its fade-out and its end.
#include <algorithm>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"

using NOX::GColor;
using NOX::GVector2;
using NOX::GVector3;

namespace {

enum : uint8_t { kNoTrail = 0, kSliding = 1, kStarted = 2, kFading = 3 };

// How long a trail goes on after the slide, and over how long a new one fades in.
constexpr float kFadeOutTime = 1.0f;
constexpr float kFadeInTime = 0.5f;
// Distance between edges below which no quad is laid.
constexpr float kMinQuadLength = 0.2f;
constexpr float kEdgeWidth = 2.3f;   // the mark's width in half-widths of the wheel
constexpr float kEdgeMargin = 0.03f;

// The terrains a wheel marks by sliding; on any other the trail only fades.
bool MarksBySliding(int terrain) { return terrain == 0 || terrain == 3 || terrain == 10 || terrain == eQW_TerrainTunnel; }

uint8_t Grey(float intensity) { return static_cast<uint8_t>(static_cast<int>(255.0f * intensity)); }

}  // namespace

void CQW_GraphicsComponent::InitSkidState() {
    for (int i = 0; i < kWheels; ++i) {
        m_aucSkidState[i] = kNoTrail;
        m_afSkidClock[i] = m_afSkidStartTime[i] = m_afSkidEndTime[i] = 0.0f;
        m_afSkidV[i] = 0.0f;
        m_avSkidEdge[i][0] = m_avSkidEdge[i][1] = m_avSkidDir[i] = GVector3(0.0f, 0.0f, 0.0f);
        m_aSkidColor[i] = GColor(255, 255, 255, 255);
        m_aoSkid[i].Init(m_poWorld, NOX_SkidManager::kCarCapacity);
    }
}

void CQW_GraphicsComponent::UpdateSkidState(bool hide, float dt) {
    if (!m_poPhysics) return;
    const CQW_PhysicsComponent& p = *m_poPhysics;
    float w[kWheels];
    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = p.GetWheel(i);
        w[i] = hide ? 0.0f : std::max({wheel.m_oStatus.fSlip, wheel.m_fLateralSlip, wheel.m_oStatus.fLockFactor});
    }
    const float sf = std::min(p.GetSpeed() / kSkidFullSpeed, 1.0f);
    const float threshold = kSkidThresholdFast * sf + kSkidThresholdStanding * (1.0f - sf);

    for (int i = 0; i < kWheels; ++i) {
        const CWheel& wheel = p.GetWheel(i);
        uint8_t& state = m_aucSkidState[i];
        const float clock = m_afSkidClock[i];
        const bool sliding = w[i] > threshold;
        bool marking = sliding || state == kFading;
        if (!m_bInView) {
            state = kNoTrail;
            marking = false;
        }
        if (!MarksBySliding(wheel.GetTerrain()->iTerrainType)) {
            state = kFading;
            marking = true;
        }
        // The new edge across the wheel's contact point, outwards from the car.
        const float h = kEdgeMargin + m_afWheelHalfWidth[i];
        const GVector3& inner = wheel.m_oColliInfo.m_vHitPoint;
        const GVector3 across = wheel.m_vSide * (kEdgeWidth * h);
        const GVector3 outer = (i == 0 || i == 2) ? inner - across : inner + across;

        if (!marking) {
            if (state == kSliding || state == kStarted) {
                state = kFading;
                m_afSkidEndTime[i] = clock + kFadeOutTime;
            }
        } else if (state == kNoTrail) {
            state = kStarted;
            m_afSkidStartTime[i] = clock;
            m_aSkidColor[i] = GColor(Grey(m_afSkidIntensity[i]), Grey(m_afSkidIntensity[i]), Grey(m_afSkidIntensity[i]), 0);
            m_afSkidV[i] = 0.0f;
            m_avSkidEdge[i][0] = outer;
            m_avSkidEdge[i][1] = inner;
        } else {
            const bool ending = state == kFading && m_afSkidEndTime[i] < clock;
            const GVector3 move = outer - m_avSkidEdge[i][0];
            const float d = move.Length();
            m_avSkidDir[i] = state != kStarted && d > 1.0f ? move * (1.0f / d) : move;
            if (d > kMinQuadLength) {
                float base = state == kFading ? 127.0f : 255.0f;
                const float age = clock - m_afSkidStartTime[i];
                if (age < kFadeInTime) base *= age;
                const float intensity = std::max(w[i], 0.05f);
                const int alpha = ending ? 0 : (w[i] > 1.0f ? 255 : static_cast<int>(intensity * base));
                m_afSkidIntensity[i] = std::min(m_afSkidIntensity[i], 1.0f);
                const uint8_t grey = Grey(m_afSkidIntensity[i]);
                const GColor colour(grey, grey, grey, static_cast<uint8_t>(alpha));
                const float v = m_afSkidV[i];
                const GVector3 corners[4] = {m_avSkidEdge[i][0], m_avSkidEdge[i][1], outer, inner};
                const GVector2 uvs[4] = {GVector2(0.0f, v), GVector2(1.0f, v), GVector2(0.0f, v + d),
                                         GVector2(1.0f, v + d)};
                const GColor colours[4] = {m_aSkidColor[i], m_aSkidColor[i], colour, colour};
                m_aoSkid[i].AddQuad(corners, uvs, colours);
                m_avSkidEdge[i][0] = outer;
                m_avSkidEdge[i][1] = inner;
                m_aSkidColor[i] = colour;
            }
            m_afSkidV[i] += d;
            if (ending)
                state = kNoTrail;
            else if (sliding && state != kFading)
                state = kSliding;
        }
        m_afSkidClock[i] += dt;
    }
}

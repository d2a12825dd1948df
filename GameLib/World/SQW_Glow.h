// One glow of a glow group: a lamp's halo at a point, facing a direction, of a size in
// world units and a colour. The car graphics switch the glows of one kind (the "ID" of
// the glow file: headlights, brake lights ...) on and off through m_bVisible. A glow of a
// randomly stepping group keeps its own animation cycle.
#pragma once
#include <cstdint>

#include "Core/GColor.h"
#include "Core/GVector3.h"

class CQW_GlowGroup;

struct SQW_Glow {
    uint8_t m_bVisible;   // 1: drawn
    int32_t m_iId;        // the glow's kind, -1 by default
    float m_fWidth;       // world units
    float m_fHeight;
    NOX::GVector3 m_vPosition;  // world coordinates (static groups) or the parent's
    NOX::GVector3 m_vNormal;    // the way the glow faces
    NOX::GVector3 m_vRight;     // stored only
    float m_fTimeOffset;        // phase of a fixed animation cycle, seconds
    NOX::GColor m_oColor;
    float m_fCycleStart;   // the current cycle of a random animation, seconds
    float m_fCycleLength;
    int32_t m_iStaticIndex;  // running number among the static groups' glows; -1 otherwise
    CQW_GlowGroup* m_poGroup;
};

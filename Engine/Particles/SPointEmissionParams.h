// What a point emitter gives each particle it emits: colour, size, spin, speed and
// direction with their random spreads, and how much of the emitter's own motion the
// particle inherits. A bias is the amplitude of a random term added to its base value;
// a centred bias draws its factor from (-1, 1], otherwise from (0, 1]. The start scale,
// start rotation and rotation speed biases are always centred.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"

namespace NOX {

struct SPointEmissionParams {
    GColor m_StartColor;
    GVector2 m_StartScale;
    GVector2 m_StartScaleBias;
    float m_fStartRotation;  // radians
    float m_fStartRotationBias;
    float m_fRotationSpeed;  // radians a second
    float m_fRotationSpeedBias;
    float m_fVelocity;  // speed, units a second
    float m_fVelocityBias;
    bool m_bVelocityBiasCentered;
    float m_fInheritVelocity;
    float m_fInheritPosition;
    GVector3 m_Direction;
    GVector3 m_DirectionBias;
    bool m_bDirectionBiasCentered;
    GVector3 m_PositionBias;
    bool m_bPositionBiasCentered;
    // Particles due in one step are spread along the emitter's path over that step.
    bool m_bInterpolatePositions;

    // Everything zero, the three biases centred, no interpolation.
    SPointEmissionParams()
        : m_StartColor(0, 0, 0, 0),
          m_StartScale(0.0f, 0.0f),
          m_StartScaleBias(0.0f, 0.0f),
          m_fStartRotation(0.0f),
          m_fStartRotationBias(0.0f),
          m_fRotationSpeed(0.0f),
          m_fRotationSpeedBias(0.0f),
          m_fVelocity(0.0f),
          m_fVelocityBias(0.0f),
          m_bVelocityBiasCentered(true),
          m_fInheritVelocity(0.0f),
          m_fInheritPosition(0.0f),
          m_Direction(0.0f, 0.0f, 0.0f),
          m_DirectionBias(0.0f, 0.0f, 0.0f),
          m_bDirectionBiasCentered(true),
          m_PositionBias(0.0f, 0.0f, 0.0f),
          m_bPositionBiasCentered(true),
          m_bInterpolatePositions(false) {}
};

}  // namespace NOX

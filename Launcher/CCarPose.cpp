#include "Launcher/CCarPose.h"

#include "Core/GVector3.h"
#include "GameLib/Vehicle/CVehicle.h"

using NOX::GMatrix;
using NOX::GVector3;

namespace {

constexpr float kRadToDeg = 57.29577951f;

// v (in the body's axes) turned into world space.
GVector3 Turned(GVector3 v, const GMatrix& rotation) {
    v.TransformVect(rotation);
    return v;
}

}  // namespace

namespace CCarPose {

GMatrix Body(const CVehicle& car) {
    GMatrix m = car.m_mRotation;
    m.SetTranslation(car.m_vPosition - Turned(car.m_vCGOffset, car.m_mRotation));
    m(3, 3) = 1.0f;
    return m;
}

GMatrix Wheel(const CVehicle& car, int wheel) {
    const CWheel& w = car.GetWheel(wheel);
    // The model offset holds the static compression; the wheel's centre rides up with
    // the compression of the moment.
    const GVector3 centre = w.m_vModelOffset + GVector3(0.0f, w.m_oStatus.fCompression, 0.0f);
    GMatrix spin;
    spin.BuildRotationDeg(w.m_oStatus.fAngle * kRadToDeg, 0.0f, 0.0f);
    GMatrix steer;
    // Only the first wheel's steer angle is kept up to date: the front axle shares it.
    steer.BuildRotationDeg(0.0f, wheel < 2 ? car.GetWheel(0).m_fSteerAngle * kRadToDeg : 0.0f, 0.0f);
    GMatrix m = spin * steer * car.m_mRotation;
    m.SetTranslation(car.m_vPosition + Turned(centre, car.m_mRotation));
    m(3, 3) = 1.0f;
    return m;
}

}  // namespace CCarPose

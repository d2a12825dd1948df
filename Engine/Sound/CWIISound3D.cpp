#include "Engine/Sound/CWIISound3D.h"

#include <cmath>

#include "Core/GMath.h"
#include "Core/GMatrix.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/ClassRegisterer.h"
#include "Engine/Sound/CInterruptsOff.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIISoundListener.h"

namespace NOX {

CWIISound3D::Registerer::Registerer() { TClassRegisterer<ISound> registered(kClassId, &CWIISound3D::Create); }

ISound* CWIISound3D::Create() { return NOX_NEW CWIISound3D; }

CWIISound3D::CWIISound3D()
    : m_o3DArt(),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_vConeDirection(0.0f, 0.0f, 1.0f),
      m_fMinDistance(1.0f),
      m_fMaxDistance(1.0e9f),
      m_fConeOutsideVolume(0.0f),
      m_iConeInsideAngle(360),
      m_iConeOutsideAngle(360),
      m_fLastDistance(0.0f),
      m_b3DChanged(1),
      m_bDistanceUnknown(1) {}

CWIISound3D::~CWIISound3D() { Terminate(); }

void CWIISound3D::AddArticulators() {
    AXARTInitArt3D(&m_o3DArt);
    AXARTInitArtPitch(&m_oPitchArt);
    AXARTInitArtVolume(&m_oVolumeArt);
    AXARTAddArticulator(&m_oArtSound, &m_o3DArt.art);
    AXARTAddArticulator(&m_oArtSound, &m_oPitchArt.art);
    AXARTAddArticulator(&m_oArtSound, &m_oVolumeArt.art);
}

void CWIISound3D::OnPlay() {
    m_b3DChanged = 1;
    m_bDistanceUnknown = 1;
}

int CWIISound3D::Update() {
    const CWIISoundListener* listener = g_pWIIAudioDevice ? g_pWIIAudioDevice->GetWIIListener() : nullptr;
    if (m_b3DChanged || (listener && listener->IsPlacementChanged())) UpdateVoiceParams(listener);
    UpdateVoice();
    return 1;
}

void CWIISound3D::UpdateVoiceParams(const CWIISoundListener* listener) {
    if (!listener) return;
    // A type-0 camera shows its own -X at the right of the picture: mirroring x for the
    // listener and the sound alike turns the listener's x (up x ahead) into the picture's
    // right, the side the articulation pans a positive angle to.
    const float handedness = GetHandedness();
    GVector3 position = listener->GetPosition();
    GVector3 at = listener->GetAt();
    GVector3 up = listener->GetUp();
    position.x *= handedness;
    at.x *= handedness;
    up.x *= handedness;
    GMatrix place;
    place.LookAt(position, position + at, up);
    GMatrix toListener;
    place.GetInverse(toListener);
    GVector3 source = m_vPosition;
    source.x *= handedness;
    source.TransformPointAff(toListener);  // x to the right, y up, z ahead
    const float hAngle = std::atan2(source.x, source.z);
    const float vAngle = std::atan2(source.y, source.z);
    const float distance = source.Length();
    {
        CInterruptsOff interrupts;
        m_o3DArt.hAngle = hAngle;
        m_o3DArt.vAngle = vAngle;
        m_o3DArt.dist = distance;
        // Closing in raises the pitch, moving away lowers it; a jump of 10 m or more
        // (the listener or the sound was moved, not driven) has no Doppler shift.
        float ratio = 1.0f;
        const float change = distance - m_fLastDistance;
        if (!m_bDistanceUnknown && LesserThen(std::fabs(change), 10.0f)) {
            ratio = (7.0f - change) / 7.0f;
            ratio = ratio > LOWER_LIMIT ? (ratio < UPPER_LIMIT ? ratio : UPPER_LIMIT) : LOWER_LIMIT;
        }
        m_bDistanceUnknown = 0;
        m_fLastDistance = distance;
        m_o3DArt.update = 1;
        m_o3DArt.closingSpeed = 0.4f * ratio + 0.6f * m_o3DArt.closingSpeed;
    }
    m_b3DChanged = 0;
}

void CWIISound3D::SetPosition(const GVector3& position) {
    m_vPosition = position;
    m_b3DChanged = 1;
}

void CWIISound3D::SetVelocity(const GVector3& velocity) {
    m_vVelocity = velocity;
    m_b3DChanged = 1;
}

void CWIISound3D::SetMinDistance(float distance) {
    m_fMinDistance = distance;
    m_b3DChanged = 1;
}

void CWIISound3D::SetMaxDistance(float distance) {
    m_fMaxDistance = distance;
    m_b3DChanged = 1;
}

}  // namespace NOX

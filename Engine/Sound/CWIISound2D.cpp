/*
 * Adds a pan to the shared sound: the base class calls AddArticulators on a fresh start and
 * WriteArticulators after parameter changes.
 */
#include "Engine/Sound/CWIISound2D.h"

#include "Core/NoxNew.h"
#include "Engine/Runtime/ClassRegisterer.h"

namespace NOX {

CWIISound2D::Registerer::Registerer() { TClassRegisterer<ISound> registered(kClassId, &CWIISound2D::Create); }

ISound* CWIISound2D::Create() { return NOX_NEW CWIISound2D; }

CWIISound2D::CWIISound2D() : m_oPanArt() {}

// The voice must go while m_oPanArt still exists: the articulation uses it until the sound is
// removed.
CWIISound2D::~CWIISound2D() { Terminate(); }

void CWIISound2D::AddArticulators() {
    AXARTInitArtVolume(&m_oVolumeArt);
    AXARTInitArtPanning(&m_oPanArt);
    AXARTInitArtPitch(&m_oPitchArt);
    AXARTAddArticulator(&m_oArtSound, &m_oVolumeArt.art);
    AXARTAddArticulator(&m_oArtSound, &m_oPanArt.art);
    AXARTAddArticulator(&m_oArtSound, &m_oPitchArt.art);
}

void CWIISound2D::WriteArticulators() { m_oPanArt.pan = PanToByte(GetPan()); }

}  // namespace NOX

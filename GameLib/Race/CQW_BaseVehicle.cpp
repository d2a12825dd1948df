/*
 * Builds, wires and takes apart the set of components that make up one car, and readies the car's
 * physics for a run. An entity starts with no components; once they exist, ConnectComponents hands
 * each of them pointers to its siblings, so they can work together without going through the
 * entity. Those pointers are plain copies: after components are made anew, the wiring has to be
 * done again. Init comes after that, as it works on the physics component directly.
 */
#include "GameLib/Race/CQW_BaseVehicle.h"

#include "Core/NoxNew.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

CQW_BaseVehicle::CQW_BaseVehicle()
    : m_poAI(nullptr),
      m_poSound(nullptr),
      m_poGraphics(nullptr),
      m_poPlay(nullptr),
      m_poPhysics(nullptr),
      m_poCamera(nullptr) {}

CQW_BaseVehicle::~CQW_BaseVehicle() { ReleaseComponents(); }

// The cast sets the stride: the array holds CQW_Vehicle objects, and indexing it through the base
// pointer would step by the size of the base class.
CQW_BaseVehicle& CQW_BaseVehicle::At(CQW_BaseVehicle* vehicles, int i) {
    return static_cast<CQW_Vehicle*>(vehicles)[i];
}

void CQW_BaseVehicle::ReleaseComponents() {
    NOX::NOX_SAFE_DELETE(m_poPhysics);
    NOX::NOX_SAFE_DELETE(m_poAI);
    NOX::NOX_SAFE_DELETE(m_poSound);
    NOX::NOX_SAFE_DELETE(m_poGraphics);
    NOX::NOX_SAFE_DELETE(m_poPlay);
    NOX::NOX_SAFE_DELETE(m_poCamera);
}

void CQW_BaseVehicle::ConnectComponents(int index, bool hasGhost) {
    if (m_poPhysics) {
        m_poPhysics->SetComponents(m_poGraphics, m_poPlay, m_poAI, m_poSound, m_poCamera);
        m_poPhysics->SetVehicleIndex(index);
    }
    if (m_poAI) {
        m_poAI->SetComponents(m_poPlay, m_poPhysics, m_poGraphics, m_poSound, m_poCamera);
        m_poAI->SetVehicleIndex(index);
    }
    if (m_poGraphics) m_poGraphics->SetComponents(m_poPhysics, m_poPlay, m_poAI, m_poSound, m_poCamera);
    if (m_poPlay) {
        m_poPlay->SetComponents(m_poPhysics, m_poAI, m_poGraphics, m_poSound, m_poCamera);
        m_poPlay->SetVehicleIndex(index);
        m_poPlay->SetTimeAttackMode(hasGhost);
    }
    if (m_poSound) m_poSound->SetComponents(m_poPhysics, m_poPlay, m_poAI, m_poGraphics, m_poCamera);
    if (m_poCamera) m_poCamera->SetComponents(m_poPhysics, m_poPlay, m_poAI, m_poSound, m_poGraphics);
}

// The physics component must exist, as it is used without a test.
bool CQW_BaseVehicle::Init(const char* trackName, int number) {
    CQW_PhysicsComponent& car = *m_poPhysics;
    car.m_iColliNum = 0;
    car.m_bOnGround = false;
    car.m_bTrackHit = false;
    car.m_bABSLight = false;
    car.m_bTCSLight = false;
    car.SetStepTime(g_fFrameTime);
    const bool ok = car.CVehicle::Init(trackName, number);
    // Written after CVehicle::Init, so these starting values stand whatever that call leaves
    // behind, and also when it fails.
    car.m_fDistance = 0.0f;
    car.m_vPrevPosition = NOX::GVector3(CQW_PhysicsComponent::kUnset, CQW_PhysicsComponent::kUnset,
                                        CQW_PhysicsComponent::kUnset);
    return ok;
}

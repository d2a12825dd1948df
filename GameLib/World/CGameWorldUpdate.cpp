// The race world's update, once a frame before drawing: the particle systems advance
// and are depth-sorted while the race runs, and the far camera follows the viewport
// camera. The first update that finds a viewport camera applies the track's camera
// settings to it and makes the far, near and extra cameras, which live as long as the
// world.
#include <strings.h>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleSystem.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

const char* const CGameWorld::kFarCameraName = "CGameWorldFarCamera";
const char* const CGameWorld::kNearCameraName = "CGameWorldFixVibrationLessNearCamera";
const char* const CGameWorld::kUnsortedParticlesName = "Sparks";

namespace {

// A copy of current with its own field of view and aspect, between nearZ and farZ.
CCamera* MakeCameraLike(const CCamera& current, const char* name, float nearZ, float farZ) {
    CCamera* camera = CCamera::Create();
    if (!camera) return nullptr;
    current.Copy(*camera, nullptr);
    camera->SetName(GString(name));
    camera->SetProjPerspective(camera->GetFOVDeg(), camera->GetFrustumAspectRatio(), nearZ, farZ);
    return camera;
}

}  // namespace

void CGameWorld::SetCameraParams() {
    CCamera* camera = GetCurrentCamera();
    if (!camera || !m_poStaticWorld) return;
    const SceneEnvParams& scene = m_poStaticWorld->GetSceneEnvParams();
    // The field of view acts on the vertical extent; the width follows the aspect, and
    // a mirrored camera keeps its negative right side.
    camera->SetProjPerspective(scene.m_fHorizFOV, camera->GetFrustumAspectRatio(), scene.m_fNearPlane,
                               scene.m_fFarPlane);
}

int CGameWorld::Update(const float& t, const float& dt) {
    UpdateEnGrabber(dt);
    if (m_bFrozen) return 1;
    CCamera* current = GetCurrentCamera();
    const CRace* race = CRace::GetInstance();
    if (current && !(race && race->IsInPause())) {
        for (unsigned int i = 0; i < m_oParticleSystems.GetSize(); ++i) {
            CParticleSystem* system = static_cast<CParticleSystem*>(m_oParticleSystems.GetAt(i));
            if (!system) continue;
            system->Update(t, dt);
            // Sparks are drawn additively: their order does not show.
            if (strcasecmp(system->DebugGetName().c_str(), kUnsortedParticlesName) == 0) continue;
            CParticleArray* particles = system->GetUpdatingParticleArray();
            if (particles) SortParticles(*particles);
        }
    }
    if (!current) return 1;
    if (!m_poFarCamera) {
        SetCameraParams();
        m_poFarCamera = MakeCameraLike(*current, kFarCameraName, current->GetNear(), kSkyDistance);
        Release(m_poNearCamera);
        m_poNearCamera = MakeCameraLike(*current, kNearCameraName, kNearCameraNear, kNearCameraFar);
        CreateExtraCamera(current);
        InitEnGrabber();
    } else {
        m_poFarCamera->SetLocalMatrix(current->GetLocalMatrix());
        m_poFarCamera->SetFovPerspective(current->GetFOVDeg());
    }
    return 1;
}

}  // namespace NOX

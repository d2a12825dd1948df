#include "Launcher/CRaceView.h"

#include <cstdio>

#include "Core/CLog.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CLight.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "Engine/World/WorldImage.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"

using namespace NOX;

namespace {

constexpr int kNameSize = CQW_GraphicsManager::kNameSize;

CObject3d* FindPart(CWorld* world, const char* part, const char* car) {
    char name[kNameSize + 32];
    if (std::snprintf(name, sizeof name, "%s@%s", part, car) >= static_cast<int>(sizeof name)) return nullptr;
    return FindWorldNode(world, name);
}

void Transfer(CWorld* live, CWorld* image) {
    live->TransferResources(image->GetObjects3dManager(), image->GetAlphaObjects3dManager(), image->GetMeshManager(),
                            image->GetMaterialManager(), image->GetTextureManager(), image->GetAnimationManager(),
                            image->GetAnimatorManager(), nullptr);
}

}  // namespace

CWorld* CRaceView::LoadImage(const char* path, CWIIArchiveMemory& memory) {
    CWorld* loaded = nullptr;
    const int result = LoadWorldImage(path, memory, loaded);
    if (result == kWorldImageDamaged) CLog::OnConsole("CRaceView: \"%s\" is damaged\n", path);
    else if (result != ARCHIVE_OK) CLog::OnConsole("CRaceView: \"%s\" cannot be loaded (%d)\n", path, result);
    return loaded;
}

bool CRaceView::LoadCar(SCar& car, const char* path, const char* name) {
    car.pLoaded = LoadImage(path, car.oMemory);
    if (!car.pLoaded) return false;
    car.pChassis = FindPart(car.pLoaded, "chassis", name);
    if (!car.pChassis) {
        CLog::OnConsole("CRaceView: the car model \"%s\" has no chassis\n", path);
        return false;
    }
    // A model without left-hand wheel nodes shows its right-hand wheels only.
    static const char* const kWheels[kNumWheels] = {"FLWheel", "FWheel", "RLWheel", "RWheel"};
    for (int i = 0; i < kNumWheels; ++i) car.apWheels[i] = FindPart(car.pLoaded, kWheels[i], name);
    if (CObject3d* shape = FindPart(car.pLoaded, "collisionshape", name)) shape->SetFlags(eObject3dHidden, ~0u);
    Transfer(m_pLive, car.pLoaded);
    return true;
}

bool CRaceView::Load(CEngine* engine, CWorld* track, const char* carModel, int numCars) {
    Unload();
    // The car's name is the model file's base name, as the car graphics take it.
    char archive[kNameSize], name[kNameSize];
    if (!engine || !track || !carModel || numCars < 0 || numCars > kMaxCars ||
        !CQW_GraphicsManager::GetModelNames(carModel, archive, name)) {
        return false;
    }
    RegisterSceneNodeClasses();
    RegisterWorldClasses();
    RegisterLightClasses();
    static CWIIArchive::Registerer archiveClass;

    m_pLive = CWorldManager::Create(CGenericWorld::kClassId);
    m_pCamera = CCamera::Create();
    if (!m_pLive || !m_pCamera || m_pLive->Initialize() != 1) {
        CLog::OnConsole("CRaceView: no memory for the race's world\n");
        Unload();
        return false;
    }
    Transfer(m_pLive, track);
    for (int i = 0; i < numCars; ++i) {
        if (!LoadCar(m_aCars[i], carModel, name)) {
            Unload();
            return false;
        }
        m_iNumCars = i + 1;
    }
    m_pLive->SetFlags(3);  // updated and drawn
    m_pCamera->SetProjPerspective(60.0f, kAspect, kNear, kFar);
    m_pLive->SetCurrentCamera(m_pCamera);
    m_pEngine = engine;
    engine->GetWorldManager()->Add(m_pLive);
    CLog::OnConsole("CRaceView: showing the race's track with %d cars of \"%s\"\n", numCars, carModel);
    return true;
}

void CRaceView::PlaceCar(int car, const GMatrix& body, const GMatrix wheels[kNumWheels]) {
    if (car < 0 || car >= m_iNumCars) return;
    SCar& c = m_aCars[car];
    c.pChassis->SetLocalMatrix(body);
    for (int i = 0; i < kNumWheels; ++i)
        if (c.apWheels[i]) c.apWheels[i]->SetLocalMatrix(wheels[i]);
}

void CRaceView::PlaceCamera(const GVector3& eye, const GVector3& target, const GVector3& up, float fovDeg) {
    if (!m_pCamera) return;
    m_vEye = eye;
    m_vTarget = target;
    GMatrix look;
    look.LookAt(eye, target, up);
    m_pCamera->SetLocalMatrix(look);
    m_pCamera->SetProjPerspective(fovDeg, kAspect, kNear, kFar);
}

void CRaceView::Unload() {
    // The live world holds references on the images' and the race's objects: it goes
    // first. Each car image's world is a root: its load memory destroys it, and its
    // objects go with their last holder.
    if (m_pLive && m_pEngine) m_pEngine->GetWorldManager()->Remove(m_pLive);
    m_pEngine = nullptr;
    if (m_pLive) Release(m_pLive);
    if (m_pCamera) Release(m_pCamera);
    for (SCar& car : m_aCars) {
        car.pLoaded = nullptr;
        car.pChassis = nullptr;
        for (CObject3d*& wheel : car.apWheels) wheel = nullptr;
        car.oMemory.ReleaseMemory();
    }
    m_iNumCars = 0;
}

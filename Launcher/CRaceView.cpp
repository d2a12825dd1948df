#include "Launcher/CRaceView.h"

#include <cstdio>

#include "Core/CLog.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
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
    static const char* const kWheels[kNumWheels] = {"FLWheel", "FWheel", "RLWheel", "RWheel"};
    for (int i = 0; i < kNumWheels; ++i) {
        car.apWheels[i] = FindPart(car.pLoaded, kWheels[i], name);
        car.abMirrored[i] = false;
    }
    // A model without left-hand wheels shows each right-hand wheel again on the left,
    // turned half round (its outer face outwards), hung on the chassis as the car
    // graphics hang theirs.
    for (int left : {0, 2}) {
        CObject3d* right = car.apWheels[left + 1];
        if (car.apWheels[left] || !right || right->GetClassId() != CModel3d::kClassId) continue;
        CModel3d* mirrored = static_cast<CModel3d*>(CModel3d::Create());
        if (!mirrored) continue;
        static_cast<CModel3d*>(right)->Instance(*mirrored);
        char mirroredName[kNameSize + 32];
        std::snprintf(mirroredName, sizeof mirroredName, "%s@%s", kWheels[left], name);
        mirrored->SetName(GString(mirroredName));
        if (car.pChassis->AddChild(mirrored)) {
            car.apWheels[left] = mirrored;
            car.abMirrored[left] = true;
        }
        Release(mirrored);
    }
    // The view shows no speed: the blurred wheels and rims stay hidden, as does the
    // physics' box.
    for (const char* part : {"collisionshape", "FWheelBlur", "FRimBlur", "RWheelBlur", "RRimBlur"})
        if (CObject3d* node = FindPart(car.pLoaded, part, name)) node->SetFlags(eObject3dHidden, ~0u);
    Transfer(m_pLive, car.pLoaded);
    // The live world draws the nodes of its lists, not their children: the nodes hanging
    // on the car's chassis join its lists themselves (placed through their parents).
    ForEachInHierDepthFirst(car.pChassis, [this, &car](CObject3d* node) {
        if (node == car.pChassis) return true;
        CObjects3dManager* list = (node->GetFlags() & eObject3dAlpha) != 0 ? m_pLive->GetAlphaObjects3dManager()
                                                                            : m_pLive->GetObjects3dManager();
        list->Add(node);
        return true;
    });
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
    // Wheels hanging on the chassis are placed in its space; a mirrored one is turned
    // half round about its vertical axis first.
    GMatrix toBody;
    body.GetInverse(toBody);
    GMatrix halfTurn;
    halfTurn.BuildRotationDeg(0.0f, 180.0f, 0.0f);
    for (int i = 0; i < kNumWheels; ++i) {
        if (!c.apWheels[i]) continue;
        GMatrix local = c.apWheels[i]->GetParent() == c.pChassis ? wheels[i] * toBody : wheels[i];
        if (c.abMirrored[i]) local = halfTurn * local;
        c.apWheels[i]->SetLocalMatrix(local);
    }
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
        for (int i = 0; i < kNumWheels; ++i) car.apWheels[i] = nullptr, car.abMirrored[i] = false;
        car.oMemory.ReleaseMemory();
    }
    m_iNumCars = 0;
}

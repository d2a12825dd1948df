#include "GameLib/CarGraphics/CQW_GraphicsManager.h"

#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/World/CWorld.h"
#include "Engine/World/WorldClasses.h"
#include "Engine/World/WorldImage.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Collision/CQW_MobObjCone.h"
#include "GameLib/Collision/CQW_MobObjDist.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CVehicleCfg.h"

using NOX::GVector3;

namespace {

// The classes a car's model archive holds (registering again is harmless).
void RegisterModelClasses() {
    NOX::RegisterPlatformClasses();
    NOX::RegisterLightClasses();
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterWorldClasses();
    NOX::CMaterialManager::RegisterClasses();
    static NOX::CWIIArchive::Registerer archiveClass;
}

// The first node of the world named "<part>@<car>" that has a local box.
const NOX::CObject3d* FindPart(NOX::CWorld* world, const char* part, const char* car) {
    char name[CQW_GraphicsManager::kNameSize + 32];
    if (std::snprintf(name, sizeof name, "%s@%s", part, car) >= static_cast<int>(sizeof name)) return nullptr;
    return NOX::FindWorldNode(world, name, [](const NOX::CObject3d& node) { return node.GetLocalBoundingBox() != nullptr; });
}

}  // namespace

CQW_GraphicsManager::CQW_GraphicsManager()
    : m_poWorld(nullptr), m_poMobObjMngr(nullptr), m_poSplineInfo(nullptr), m_iNumSplineInfo(0), m_aoCars() {}

CQW_GraphicsManager::~CQW_GraphicsManager() {}

int CQW_GraphicsManager::NumCars() const {
    if (!m_pVehicles || m_iNumTotalVehicles < 0) return 0;
    return m_iNumTotalVehicles < kMaxCars ? m_iNumTotalVehicles : kMaxCars;
}

bool CQW_GraphicsManager::GetModelNames(const char* modelFile, char* archive, char* car) {
    archive[0] = '\0';
    car[0] = '\0';
    if (!modelFile) return false;
    const std::size_t length = std::strlen(modelFile);
    std::size_t base = length;
    while (base > 0 && modelFile[base - 1] != '\\' && modelFile[base - 1] != '/' && modelFile[base - 1] != ':') --base;
    std::size_t end = length;
    for (std::size_t i = length; i > base; --i) {
        if (modelFile[i - 1] == '.') {
            end = i - 1;
            break;
        }
    }
    const int folder = static_cast<int>(base);
    const int name = static_cast<int>(end - base);
    if (name == 0 || length >= static_cast<std::size_t>(kNameSize)) return false;
    if (std::snprintf(archive, kNameSize, "%.*s%.*s.bin", folder, modelFile, name, modelFile + base) >= kNameSize) {
        archive[0] = '\0';
        return false;
    }
    std::snprintf(car, kNameSize, "%.*s", name, modelFile + base);
    return true;
}

void CQW_GraphicsManager::Load(void* vehicleConfigs) {
    CVehicleCfg** cfgs = static_cast<CVehicleCfg**>(vehicleConfigs);
    RegisterModelClasses();
    for (int i = 0; i < NumCars(); ++i) {
        m_aoCars[i] = SCarModel();
        CVehicleCfg* cfg = cfgs ? cfgs[i] : nullptr;
        if (!cfg) continue;
        cfg->m_iGraphicsIndex = i;
        m_aoCars[i].bLoaded = LoadCarModel(i, *cfg);
    }
}

bool CQW_GraphicsManager::LoadCarModel(int car, const CVehicleCfg& cfg) {
    char archivePath[kNameSize];
    char name[kNameSize];
    if (!GetModelNames(cfg.m_szModelFile, archivePath, name)) {
        NOX::CLog::OnConsole("CQW_GraphicsManager: car %d has no usable model file name\n", car);
        return false;
    }
    NOX::CWIIArchiveMemory memory;
    NOX::CWorld* world = nullptr;
    const int result = NOX::LoadWorldImage(archivePath, memory, world);
    if (result == NOX::kWorldImageDamaged) {
        NOX::CLog::OnConsole("CQW_GraphicsManager: the model \"%s\" of car %d is damaged\n", archivePath, car);
        return false;
    }
    if (result != NOX::ARCHIVE_OK) {
        NOX::CLog::OnConsole("CQW_GraphicsManager: the model \"%s\" of car %d cannot be loaded (%d)\n", archivePath,
                             car, result);
        return false;
    }
    // The wheel set-up and the car's box use these without a test: a model without one
    // of them is refused.
    const char* lacking = nullptr;
    for (const char* part : {"chassis", "FWheel", "RWheel", "collisionshape"})
        if (!lacking && !FindPart(world, part, name)) lacking = part;
    if (lacking) {
        NOX::CLog::OnConsole("CQW_GraphicsManager: the model \"%s\" of car %d has no \"%s@%s\"\n", archivePath, car,
                             lacking, name);
    } else {
        SetupCar(car, world, name);
    }
    // The race world's import keeps the models; until it exists only what the car's
    // physics needs is kept.
    memory.ReleaseMemory();
    return !lacking;
}

void CQW_GraphicsManager::SetupCar(int car, NOX::CWorld* world, const char* name) {
    CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, car).GetPhysicsComponent();
    // Right-hand wheels first: a missing left-hand model is the right one mirrored.
    static const char* const kParts[4] = {"FLWheel", "FWheel", "RLWheel", "RWheel"};
    for (int i = 3; i >= 0; --i) {
        const NOX::CObject3d* model = FindPart(world, kParts[i], name);
        bool mirrored = false;
        if (!model && (i & 1) == 0) {
            model = FindPart(world, kParts[i + 1], name);
            mirrored = true;
        }
        if (!model) {
            NOX::CLog::OnConsole("CQW_GraphicsManager: car %d (%s) has no %s model\n", car, name, kParts[i]);
            continue;
        }
        CWheel& wheel = physics->GetWheel(i);
        const NOX::CAABoundingBox& box = *model->GetLocalBoundingBox();
        GVector3 position = model->GetLocalMatrix().GetTranslation();
        if (mirrored) position.x = -position.x;
        wheel.m_pVehicle = physics;
        wheel.m_iIndex = i;
        wheel.m_fRadius = 0.5f * box.GetYDimension();
        wheel.m_vModelPosition = position;
    }
    SCarModel& record = m_aoCars[car];
    const NOX::CObject3d* shape = FindPart(world, "collisionshape", name);
    record.bCollisionShape = shape != nullptr;
    if (shape) {
        record.vMin = shape->GetLocalBoundingBox()->GetInfVertex();
        record.vMax = shape->GetLocalBoundingBox()->GetSupVertex();
    } else {
        NOX::CLog::OnConsole("CQW_GraphicsManager: car %d (%s) has no collision shape\n", car, name);
    }
}

bool CQW_GraphicsManager::GetCarBoundingBox(int car, GVector3* min, GVector3* max) const {
    if (car < 0 || car >= kMaxCars || !m_aoCars[car].bCollisionShape) return false;
    *min = m_aoCars[car].vMin;
    *max = m_aoCars[car].vMax;
    return true;
}

void CQW_GraphicsManager::Init() {
    for (int i = 0; i < NumCars(); ++i) {
        GVector3 min;
        GVector3 max;
        if (!GetCarBoundingBox(i, &min, &max)) continue;
        CQW_BaseVehicle::At(m_pVehicles, i).GetPhysicsComponent()->InitBoundingBox(min, max);
    }
}

void CQW_GraphicsManager::Reset() {}

void CQW_GraphicsManager::PostPhysicsUpdate(float dt) {
    for (int i = 0; i < NumCars(); ++i) {
        CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, i);
        CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent();
        CQW_GraphicsComponent* graphics = vehicle.GetGraphicsComponent();
        if (!physics) continue;
        if (graphics && dt > 0.0f && !physics->CheckFlags(CVehicle::eFlag_Ghost | CVehicle::eFlag_Hidden)) {
            const GVector3& v = physics->m_vVelocity;
            const GVector3 local(v.Dot(physics->m_aAxis[0]), v.Dot(physics->m_aAxis[1]), v.Dot(physics->m_aAxis[2]));
            graphics->m_vAcceleration = (local - graphics->m_vPrevVelocity) * (1.0f / dt);
            graphics->m_vPrevVelocity = local;
        }
        bool abs = false;
        for (int w = 0; w < CVehicle::kNumWheels; ++w) abs = abs || physics->GetWheel(w).m_oStatus.fABSFactor < 1.0f;
        physics->m_bABSLight = physics->m_bABS && abs;
        physics->m_bTCSLight = physics->m_oState.fTCSFactor < 1.0f;
    }
}

void CQW_GraphicsManager::SetScene(void* world) {
    m_poWorld = static_cast<NOX::CGameWorld*>(world);
    for (int i = 0; i < NumCars(); ++i) {
        CQW_GraphicsComponent* graphics = CQW_BaseVehicle::At(m_pVehicles, i).GetGraphicsComponent();
        if (graphics) graphics->SetScene(m_poWorld);
    }
}

NOX::CObject3d* CQW_GraphicsManager::FindSceneNode(const char* name) const {
    if (!m_poWorld || !name) return nullptr;
    if (NOX::CObject3d* node = NOX::FindWorldNode(m_poWorld, name)) return node;
    return NOX::FindWorldNode(m_poWorld->GetStaticWorld(), name);
}

void CQW_GraphicsManager::HideRigidBody(const char* name) {
    if (NOX::CObject3d* node = FindSceneNode(name)) node->SetFlags(NOX::eObject3dHidden, ~0u);
}

int CQW_GraphicsManager::LoadRigidBody(const char* name, int kind) {
    if (!m_poWorld || !name) return 1;
    char numbered[kNameSize];
    for (int k = 0;; ++k) {
        const int length = std::snprintf(numbered, sizeof numbered, "%s%02d", name, k);
        if (length < 0 || length >= static_cast<int>(sizeof numbered)) break;
        NOX::CObject3d* node = FindSceneNode(numbered);
        if (!node) break;
        // Without a box there is no shape to give the object.
        NOX::CModel3d* model = dynamic_cast<NOX::CModel3d*>(node);
        if (!model || !node->GetLocalBoundingBox()) continue;
        LoadMobile(model, kind);
    }
    return 1;
}

void CQW_GraphicsManager::LoadMobile(NOX::CModel3d* model, int kind) {
    if (!model || !m_poMobObjMngr || (kind != 0 && kind != 1)) return;
    CQW_MobObj* object = nullptr;
    if (kind == 0) object = NOX_NEW CQW_MobObjCone();
    else object = NOX_NEW CQW_MobObjDist();
    if (!object) return;
    object->AllocateData(kind == 0 ? CQW_MobObjCone::kVertices : CQW_MobObjDist::kVertices);
    m_poMobObjMngr->Push(object);
    GVector3 scale, position;
    NOX::GQuaternion rotation;
    model->GetWorldMatrix().GetSRT(&scale, &rotation, &position);
    const NOX::CAABoundingBox* box = model->GetLocalBoundingBox();
    object->Init(model, scale, rotation, GVector3::ZERO, position, box->GetInfVertex(), box->GetSupVertex());
}

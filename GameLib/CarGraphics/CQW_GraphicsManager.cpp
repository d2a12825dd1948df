/*
 * Brings the cars of a race into its world and carries data between each car's graphics and its
 * physics. SetScene has to come before Load, because the search for an already imported model
 * looks in that world. Load records in m_abLoaded which cars got their models, and that flag
 * decides which cars have their water and materials set up and which get a bounding box in Init.
 * After each physics step the flow turns round, and the physics state feeds the graphics and the
 * indicator lights. Named scene nodes are also looked up here, to be hidden or turned into movable
 * objects.
 */
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"

#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "Engine/World/WorldImage.h"
#include "Engine/World/CWorld.h"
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

// Hides (or shows) the node and every node below it.
void ModelsSetHiddenHierarchy(NOX::CObject3d* node, bool hidden) {
    NOX::ForEachInHierDepthFirst(node, [hidden](NOX::CObject3d* n) {
        if (hidden)
            n->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
        else
            n->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
        // True keeps the walk going, so that the whole hierarchy gets the flag.
        return true;
    });
}

// The first null object of the name among the list's roots and their hierarchies.
NOX::CObject3d* FindNullObject(const NOX::CObjects3dManager* list, u64 hash) {
    NOX::CObject3d* found = nullptr;
    for (unsigned int i = 0; list && i < list->GetSize() && !found; ++i) {
        NOX::ForEachInHierDepthFirst(list->GetAt(i), [&found, hash](NOX::CObject3d* n) {
            // The class is compared as well as the name's hash, so a model of the same name is
            // passed over. Testing found first keeps the earliest match.
            if (!found && n->GetClassId() == NOX::CNullObject::kClassId && n->GetId().GetHash() == hash) found = n;
            return !found;
        });
    }
    return found;
}

}  // namespace

CQW_GraphicsManager::CQW_GraphicsManager()
    : m_poWorld(nullptr), m_poMobObjMngr(nullptr), m_poSplineInfo(nullptr), m_iNumSplineInfo(0), m_abLoaded() {}

CQW_GraphicsManager::~CQW_GraphicsManager() { ReleaseDrawShapes(); }

// The cap keeps each index within m_abLoaded, which has kMaxCars entries. Without vehicles, or
// with a negative count, the loops over the cars do nothing.
int CQW_GraphicsManager::NumCars() const {
    if (!m_pVehicles || m_iNumTotalVehicles < 0) return 0;
    return m_iNumTotalVehicles < kMaxCars ? m_iNumTotalVehicles : kMaxCars;
}

// Both buffers must hold kNameSize characters; they are emptied first, so a refused path leaves
// two empty strings. For "cars/red.x" base is 5 and end is 8, which gives the archive
// "cars/red.bin" and the car "red".
bool CQW_GraphicsManager::GetModelNames(const char* modelFile, char* archive, char* car) {
    archive[0] = '\0';
    car[0] = '\0';
    if (!modelFile) return false;
    const std::size_t length = std::strlen(modelFile);
    std::size_t base = length;
    while (base > 0 && modelFile[base - 1] != '\\' && modelFile[base - 1] != '/' && modelFile[base - 1] != ':') --base;
    std::size_t end = length;
    // Searching backwards finds the last dot, so "a.b.c" keeps "a.b". The search stops at base, so
    // a dot in a folder's name is not taken for an extension.
    for (std::size_t i = length; i > base; --i) {
        if (modelFile[i - 1] == '.') {
            end = i - 1;
            break;
        }
    }
    const int folder = static_cast<int>(base);
    const int name = static_cast<int>(end - base);
    if (name == 0 || length >= static_cast<std::size_t>(kNameSize)) return false;
    // The new ending can be longer than the old one: a path of 258 characters without an extension
    // passes the test above but needs 262 here. snprintf returns the length it wanted, which shows
    // the cut.
    if (std::snprintf(archive, kNameSize, "%.*s%.*s.bin", folder, modelFile, name, modelFile + base) >= kNameSize) {
        archive[0] = '\0';
        return false;
    }
    std::snprintf(car, kNameSize, "%.*s", name, modelFile + base);
    return true;
}

void CQW_GraphicsManager::Load(void* vehicleConfigs) {
    CVehicleCfg** cfgs = static_cast<CVehicleCfg**>(vehicleConfigs);
    const bool ghostRuns = m_iNumTotalVehicles > m_iNumVehicles;
    LoadParticleSystems();
    for (int i = 0; i < NumCars(); ++i) {
        m_abLoaded[i] = false;
        CVehicleCfg* cfg = cfgs ? cfgs[i] : nullptr;
        CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, i);
        CQW_GraphicsComponent* graphics = vehicle.GetGraphicsComponent();
        CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent();
        // A car skipped here keeps m_abLoaded false, so the later passes leave it out as well.
        if (!cfg || !graphics || !physics) continue;
        cfg->m_iGraphicsIndex = i;
        graphics->SetScene(m_poWorld);
        // A car of a model already imported is cloned from the first car of it.
        CQW_GraphicsComponent* source = nullptr;
        // The root found in the world is matched against the models of the earlier cars. If none
        // of them has it, source stays null and the car is loaded without one.
        if (NOX::CModel3d* root = CheckIfLoaded(cfg)) {
            for (int j = 0; j < i && !source; ++j) {
                CQW_GraphicsComponent* other = CQW_BaseVehicle::At(m_pVehicles, j).GetGraphicsComponent();
                if (other && other->GetModel() == root) source = other;
            }
        }
        const bool ghost = ghostRuns && i == NumCars() - 1;
        m_abLoaded[i] = graphics->Load(cfg, &m_oParticleWrapper, nullptr, ghost, source, false);
        if (!m_abLoaded[i]) {
            NOX::CLog::OnConsole("CQW_GraphicsManager: car %d (\"%s\") has no model\n", i, cfg->m_szModelFile);
            continue;
        }
        // The simulation takes each wheel's radius and mounting point from the models.
        for (int w = CVehicle::kNumWheels - 1; w >= 0; --w) {
            CWheel& wheel = physics->GetWheel(w);
            wheel.m_pVehicle = physics;
            wheel.m_iIndex = graphics->GetWheelIndex(w);
            wheel.m_fRadius = graphics->GetWheelRadius(w);
            // Without a model for the wheel, the mounting point keeps its former value, while the
            // index and radius are still set.
            if (graphics->GetWheel(w)) wheel.m_vModelPosition = graphics->GetWheel(w)->GetLocalMatrix().GetTranslation();
        }
    }
    // This second pass starts once no car is left to load or clone. It reads cfgs[i] without a
    // test because m_abLoaded is true only where the configuration was not null.
    for (int i = 0; i < NumCars(); ++i) {
        if (!m_abLoaded[i]) continue;
        CQW_GraphicsComponent* graphics = CQW_BaseVehicle::At(m_pVehicles, i).GetGraphicsComponent();
        graphics->InitSprinklingOfWater(cfgs[i]->m_szModelFile, graphics->GetModel());
        graphics->InitMatStore();
    }
}

NOX::CModel3d* CQW_GraphicsManager::CheckIfLoaded(CVehicleCfg* cfg) const {
    char archive[kNameSize];
    char car[kNameSize];
    // The 16 extra characters leave room for the "chassis@" prefix before the longest car name.
    char name[kNameSize + 16];
    if (!cfg || !m_poWorld || !GetModelNames(cfg->m_szModelFile, archive, car)) return nullptr;
    std::snprintf(name, sizeof name, "chassis@%s", car);
    const NOX::CWorld* cars = m_poWorld->GetDynamicWorld();
    const NOX::CObjects3dManager* list = cars ? cars->GetObjects3dManager() : nullptr;
    // An object of that name that is not a model gives null, just like a missing one.
    return list ? dynamic_cast<NOX::CModel3d*>(list->Find(NOX::HasName(NOX::Hash64(name)))) : nullptr;
}

bool CQW_GraphicsManager::GetCarBoundingBox(int car, GVector3* min, GVector3* max) const {
    if (car < 0 || car >= NumCars() || !m_abLoaded[car]) return false;
    const CQW_GraphicsComponent* graphics = CQW_BaseVehicle::At(m_pVehicles, car).GetGraphicsComponent();
    return graphics && graphics->GetCarBoundingBox(min, max);
}

void CQW_GraphicsManager::Init() {
    for (int i = 0; i < NumCars(); ++i) {
        GVector3 min;
        GVector3 max;
        if (!GetCarBoundingBox(i, &min, &max)) continue;
        // The physics pointer needs no test: a box is only returned for a loaded car, and Load
        // refuses a car without physics. Before Load no car counts as loaded, so Init must follow
        // it.
        CQW_BaseVehicle::At(m_pVehicles, i).GetPhysicsComponent()->InitBoundingBox(min, max);
    }
    SetPriorityDefaultValues();
    SetDrawMasks();
}

void CQW_GraphicsManager::PostPhysicsUpdate(float dt) {
    for (int i = 0; i < NumCars(); ++i) {
        CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, i);
        CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent();
        CQW_GraphicsComponent* graphics = vehicle.GetGraphicsComponent();
        if (!physics) continue;
        if (graphics && !physics->CheckFlags(CVehicle::eFlag_Ghost)) graphics->SetBrakeLightStep(dt);
        // A step of zero would divide by zero below. When this block is skipped the previous
        // velocity stays, so the next difference is taken from the last step that did count.
        if (graphics && dt > 0.0f && !physics->CheckFlags(CVehicle::eFlag_Ghost | CVehicle::eFlag_Hidden)) {
            const GVector3& v = physics->m_vVelocity;
            // The dot products with the body's axes turn the world velocity into car space. A
            // component going from 20 to 20.5 in 0.05 s gives 10. Since the axes turn with the
            // car, turning alone also changes these components.
            const GVector3 local(v.Dot(physics->m_aAxis[0]), v.Dot(physics->m_aAxis[1]), v.Dot(physics->m_aAxis[2]));
            graphics->m_vAcceleration = (local - graphics->m_vPrevVelocity) * (1.0f / dt);
            graphics->m_vPrevVelocity = local;
        }
        bool abs = false;
        // One wheel with a factor below 1 is enough. The ABS light also needs m_bABS, while the
        // TCS light depends on its factor alone.
        for (int w = 0; w < CVehicle::kNumWheels; ++w) abs = abs || physics->GetWheel(w).m_oStatus.fABSFactor < 1.0f;
        physics->m_bABSLight = physics->m_bABS && abs;
        physics->m_bTCSLight = physics->m_oState.fTCSFactor < 1.0f;
    }
}

void CQW_GraphicsManager::SetScene(void* world) {
    // The argument must point to a NOX::CGameWorld itself, since a cast from void* checks and
    // adjusts nothing. It is stored before CreateDrawLine, which makes the line for this world.
    m_poWorld = static_cast<NOX::CGameWorld*>(world);
    CreateDrawLine();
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
    if (!m_poWorld || !name) return;
    const u64 hash = NOX::Hash64(name);
    NOX::CObject3d* node = FindNullObject(m_poWorld->GetObjects3dManager(), hash);
    if (!node && m_poWorld->GetStaticWorld()) node = FindNullObject(m_poWorld->GetStaticWorld()->GetObjects3dManager(), hash);
    if (node) ModelsSetHiddenHierarchy(node, true);
}

int CQW_GraphicsManager::LoadRigidBody(const char* name, int kind) {
    if (!m_poWorld || !name) return 1;
    char numbered[kNameSize];
    // Numbers must follow on without a gap: if "cone02" is missing, "cone03" is never looked for.
    // After 99 the number simply grows to three digits, and a name too long for the buffer also
    // ends the loop.
    for (int k = 0;; ++k) {
        const int length = std::snprintf(numbered, sizeof numbered, "%s%02d", name, k);
        if (length < 0 || length >= static_cast<int>(sizeof numbered)) break;
        NOX::CObject3d* node = FindSceneNode(numbered);
        if (!node) break;
        // Without a box there is no shape to give the object.
        NOX::CModel3d* model = dynamic_cast<NOX::CModel3d*>(node);
        // Moving on to the next number, not ending the loop, keeps one unsuitable node from
        // cutting off the rest of the series.
        if (!model || !node->GetLocalBoundingBox()) continue;
        LoadMobile(model, kind);
    }
    return 1;
}

// The model must have a local box, because its corners are read below without a test;
// LoadRigidBody checks this before calling.
void CQW_GraphicsManager::LoadMobile(NOX::CModel3d* model, int kind) {
    if (!model || !m_poMobObjMngr || (kind != 0 && kind != 1)) return;
    CQW_MobObj* object = nullptr;
    if (kind == 0) object = NOX_NEW CQW_MobObjCone();
    else object = NOX_NEW CQW_MobObjDist();
    if (!object) return;
    object->AllocateData(kind == 0 ? CQW_MobObjCone::kVertices : CQW_MobObjDist::kVertices);
    // The object is already in the manager's list when Init gives it its model and placement.
    m_poMobObjMngr->Push(object);
    GVector3 scale, position;
    NOX::GQuaternion rotation;
    // The world matrix, not the local one, is split into scale, rotation and position, so the
    // transforms of the model's parents are included.
    model->GetWorldMatrix().GetSRT(&scale, &rotation, &position);
    const NOX::CAABoundingBox* box = model->GetLocalBoundingBox();
    object->Init(model, scale, rotation, GVector3::ZERO, position, box->GetInfVertex(), box->GetSupVertex());
}

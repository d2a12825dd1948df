// A car's water spray set up for a wet race: the wave archive beside the car's model
// ("<folder>Wave.bin") imported into the race world, its dummy hung under the car's root
// with the two wave models, and a spray made over them.
#include <cstdio>
#include <cstring>

#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

namespace {

// The first model (class CModel3d) of the name among the list's objects and their
// hierarchies, in list order.
NOX::CModel3d* FindWave(const NOX::CObjects3dManager& list, const char* name) {
    const u64 hash = NOX::Hash64(name);
    NOX::CObject3d* found = nullptr;
    for (unsigned int i = 0; i < list.GetSize() && !found; ++i) {
        NOX::ForEachInHierDepthFirst(list.GetAt(i), [&found, hash](NOX::CObject3d* node) {
            if (!found && node->GetClassId() == NOX::CModel3d::kClassId && node->GetId().GetHash() == hash)
                found = node;
            return !found;
        });
    }
    return static_cast<NOX::CModel3d*>(found);
}

}  // namespace

void CQW_GraphicsComponent::InitSprinklingOfWater(const char* modelPath, NOX::CModel3d* root) {
    if (m_poWaterSpray || !m_poPhysics || !m_poWorld || !modelPath || !root) return;
    const CAbsRace* race = m_poPhysics->GetRace();
    const CAbsRaceSettings* settings = race ? race->GetSettings() : nullptr;
    if (!settings || !settings->m_bWet) return;
    std::size_t folder = std::strlen(modelPath);
    while (folder > 0 && modelPath[folder - 1] != '\\' && modelPath[folder - 1] != '/' && modelPath[folder - 1] != ':')
        --folder;
    char archive[CQW_GraphicsManager::kNameSize];
    const int length = std::snprintf(archive, sizeof archive, "%.*sWave.bin", static_cast<int>(folder), modelPath);
    if (length < 0 || length >= static_cast<int>(sizeof archive)) return;
    NOX::CObjects3dManager objects;
    if (m_poWorld->ImportCar(archive, &objects, true) != 1) return;
    NOX::CModel3d* left = FindWave(objects, "W_Wave_L@Wave");
    NOX::CModel3d* right = FindWave(objects, "W_Wave_R@Wave");
    NOX::CModel3d* dummy = FindWave(objects, "dummy_Wave@Wave");
    objects.RemoveAll();
    // An archive without its dummy has nothing to hang the waves on the car by: no spray
    // (rather than hiding a model that is not there).
    if (!left || !right || !dummy) return;
    dummy->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    if (!dummy->GetParent() && !root->AddChild(dummy)) return;
    dummy->ExecNotifyMatrixChanged();
    CQW_SprinklingOfWater* spray = NOX_NEW CQW_SprinklingOfWater(this);
    if (!spray) return;
    SetSprinklingOfWater(spray);
    spray->Init(left, right, nullptr, nullptr, this);
}

/*
 * Draws one slice of a model's mesh list, chosen by the squared distance between camera and model
 * or by a forced level. Levels are two parallel arrays: an exclusive end index into the mesh list,
 * with the previous level's end as the start, and a squared distance limit. Render picks the
 * level, clamps its slice to the meshes present and draws it under the model's world matrix. A
 * level index equal to the level count stands for drawing nothing. Since the ends are plain
 * indices, reordering the mesh list changes what each level draws.
 */
#include "Engine/Scene/CLODModel3d.h"

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/LODDistanceScale.h"

namespace NOX {

bool CLODModel3d::m_bAdjustDistancesOnCurrentFov = true;

CLODModel3d::CLODModel3d() : m_iForcedLevel(-1) {}

CLODModel3d::CLODModel3d(SSerializationPrototype prototype) : CModel3d(prototype), m_iForcedLevel(-1) {}

CLODModel3d::~CLODModel3d() { RemoveLevels(); }

CObject3d* CLODModel3d::Create() { return NOX_NEW CLODModel3d; }

void CLODModel3d::Register() {
    // Either registry may be absent, in which case its registration is skipped.
    if (TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CLODModel3d>(kClassId);
    }
}

// Levels go in from near to far: end is the index after the level's last mesh, and limit is
// compared with a squared distance, so a reach of 10 units is passed as 100.
void CLODModel3d::AddLevel(u32 end, float limit) {
    m_aLevelEnds.push_back(end);
    m_aLevelLimits.push_back(limit);
}

// With three levels, 7 becomes 3, which draws nothing, and -5 becomes -1, which returns the choice
// to the camera distance. The clamp uses the level count at the time of the call.
void CLODModel3d::SetActiveLOD(int level) {
    // Both bounds in a type that holds every level and every count.
    const long long levels = static_cast<long long>(m_aLevelLimits.size());
    long long forced = static_cast<long long>(level);
    if (forced > levels) forced = levels;
    if (forced < -1) forced = -1;
    m_iForcedLevel = static_cast<int>(forced);
}

u32 CLODModel3d::ChooseLevel(const CCamera& camera) const {
    const GVector3 offset = camera.GetWorldMatrix().GetTranslation() - GetWorldMatrix().GetTranslation();
    float distance2 = offset.Length2();
    if (m_bAdjustDistancesOnCurrentFov) {
        const float scale = FovDistanceScale(camera, ReferenceTangentHalfFov());
        // The distance is already squared, so the scale has to be squared too.
        distance2 *= scale * scale;
    }
    const u32 levels = GetNumLevels();
    for (u32 i = 0; i < levels; ++i) {
        // The first match wins, so the limits must ascend. With limits 100 and 400, a distance of
        // exactly 10 falls in level 1, and from 20 on the level count is returned and nothing is
        // drawn.
        if (m_aLevelLimits[i] > distance2) return i;
    }
    return levels;
}

void CLODModel3d::Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const {
    if (GetFlags() & eObject3dHidden) return;
    CRenderDevice* device = context.GetRenderDevice();
    if (!device) return;
    const GMatrix& world = GetWorldMatrix();
    u32 level;
    // Any negative value means automatic choice. A forced level also works without a camera.
    if (m_iForcedLevel >= 0) {
        level = static_cast<u32>(m_iForcedLevel);
    } else {
        if (!camera) return;  // nothing to measure the distance from
        level = ChooseLevel(*camera);
    }
    // Levels whose ends an archive left short, or past the mesh list, draw what exists.
    if (level >= GetNumLevels() || level >= m_aLevelEnds.size()) return;
    const unsigned long meshes = m_Meshes.size();
    unsigned long last = m_aLevelEnds[level];
    if (last > meshes) last = meshes;
    // With ends 2 and 5, level 1 draws meshes 2, 3 and 4.
    unsigned long first = level ? m_aLevelEnds[level - 1] : 0;
    if (first > last) return;

    device->SetTransform(eTRANSFORM_WORLD, world);
    CMaterial* material = (renderFlags & kRenderOverrideMaterial) ? device->GetOverrideMaterial() : nullptr;
    for (unsigned long i = first; i < last; ++i) {
        if (m_Meshes[i]) m_Meshes[i]->Render(context, material, nullptr, nullptr);
    }
}

// Works from the last level to the first, so the ends still to be handled stay valid as meshes
// shift. With five meshes and ends 2 and 4, meshes 2 and 3 go first, then 0 and 1, and the fifth
// mesh, owned by no level, remains at index 0.
void CLODModel3d::RemoveLevels() {
    while (!m_aLevelEnds.empty()) {
        const unsigned long level = m_aLevelEnds.size() - 1;
        const unsigned long meshes = m_Meshes.size();
        unsigned long last = m_aLevelEnds[level];
        if (last > meshes) last = meshes;
        unsigned long first = level ? m_aLevelEnds[level - 1] : 0;
        // Ends that do not ascend give an empty slice, so n cannot wrap around and no mesh is
        // released for that level.
        if (first > last) first = last;
        const unsigned long n = last - first;
        for (unsigned long i = first; i < last; ++i) Release(m_Meshes[i]);
        // The meshes after the level move down over it.
        for (unsigned long i = last; i < meshes; ++i) m_Meshes[i - n] = m_Meshes[i];
        m_Meshes.resize(meshes - n);
        m_aLevelEnds.resize(level);
        if (m_aLevelLimits.size() > level) m_aLevelLimits.resize(level);
    }
    // Drops limits left over when there were more limits than ends.
    m_aLevelLimits.clear();
}

void CLODModel3d::Copy(CObject3d& destination, CWorld* world) const {
    if (&destination == this) return;
    CModel3d::Copy(destination, world);
    // A destination of another class receives just the base model's part. The copied ends are
    // indices, so they rely on the destination's meshes having the same order.
    if (CLODModel3d* target = dynamic_cast<CLODModel3d*>(&destination)) {
        target->m_aLevelEnds = m_aLevelEnds;
        target->m_aLevelLimits = m_aLevelLimits;
        target->m_iForcedLevel = m_iForcedLevel;
    }
}

void CLODModel3d::Instance(CObject3d& destination) const {
    if (&destination == this) return;
    CModel3d::Instance(destination);
    if (CLODModel3d* target = dynamic_cast<CLODModel3d*>(&destination)) {
        target->m_aLevelEnds = m_aLevelEnds;
        target->m_aLevelLimits = m_aLevelLimits;
        target->m_iForcedLevel = m_iForcedLevel;
    }
}

unsigned int CLODModel3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CModel3d::Serialize(archive);
    if (archive.IsWalking()) {
        // The order of these three fields is the archive layout, so changing it breaks existing
        // data. The forced level is read unclamped; Render's range check covers a value past the
        // levels.
        total += archive >> m_aLevelEnds;
        total += archive >> m_aLevelLimits;
        total += archive >> m_iForcedLevel;
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX

// A model whose mesh list is cut into consecutive runs, one per level of detail, of
// which it draws exactly one per frame: the run the camera's distance picks (corrected
// for the camera's field of view), or a run forced by the game (the menu car preview
// forces the finest). Bounds, picks and the archive base record are the model's: they
// consider every mesh of every level.
//
// Level i holds the meshes [end of level i - 1, end of level i) of the mesh list (level
// 0 from mesh 0) and draws while the squared, corrected camera distance is below its
// limit; limits ascend from near to far and their count is the number of levels. There
// is no hysteresis: the same distance always gives the same level.
#pragma once
#include "Engine/Scene/CModel3d.h"

namespace NOX {

class CLODModel3d : public CModel3d {
public:
    static constexpr u32 kClassId = 0x882313A2u;
    typedef CGrowableArray<u32> LevelEndArray;
    typedef CGrowableArray<float> LevelLimitArray;

    // Correct distances for the camera's field of view: on from the start, never changed.
    static bool m_bAdjustDistancesOnCurrentFov;

    // The model's defaults, no levels, no forced level (-1).
    CLODModel3d();
    explicit CLODModel3d(SSerializationPrototype prototype);
    // Gives the meshes of each level back, from the last level to the first, then the
    // model gives back the meshes after the last level.
    ~CLODModel3d() override;

    static CObject3d* Create();
    // Enters the class in the scene-node registry and the serialization registry.
    static void Register();

    void Dump() const override {}
    // The model record, then the level ends, the level limits and the forced level.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Draws the meshes of the chosen level at the node's world matrix (with the device's
    // override material under render flag 4). A hidden model, a level past the last
    // limit, and a model without a forced level drawn without a camera draw nothing.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // The model's copy (new meshes) or instance (shared meshes), then the levels and the
    // forced level, when the destination is a level-of-detail model.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    // Forces the level Render draws: max(-1, min(level, number of levels)). -1 gives the
    // choice back to the distance; the number of levels draws nothing.
    void SetActiveLOD(int level);
    int GetActiveLOD() const { return m_iForcedLevel; }
    // The level the camera's distance picks: the first whose limit is above the squared,
    // corrected distance, or the number of levels when none is.
    u32 ChooseLevel(const CCamera& camera) const;

    // Appends a level ending before mesh end (an index into the mesh list) and drawn
    // below the squared distance limit.
    void AddLevel(u32 end, float limit);
    u32 GetNumLevels() const { return static_cast<u32>(m_aLevelLimits.size()); }
    const LevelEndArray& GetLevelEnds() const { return m_aLevelEnds; }
    const LevelLimitArray& GetLevelLimits() const { return m_aLevelLimits; }

private:
    // The destructor's removal of the levels, last first, with their meshes.
    void RemoveLevels();

    LevelEndArray m_aLevelEnds;
    LevelLimitArray m_aLevelLimits;
    int m_iForcedLevel;
};

}  // namespace NOX

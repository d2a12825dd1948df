// A scene node that draws one inner node hierarchy (usually a model) many times, once
// per instance record. Each record places the copy with its own matrix and carries a
// lighting switch and a colour multiplier; the inner hierarchy is held once and moved
// to each instance's place before that instance is drawn. The world draws, bounds and
// copies the node like any other.
//
// The inner model is placed at instance matrix x this node's world matrix (the bare
// instance matrix when the world matrix is within 0.01 of the identity in every
// element), so that it is drawn where the node's culling sphere says it is.
#pragma once
#include "Core/GColor.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

// One instance: 80 bytes in memory and in archives.
struct SInstancedModel3dInstanceData {
    GMatrix m_Matrix;             // the instance in the node's space
    GColor m_DiffuseColorMult;    // weight of the node's ambient colour for unlit instances
    bool m_bLightEnabled;
    unsigned char m_aPadding[11];
};
static_assert(sizeof(SInstancedModel3dInstanceData) == 80, "an instance record is 80 bytes");

class CInstancedModel3d : public CObject3d {
public:
    static constexpr u32 kClassId = 0xFE2A143Fu;
    typedef CGrowableArray<SInstancedModel3dInstanceData, 16> InstanceArray;
    typedef CGrowableArray<GColor> ColorArray;

    // The node's defaults, no inner model, no instances or colours, the local box the
    // point at the origin.
    CInstancedModel3d();
    explicit CInstancedModel3d(SSerializationPrototype prototype);
    // Gives the inner model back.
    ~CInstancedModel3d() override;

    static CObject3d* Create();
    // Enters the class in the scene-node registry and the serialization registry.
    static void Register();

    void Dump() const override {}
    // The node record, the inner model (any node kind, walked once; loading takes a
    // reference on it), the instances, the two colour lists and the local box.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Draws the inner hierarchy at every instance, in record order: every node of it
    // (each applying its own hidden test, none culled). While a display list is being
    // recorded only the inner model itself is drawn, and an unlit instance with the
    // device's ambient moved towards the node's first ambient colour by its multiplier
    // (left alone when the node has no ambient colour); the ambient is restored after.
    // The node's own hidden flag is not consulted.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // Box and sphere around every instance of the inner model and the children
    // (eBoundingVolumeFlags). No inner model or no instances: the point at the origin
    // and a sphere of radius 0, whatever the children. Leaves the inner model placed at
    // instance 0, its own sphere unscaled.
    void RecomputeBoundingVolumes(u32 flags) override;
    const CAABoundingBox* GetLocalBoundingBox() const override { return &m_LocalBox; }
    // The inner model's meshes, or null without one.
    const MeshArray* GetMeshArray() const override;
    // Picks the inner model at each instance in turn; a hit names this node. Leaves the
    // inner model at the last instance. A hidden node skipped by the pick flags, and a
    // node without inner model, report nothing.
    bool IntersectLine(SPickData& pick, u32 pickFlags) const override;
    // Copy: the destination gets these instances and a copy of the inner model (a new
    // node of its class when it has none), for the world; Instance: these instances and
    // this very inner model, shared. Both then copy the node part and recompute the
    // destination's bounds (flags 3). For a destination of another kind only the node
    // part is copied. Nothing happens into the node itself.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    // Gives back the current inner model and holds node (null allowed) with a reference.
    // A node given also gives this node its name and flags. The ambient colours are
    // emptied; recompute is followed by a bounds recompute with flags 3.
    void SetInnerModel(CObject3d* node, bool recompute);
    CObject3d* GetInnerModel() const { return m_pInnerModel; }
    // Places the inner model at instance index and returns it: its local matrix becomes
    // the instance matrix alone when identity is set, else instance x this node's world
    // matrix. Null without inner model or for an index past the instances.
    CObject3d* GetInnerModel(u32 index, bool identity) const;

    // Appends an instance; recompute is followed by a bounds recompute with flags 3.
    void AddInstance(const GMatrix& matrix, bool lightEnabled, const GColor& diffuseColorMult, bool recompute);
    // Empties the instance list (its storage is kept).
    void ClearInstances() { m_aInstances.clear(); }
    u32 GetNumInstances() const { return static_cast<u32>(m_aInstances.size()); }
    const GMatrix& GetInstanceMatrix(u32 i) const { return m_aInstances[i].m_Matrix; }
    bool GetInstanceLightEnabled(u32 i) const { return m_aInstances[i].m_bLightEnabled; }
    const GColor& GetInstanceDiffuseColorMult(u32 i) const { return m_aInstances[i].m_DiffuseColorMult; }

    // The ambient colours; the first is the target of unlit instances drawn while a
    // display list is being recorded.
    void AddAmbientColor(const GColor& color) { m_aAmbientColors.push_back(color); }
    const ColorArray& GetAmbientColors() const { return m_aAmbientColors; }

private:
    CObject3d* m_pInnerModel;  // one reference
    InstanceArray m_aInstances;
    ColorArray m_aAmbientColors;
    ColorArray m_aSecondColors;  // carried by archives; nothing reads it
    CAABoundingBox m_LocalBox;
    // Set while the node draws, bounds or picks: an inner hierarchy that leads back to
    // this node (itself, an ancestor, another instanced node holding this one) stops
    // there instead of recursing without end.
    mutable bool m_bBusy;
};

}  // namespace NOX

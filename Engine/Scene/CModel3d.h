// The scene node that draws geometry: an ordered list of meshes (one reference each)
// and a local box around them and the node's sub-tree. The base of the level-of-detail,
// instancing and skinned models and of game nodes that fill the mesh list themselves.
#pragma once
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CModel3d : public CObject3d {
public:
    static constexpr u32 kClassId = 0x5C16D012u;
    // Render flag: every mesh drawn with the render device's override material.
    static constexpr u32 kRenderOverrideMaterial = 4;

    // The node's defaults, no meshes, a local box that is the single point at the origin.
    CModel3d();
    explicit CModel3d(SSerializationPrototype prototype);
    // Gives every mesh back.
    ~CModel3d() override;

    // The create function of the scene-node registry: a new model, or null without memory.
    static CObject3d* Create();
    // Enters the class in the scene-node registry and the serialization registry.
    static void Register();

    void Dump() const override {}
    // The node record, the mesh list (each mesh walked once; loading gives each listed
    // mesh its reference), the local box.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Sets the node's world matrix on the render device and draws each mesh in list
    // order, with the device's override material under render flag 4. A hidden node
    // draws nothing; nothing is culled here (the world culls before calling).
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // Box and sphere from the meshes and the children (eBoundingVolumeFlags). A model
    // without meshes that draw anything has the point at the origin as its mesh box; a
    // child without a box counts as the cube of side twice its sphere's radius.
    void RecomputeBoundingVolumes(u32 flags) override;
    const CAABoundingBox* GetLocalBoundingBox() const override { return &m_LocalBox; }
    const MeshArray* GetMeshArray() const override { return &m_Meshes; }
    // Line pick in the node's space: nothing when skipped as hidden, when the line
    // misses the local box, or when no mesh is hit nearer than the record's distance.
    // A nearer hit writes distance, triangle, reversed flag, mesh and node.
    bool IntersectLine(SPickData& pick, u32 pickFlags) const override;
    // destination: a model (for any other node only the base part is copied). Copy gives
    // it new meshes, copies of these (listed in the world's mesh manager when a world
    // is given); Instance lets it share these meshes. Nothing happens into itself.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    // Appends a mesh with one reference (null is ignored).
    void AddMesh(CMesh* mesh);
    // Gives every mesh back and empties the list.
    void RemoveAllMeshes();
    void SetLocalBoundingBox(const CAABoundingBox& box) { m_LocalBox = box; }

protected:
    MeshArray m_Meshes;
    CAABoundingBox m_LocalBox;
};

}  // namespace NOX

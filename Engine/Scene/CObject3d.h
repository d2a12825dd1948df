// The base of every scene node. A node has a local matrix (its own space into its
// parent's), a world matrix computed from the parent chain only when somebody reads it
// and cached until a change above or at the node makes it stale, a parent link, owned
// children (one reference each), a flag word, a name id with a run-unique number, and a
// bounding sphere with its centre in the node's own space and its radius in world units.
//
// Cache invariant: a node whose cache is valid has all its ancestors valid; a change
// marks the node's sub-tree stale, children before their parent, and calls
// ProcessMatrixChanged once on each node that goes stale.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/CObject3dId.h"
#include "Core/GMatrix.h"
#include "Core/Object.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Platform/Types.h"

namespace NOX {

class CAABoundingBox;
class CCamera;
class CFrustum;
class CMesh;
class CRenderDeviceStateContext;
class CWorld;
class GString;
struct GVector3;
struct SPickData;

// Node flag word.
enum eObject3dFlags {
    eObject3dHidden = 1,  // model kinds draw nothing; picks asking for it skip the node
    eObject3dAlpha = 8,   // drawn in the world's alpha pass, far to near
};

// Flags of RecomputeBoundingVolumes; callers usually pass 3.
enum eBoundingVolumeFlags {
    eBVRebuildSphere = 1,  // rebuild the node's sphere from its children
    eBVStoreBox = 2,       // kinds that keep a local box store it
    eBVNoRecurse = 4,      // take the children's spheres as they are
};

class CObject3d : public Object {
public:
    static constexpr u32 kClassId = 0xFFFFFFFFu;
    typedef CGrowableArray<CObject3d*> ChildArray;
    typedef CGrowableArray<CMesh*> MeshArray;

    // Count 1, flags 0, identity matrices (cache valid), scale factor 1, hash 0 with an
    // empty name of its own, the next unique number, no parent or children, a sphere of
    // radius 0 at the origin.
    CObject3d();
    // The prototype the serialization registry builds: draws no unique number.
    explicit CObject3d(SSerializationPrototype);
    // Each child loses its parent and this node's reference but keeps its local matrix,
    // not its world placement: a child held elsewhere goes on as a root placed by its
    // local matrix alone (it moves unless this node's world matrix was the identity), its
    // world matrix stale. The node is not taken out of its own parent's list: a node with a
    // parent is destroyed through that parent's reference.
    ~CObject3d() override;

    void Dump() const override {}
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Draws the node; nothing at the base.
    virtual void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const;
    // Advances the node by one frame; nothing at the base.
    virtual void Update(float t, float dt);
    // Rebuilds the local bounding volumes (eBoundingVolumeFlags).
    virtual void RecomputeBoundingVolumes(u32 flags);
    // The node's local box, or null (the base has none).
    virtual const CAABoundingBox* GetLocalBoundingBox() const;
    // The node's meshes, or null (the base has none).
    virtual const MeshArray* GetMeshArray() const;
    // Line pick (ePickFlags): true when a nearer hit was recorded. The base has nothing
    // to hit and leaves the record alone.
    virtual bool IntersectLine(SPickData& pick, u32 pickFlags) const;
    // Copy gives the destination its own resources (created into the world's managers),
    // Instance lets it share this node's. At the base both flatten the destination to
    // this node's world placement, as a root with a valid cache, and copy flags, scale
    // factor, sphere and name; its unique number, parent and children stay.
    virtual void Copy(CObject3d& destination, CWorld* world) const;
    virtual void Instance(CObject3d& destination) const;
    // Called on the node each time its cache goes stale; nothing at the base.
    virtual void ProcessMatrixChanged();

    // --- Transform.
    const GMatrix& GetLocalMatrix() const { return m_LocalMatrix; }
    void SetLocalMatrix(const GMatrix& local);
    // The local matrix's translation row.
    GVector3 GetTranslation() const;
    // Writes the first three elements of the local matrix's last row.
    void SetTranslation(const GVector3& t);
    // The world matrix, the cache rebuilt first when stale.
    const GMatrix& GetWorldMatrix() const;
    // Rebuilds the cache from the parent chain (stale ancestors first) and marks it valid.
    void UpdateWorldMatrixCache() const;
    bool IsWorldMatrixValid() const { return m_bWorldMatrixValid; }
    // The local matrix that gives this world matrix under the current parent.
    void SetWorldMatrix(const GMatrix& world);
    // Looks from eye at target; the vectors are in world space (LookAtWorld) or in the
    // parent's space (LookAt).
    void LookAtWorld(const GVector3& eye, const GVector3& target, const GVector3& up);
    void LookAt(const GVector3& eye, const GVector3& target, const GVector3& up);
    // Local matrix := local matrix * inverse of mat.
    void InvTransform(const GMatrix& mat);
    float GetInvWorldScaleFactor() const { return m_fInvWorldScaleFactor; }
    // The factor that undoes the world scale: |sx sy sz| ^ (-1/3) over the world
    // matrix's axis lengths; positive infinity when an axis has length 0.
    void RecomputeInvWorldScaleFactor();

    // --- Change notification.
    // Marks the sub-tree stale unless this node already is.
    void NotifyMatrixChanged();
    void NotifyMatrixChangedRecursive() { NotifyMatrixChanged(); }
    // Marks this node stale, then each valid child's sub-tree, then calls this node's
    // ProcessMatrixChanged.
    void ExecNotifyMatrixChanged();

    // --- Hierarchy.
    // Takes a reference on child, appends it and makes this node its parent; the child
    // keeps its local matrix. Refused (false, nothing changed) for a null child, a
    // child that already has a parent, and this node or one of its ancestors.
    bool AddChild(CObject3d* child);
    // AddChild, then the child keeps its former world placement.
    bool AddChildInPosition(CObject3d* child);
    CObject3d* GetParent() const { return m_pParent; }
    bool IsChild() const { return m_pParent != nullptr; }
    const ChildArray& GetChildren() const { return m_Children; }

    // --- Identity and flags.
    const CObject3dId& GetId() const { return m_Id; }
    const GString& DebugGetName() const { return m_Id.GetName(); }
    void SetName(const GString& name) { m_Id.SetName(name); }
    u32 GetFlags() const { return m_uiFlags; }
    // flags := (flags | set) & keep.
    void SetFlags(u32 set, u32 keep) { m_uiFlags = (m_uiFlags | set) & keep; }

    // --- Bounds.
    const CBoundingSphere& GetLocalBoundingSphere() const { return m_LocalBoundingSphere; }
    void SetLocalBoundingSphere(const CBoundingSphere& sphere) { m_LocalBoundingSphere = sphere; }
    // False only when the sphere, taken to world space, lies wholly outside the frustum
    // (planes with unit normals).
    bool IsVisibleNormalized(const CFrustum& frustum) const;

    CObject3d(const CObject3d&) = delete;
    CObject3d& operator=(const CObject3d&) = delete;

protected:
    // The base part of Copy and Instance.
    void CopyBase(CObject3d& destination) const;

private:
    // Is node this node or one of its ancestors?
    bool IsSelfOrAncestor(const CObject3d* node) const;
    // Loading: the hierarchy read is a forest (each listed child names this node as its
    // parent; no parent chain loops back).
    bool CheckLoadedHierarchy() const;

    u32 m_uiReserved;
    u32 m_uiFlags;
    GMatrix m_LocalMatrix;
    mutable GMatrix m_WorldMatrix;
    mutable bool m_bWorldMatrixValid;
    float m_fInvWorldScaleFactor;
    CObject3dId m_Id;
    CObject3d* m_pParent;  // not owned
    ChildArray m_Children;  // one reference each
    CBoundingSphere m_LocalBoundingSphere;
};

}  // namespace NOX

// A car's projected shadow: a proxy hull of twelve corner points modelled with the car
// ("chassis@Shadow", a mesh of 30 vertices), projected each frame along the sun onto a
// plane standing for the ground under the car and written into the drawn copy's vertex
// buffers. The plane comes from the wheels' ground contacts, smoothed at low speed;
// with no wheel on the ground from a ray along the sun against the track.
//
// A shadow model that does not hold exactly twelve distinct positions among at least 30
// vertices is refused at SetUp: the shadow then stays disabled.
//
// The blended shadow must darken the ground once. A flat hull's triangles fall side by
// side, but those of a hull with height (a roof over a floor) fall onto one another and
// would darken the ground twice where they overlap. When the projected triangles overlap,
// the frame draws the hull's outline instead: the convex outline of the twelve projected
// corners as a fan over the mesh's triangles, the triangles it does not need collapsed
// onto one point. Every vertex still shows one corner, with that corner's colour. A frame
// that projects only the four lower outer corners draws their outline, the footprint, for
// the same reason: the other eight corners stay where an earlier frame left them. This
// needs a list of triangles each with three vertices of its own among the first 30;
// otherwise the triangles are drawn as they are.
#pragma once
#include <cstdint>

#include "Core/GString.h"
#include "Core/GVector3.h"

namespace NOX {
class CGameWorld;
class CModel3d;
class CObject3d;
class CWorld;
}  // namespace NOX
class CQW_PhysicsComponent;
struct CQW_ColliInfo;

struct SCarShadowCorner {
    enum : uint8_t {
        kUpper = 0x01,
        kLowerInner = 0x02,
        kFront = 0x04,
        kRear = 0x08,
        kLowerOuter = 0x10,
        kSidePlus = 0x40,
        kSideMinus = 0x80,
    };
    NOX::GVector3 vPos;  // model space; after SetUp the height is above the mesh's lowest vertex
    uint8_t aucColor[4];
    uint8_t ucFlags;
};

class NOX_CarShadow {
public:
    static constexpr int kCorners = 12;
    static constexpr int kMappedVertices = 30;
    static constexpr int kNoCorner = 255;
    static constexpr int kMaxTriangles = kMappedVertices / 3;
    // The least agreement of a wheel's contact normal with the three-point ground normal,
    // and the least share of the new ground normal per frame.
    static constexpr float g_fRefThesh = 0.9f;
    static constexpr float SMORZER_MIN_VALUE = 0.1f;

    // lightDir: the sun's direction, towards the ground; made to fall at least 0.9 down.
    NOX_CarShadow(CQW_PhysicsComponent* physics, const NOX::GVector3& lightDir, bool shareModel);
    ~NOX_CarShadow();
    NOX_CarShadow(const NOX_CarShadow&) = delete;
    NOX_CarShadow& operator=(const NOX_CarShadow&) = delete;

    // The light direction after the constructor's clamp.
    static NOX::GVector3 ClampLight(NOX::GVector3 light);

    // Takes the shadow model of that name out of the race world (a second car of the
    // same model gets a copy).
    void Load(NOX::CGameWorld* world, const NOX::GString& name);
    // The corners, the vertex map and the buffers; false (the shadow stays disabled) for
    // a model that is missing or not a twelve-corner hull of 30 vertices.
    bool SetUp();
    // The frame: alpha from the intensity, the ground plane, the projection (unless
    // skipProjection). levelGround: the car counts as upright (the wet track and the
    // menu car).
    void ProjectShadowOnPlane(float intensity, bool fourCorners, bool force, bool levelGround, bool skipProjection);
    // The corners onto the current plane with that alpha; in four-corner mode only the
    // lower outer corners, the others made invisible.
    void ProjectShadowOnPlane(unsigned char alpha, bool fourCorners);
    // The segment of info against the race's track; true on a hit.
    bool DetectVertexProjCollision(CQW_ColliInfo* info, float extension);
    // The projected corners and their colours into the drawn model's buffers.
    void FinalizeUpdate(const NOX::GVector3& centre);
    // A copy of model appended to the world's shadow list; model is hidden.
    NOX::CModel3d* CloneShadow(NOX::CModel3d* model);

    bool IsEnabled() const { return m_bEnabled; }
    NOX::CModel3d* GetModel(int slot) const { return m_apoModels[slot]; }
    NOX::CModel3d* GetCurrentModel() const { return m_apoModels[m_uiCurrentModel]; }
    const NOX::GVector3& GetLightDir() const { return m_vLightDir; }
    const NOX::GVector3& GetPlaneNormal() const { return m_vPlaneNormal; }
    float GetPlaneDistance() const { return m_fPlaneDistance; }
    const NOX::GVector3& GetPrevNormal() const { return m_vPrevNormal; }
    void SetPlane(const NOX::GVector3& normal, float distance) {
        m_vPlaneNormal = normal;
        m_fPlaneDistance = distance;
    }
    void SetPrevNormal(const NOX::GVector3& normal) { m_vPrevNormal = normal; }
    const NOX::GVector3& GetProjected(int corner) const { return m_avProjected[corner]; }
    const SCarShadowCorner& GetCorner(int k) const { return m_aoCorners[k]; }
    int GetCornerByClass(int c) const { return m_aiCornerByClass[c]; }
    // The alpha ProjectShadowOnPlane gave the corners last.
    int GetLastAlpha() const { return m_iLastAlpha; }
    // Whether the last FinalizeUpdate drew an outline instead of the hull's triangles.
    bool DrewOutline() const { return m_bDrewOutline; }
    // The drawn mesh's triangles the outline can be laid over (0: it cannot be drawn).
    int GetNumTriangles() const { return m_iNumTriangles; }

    static bool s_bSerialisedUnused;

private:
    // The corner's world position before the projection.
    NOX::GVector3 CornerInWorld(const SCarShadowCorner& corner) const;
    void ProjectCorner(int k, unsigned char alpha);
    // The plane of the contacts: count and normal sum N, point sum S.
    void PlaneFromContacts(int count, const NOX::GVector3& normals, const NOX::GVector3& points);
    bool IsMenuCar() const;
    // The drawn mesh's triangles as vertex slots, when each is a triangle of three slots
    // of its own among the first 30 (else the outline cannot be written: none kept).
    void ReadTriangles();
    // Into out (one corner per vertex slot): the fan of the convex outline of the shown
    // corners (with whenOverlapping, only when the projected triangles overlap); false
    // (out untouched) when it is not wanted or cannot be drawn.
    bool OutlineFan(const int* shown, int count, bool whenOverlapping, uint32_t (&out)[kMappedVertices]) const;

    uint32_t m_uiCurrentModel;
    NOX::CGameWorld* m_poWorld;
    NOX::CModel3d* m_apoModels[2];
    bool m_bShareModel;
    CQW_PhysicsComponent* m_poPhysics;
    NOX::GVector3 m_vPrevNormal;
    NOX::GVector3 m_vPlaneNormal;
    float m_fPlaneDistance;
    float m_fNormalDotLight;
    NOX::GVector3 m_vLightDir;
    NOX::GVector3* m_avProjected;  // owned, one per vertex of the position buffer
    unsigned int m_uiNumProjected;
    bool m_bEnabled;
    uint32_t m_auiVertexMap[kMappedVertices];
    SCarShadowCorner m_aoCorners[kCorners];
    int32_t m_aiCornerByClass[kCorners];
    int m_iLastAlpha;
    bool m_bAllCornersProjected;  // the last projection moved all twelve corners
    bool m_bDrewOutline;
    int m_iNumTriangles;
    uint8_t m_aaucTriangles[kMaxTriangles][3];  // vertex slots of the drawn mesh's triangles
};

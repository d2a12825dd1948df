/*
 * Casts a car's shadow by sliding a hull's twelve corners along a fixed light onto a plane fitted
 * to the ground, then writing them into the shadow model's vertices as world positions. Load must
 * come before SetUp, which classifies the corners and enables the rest. After that, one
 * ProjectShadowOnPlane chooses plane and alpha, its overload fills the projected corners, and
 * FinalizeUpdate copies them out, as a convex outline where OutlineFan can build one. Plane and
 * projected corners persist between calls, so a step that finds nothing new leaves the last ones
 * in use.
 */
#include "GameLib/CarGraphics/NOX_CarShadow.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_AdjMapFollower.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "Core/CLog.h"
#include "Core/GMatrix.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Render/DrawTypes.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

using NOX::GVector3;

// Shared by all shadows: set once a shadow that shares its model has imported one, after which
// Load takes a model it finds as it is instead of cloning it.
bool NOX_CarShadow::s_bSerialisedUnused = false;

namespace {

// Upper bound for the light's y: a unit light may lean at most about 26 degrees from straight
// down, which limits how far a shadow stretches.
constexpr float kSteepest = -0.9f;
// More rounds of the light's clamp than it ever needs; a light still too flat after
// them is made to fall steeply.
constexpr int kMaxClampRounds = 64;
// From this speed on the plane's normal is simply straight up; below it the contact normals are
// blended in.
constexpr float kLevelSpeed = 60.0f;
constexpr float kSlowSpeed = 2.0f;
// Below this speed the plane through three wheel contacts decides which contact normals count.
constexpr float kThreePointSpeed = 10.0f;
constexpr float kRayLength = 100.0f;
constexpr float kTiny = 1e-6f;

// The first (or last) vertex buffer of the model's first mesh with positions or colours.
NOX::IVertexBuffer* FindBuffer(const NOX::CModel3d* model, bool colours, bool last) {
    const NOX::CObject3d::MeshArray* meshes = model ? model->GetMeshArray() : nullptr;
    if (!meshes || meshes->size() == 0 || !(*meshes)[0]) return nullptr;
    const NOX::CMesh::VertexBufferArray& buffers = (*meshes)[0]->GetVertexBuffers();
    NOX::IVertexBuffer* found = nullptr;
    // With last set the loop runs on, so a later match replaces an earlier one; SetUp reads the
    // first buffer, FinalizeUpdate writes the last.
    for (unsigned long i = 0; i < buffers.size(); ++i) {
        NOX::IVertexBuffer* b = buffers[i];
        if (!b || !(colours ? b->HasC() : b->HasXYZ())) continue;
        found = b;
        if (!last) break;
    }
    return found;
}

// A zero vector comes back unchanged, which avoids a division by zero.
GVector3 Normalised(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// A point of the projected shadow seen along the light.
struct SFlat {
    float u, v;
};

// Twice the signed area of (a, b, c): positive when they turn counter-clockwise.
float Orient(const SFlat& a, const SFlat& b, const SFlat& c) {
    // For a (0,0), b (1,0), c (0,1) this is 1 * 1 - 0 * 0 = 1: a counter-clockwise triangle of
    // area one half.
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// Whether a line along an edge of triangle a leaves every corner of b on its outer side
// (or on it, within eps): then the two cover no ground in common.
bool SeparatedByAnEdgeOf(const SFlat (&a)[3], const SFlat (&b)[3], float eps) {
    // The sign of a's own winding makes "outside" mean the same for clockwise and
    // counter-clockwise triangles.
    const float turn = Orient(a[0], a[1], a[2]) > 0.0f ? 1.0f : -1.0f;
    for (int e = 0; e < 3; ++e) {
        const SFlat& from = a[e];
        const SFlat& to = a[(e + 1) % 3];
        bool allOutside = true;
        for (const SFlat& p : b) allOutside = allOutside && turn * Orient(from, to, p) <= eps;
        if (allOutside) return true;
    }
    return false;
}

// The vertices are written in world coordinates, so the model's own matrix has to be the identity
// or the shadow would be moved a second time.
void SetIdentityAndAlpha(NOX::CModel3d* model) {
    model->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    model->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
}

}  // namespace

NOX_CarShadow::NOX_CarShadow(CQW_PhysicsComponent* physics, const GVector3& lightDir, bool shareModel)
    : m_uiCurrentModel(0),
      m_poWorld(nullptr),
      m_apoModels(),
      m_bShareModel(shareModel),
      m_poPhysics(physics),
      m_vPrevNormal(0.0f, 1.0f, 0.0f),
      m_vPlaneNormal(0.0f, 0.0f, 1.0f),
      m_fPlaneDistance(0.0f),
      m_fNormalDotLight(1.0f),
      m_vLightDir(ClampLight(lightDir)),
      m_avProjected(nullptr),
      m_uiNumProjected(0),
      m_bEnabled(false),
      m_auiVertexMap(),
      m_aoCorners(),
      m_aiCornerByClass(),
      m_iLastAlpha(0),
      m_bAllCornersProjected(false),
      m_bDrewOutline(false),
      m_iNumTriangles(0),
      m_aaucTriangles() {
    // Zero is a valid corner index, so an empty class needs its own marker.
    for (int32_t& c : m_aiCornerByClass) c = kNoCorner;
}

// The model pointers are left alone: the world's shadow list holds the models.
NOX_CarShadow::~NOX_CarShadow() { NOX::NOX_SAFE_DELETE_A(m_avProjected); }

// Flattens no light that already falls steeply enough: that one returns as given, without being
// normalised. For (0.8, -0.6, 0) the rounds give y of about -0.75, -0.80, -0.83 and -0.85, and the
// fifth jumps to -0.96.
GVector3 NOX_CarShadow::ClampLight(GVector3 l) {
    for (int round = 0; l.y > kSteepest; ++round) {
        if (round == kMaxClampRounds) {
            // Only a light whose direction rounding keeps just above the bound comes here.
            const float side = std::sqrt(l.x * l.x + l.z * l.z);
            l = GVector3(l.x, -2.0f * (side > 1.0f ? side : 1.0f), l.z);
            l = Normalised(l);
            break;
        }
        l.y = kSteepest;
        const float side2 = l.x * l.x + l.z * l.z;
        const float s = side2 + kSteepest * kSteepest;
        // When the squared length is just above 1, normalising would raise y again by ever smaller
        // steps and the loop would creep towards the bound; this pushes y well past it instead.
        // With a horizontal part of 0.52, y becomes 0.1 - 1.92 = -1.82 before normalising.
        if (s > 1.0f && s < 1.1f) l.y = 0.1f - 1.0f / std::sqrt(side2);
        l = Normalised(l);
    }
    return l;
}

// Leaves the first model null when the import gives no CModel3d of that name; SetUp then refuses
// and the shadow stays disabled.
void NOX_CarShadow::Load(NOX::CGameWorld* world, const NOX::GString& name) {
    m_poWorld = world;
    if (!world) return;
    const NOX::HasName named(NOX::Hash64(name.c_str()));
    NOX::CObject3d* found = world->GetShadowObjects().Find(named);
    if (!found) {
        world->ImportShadow(name);
        m_apoModels[0] = dynamic_cast<NOX::CModel3d*>(world->GetShadowObjects().Find(named));
        if (m_bShareModel) s_bSerialisedUnused = true;
    } else if (!m_bShareModel && !s_bSerialisedUnused) {
        // A shadow that does not share needs its own vertices, since FinalizeUpdate overwrites
        // them with this car's projection.
        m_apoModels[0] = CloneShadow(dynamic_cast<NOX::CModel3d*>(found));
    } else {
        m_apoModels[0] = dynamic_cast<NOX::CModel3d*>(found);
    }
    world->ClearShadows(name);
}

NOX::CModel3d* NOX_CarShadow::CloneShadow(NOX::CModel3d* model) {
    if (!model || !m_poWorld) return nullptr;
    model->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    NOX::CModel3d* copy = NOX::CObjects3dManager::Create<NOX::CModel3d>(model->GetClassId());
    if (!copy) return nullptr;
    model->Copy(*copy, m_poWorld->GetDynamicWorld());
    const bool added = m_poWorld->AddShadowObject(copy);
    // The pointer is kept only if the list took the copy, because the reference held here is given
    // up on the next line.
    NOX::CModel3d* kept = added ? copy : nullptr;
    NOX::Release(copy);  // the world's list holds the only reference
    return kept;
}

// Needs Load to have found a model. Every failure returns with m_bEnabled false, which turns the
// alpha overload of ProjectShadowOnPlane and FinalizeUpdate into no-ops. It may be called again:
// the second model is reused and the projected array replaced.
bool NOX_CarShadow::SetUp() {
    m_bEnabled = false;
    if (!m_apoModels[0]) return false;
    if (!m_apoModels[1]) m_apoModels[1] = CloneShadow(m_apoModels[0]);
    if (!m_apoModels[1]) return false;
    for (NOX::CModel3d* model : m_apoModels) SetIdentityAndAlpha(model);
    // The copy is only read: drawn, it would lie at the world's origin.
    m_apoModels[1]->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);

    NOX::IVertexBuffer* positions = FindBuffer(m_apoModels[1], false, false);
    if (!positions) {
        NOX::CLog::OnConsole("NOX_CarShadow: the shadow model has no positions\n");
        return false;
    }
    positions->LockData(NOX::LOCKMODE_READWRITE);
    const unsigned int n = positions->GetNumElements();
    // Vertices are looked up through a map of fixed size, so a model with fewer of them is refused
    // before any is read.
    bool valid = n >= static_cast<unsigned int>(kMappedVertices);
    int corners = 0;
    GVector3 min(FLT_MAX, FLT_MAX, FLT_MAX);
    GVector3 max(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (unsigned int i = 0; valid && i < n; ++i) {
        GVector3 p;
        positions->GetXYZ(i, p.x, p.y, p.z);
        min.Set(std::fmin(min.x, p.x), std::fmin(min.y, p.y), std::fmin(min.z, p.z));
        max.Set(std::fmax(max.x, p.x), std::fmax(max.y, p.y), std::fmax(max.z, p.z));
        // Vertices past the map still widen the bounding box but add no corner.
        if (i >= static_cast<unsigned int>(kMappedVertices)) continue;
        int k = 0;
        // Corners are matched by exact equality: vertices that repeat a position share one corner,
        // while a position off by a rounding error counts as a new one and can make the hull
        // invalid.
        while (k < corners && !(m_aoCorners[k].vPos.x == p.x && m_aoCorners[k].vPos.y == p.y &&
                                m_aoCorners[k].vPos.z == p.z))
            ++k;
        if (k == corners) {
            // A thirteenth position: not the hull the projection is made for.
            if (corners == kCorners) {
                valid = false;
                break;
            }
            m_aoCorners[corners++] = SCarShadowCorner{p, {0, 0, 0, 0}, 0};
        }
        m_auiVertexMap[i] = static_cast<uint32_t>(k);
    }
    if (!valid || corners != kCorners) {
        positions->UnlockData();
        NOX::CLog::OnConsole("NOX_CarShadow: the shadow model is not a hull of %d corners over %d vertices\n",
                             kCorners, kMappedVertices);
        return false;
    }
    // The middle of the box separates upper from lower, front from rear and one side from the
    // other.
    const GVector3 c = (min + max) * 0.5f;
    for (int32_t& entry : m_aiCornerByClass) entry = kNoCorner;
    for (int k = 0; k < kCorners; ++k) {
        SCarShadowCorner& corner = m_aoCorners[k];
        const GVector3& p = corner.vPos;
        uint8_t f = 0;
        if (p.y > c.y) {
            f = SCarShadowCorner::kUpper | (p.z > c.z ? SCarShadowCorner::kFront : SCarShadowCorner::kRear);
        } else if (p.z > c.z) {
            // A lower corner more than 0.01 short of the hull's end is an inner one: with max.z at
            // 2.0, a corner at z 1.5 is inner and one at 2.0 is outer.
            f = SCarShadowCorner::kFront |
                (max.z > p.z + 0.01f ? SCarShadowCorner::kLowerInner : SCarShadowCorner::kLowerOuter);
        } else {
            f = SCarShadowCorner::kRear |
                (min.z < p.z - 0.01f ? SCarShadowCorner::kLowerInner : SCarShadowCorner::kLowerOuter);
        }
        f |= p.x > c.x ? SCarShadowCorner::kSidePlus : SCarShadowCorner::kSideMinus;
        corner.ucFlags = f;
        // Heights are counted from the hull's lowest point from here on. This must follow the
        // comparison with c.y above, which uses the model's original height.
        corner.vPos.y -= min.y;
        // The class packs the flags into an index: 1 for the plus side, 2 for the rear, 4 for
        // lower inner or 8 for upper. A lower outer rear corner on the plus side gets 1 + 2 = 3,
        // an upper front one on the minus side 8. Classes 0 to 3 are thus the lower outer corners,
        // the ones a four-corner projection uses. Of two corners in one class the later takes the
        // entry.
        int cls = 0;
        if ((f & SCarShadowCorner::kSidePlus) && !(f & SCarShadowCorner::kSideMinus)) cls += 1;
        if ((f & SCarShadowCorner::kRear) && !(f & SCarShadowCorner::kFront)) cls += 2;
        if (f & SCarShadowCorner::kLowerInner)
            cls += 4;
        else if (f & SCarShadowCorner::kUpper)
            cls += 8;
        m_aiCornerByClass[cls] = k;
    }
    NOX::NOX_SAFE_DELETE_A(m_avProjected);
    m_avProjected = NOX::NoxNewA<GVector3>(n, __FILE__, __LINE__, __func__, 32);
    m_uiNumProjected = m_avProjected ? n : 0;
    // The entries start at the origin because FinalizeUpdate may read corners that no projection
    // has filled yet.
    for (unsigned int i = 0; i < m_uiNumProjected; ++i) m_avProjected[i] = GVector3(0.0f, 0.0f, 0.0f);
    if (positions->HasN())
        for (unsigned int i = 0; i < n; ++i) positions->SetN(i, 0.0f, 1.0f, 0.0f);
    if (positions->HasC())
        for (unsigned int i = 0; i < n; ++i) positions->SetC(i, 1.0f, 1.0f, 1.0f, 1.0f);
    positions->UnlockData();
    ReadTriangles();
    m_bEnabled = m_avProjected != nullptr;
    return m_bEnabled;
}

// Records which vertex slots form each triangle, so that OutlineFan can deal the slots out again.
// Any refusal leaves the count at 0, and OutlineFan then declines and the hull's own triangles are
// drawn.
void NOX_CarShadow::ReadTriangles() {
    m_iNumTriangles = 0;
    const NOX::CObject3d::MeshArray* meshes = m_apoModels[0] ? m_apoModels[0]->GetMeshArray() : nullptr;
    if (!meshes || meshes->size() == 0 || !(*meshes)[0]) return;
    const NOX::CMesh& mesh = *(*meshes)[0];
    if (mesh.GetPrimitiveType() != NOX::eMESHPRIMITIVE_TRIANGLELIST) return;
    const NOX::IIndexBuffer* indices = mesh.GetIndexBuffer();
    // Without an index buffer the vertices are taken three by three in their own order.
    const unsigned int triangles = (indices ? mesh.GetNumIndices() : mesh.GetNumVertices()) / 3;
    if (triangles > static_cast<unsigned int>(kMaxTriangles)) return;
    bool used[kMappedVertices] = {};
    // Read into a local table first, so that a mesh refused halfway leaves no partial triangles in
    // the member.
    uint8_t read[kMaxTriangles][3] = {};
    bool separate = true;
    if (indices) indices->LockData(NOX::LOCKMODE_READONLY);
    for (unsigned int t = 0; separate && t < triangles; ++t) {
        for (int c = 0; separate && c < 3; ++c) {
            unsigned int slot = 3 * t + static_cast<unsigned int>(c);
            if (indices) {
                const unsigned int at = slot;
                slot = kMappedVertices;  // stays out of range when the index cannot be read
                indices->GetIndex(at, &slot);
            }
            // Each slot may belong to one triangle only: giving a shared slot a new corner for one
            // triangle would drag the other along.
            separate = slot < static_cast<unsigned int>(kMappedVertices) && !used[slot];
            if (!separate) break;
            used[slot] = true;
            read[t][c] = static_cast<uint8_t>(slot);
        }
    }
    if (indices) indices->UnlockData();
    if (!separate) return;
    std::copy(&read[0][0], &read[0][0] + 3 * kMaxTriangles, &m_aaucTriangles[0][0]);
    m_iNumTriangles = static_cast<int>(triangles);
}

bool NOX_CarShadow::IsMenuCar() const {
    const CQW_GraphicsComponent* graphics = m_poPhysics ? m_poPhysics->GetGraphicsComponent() : nullptr;
    return graphics && graphics->IsMenuCar();
}

// Takes sums, not means, of the contact normals and points; count must be above zero and
// m_poPhysics set. The result is kept as the previous normal for the next call's blend.
void NOX_CarShadow::PlaneFromContacts(int count, const GVector3& normals, const GVector3& points) {
    const float v = m_poPhysics->GetSpeed();
    GVector3 n(0.0f, 1.0f, 0.0f);
    if (v < kLevelSpeed) {
        // The weight of the new normals grows evenly with speed, from SMORZER_MIN_VALUE at 2 to 1
        // at 60; at 31 it is halfway between. A slow car's plane therefore turns gradually.
        const float k = v <= kSlowSpeed
                            ? SMORZER_MIN_VALUE
                            : SMORZER_MIN_VALUE + (v - kSlowSpeed) * (1.0f - SMORZER_MIN_VALUE) / (kLevelSpeed - kSlowSpeed);
        // The previous normal is a unit vector and normals a sum, so it is scaled by count to be
        // weighed on equal terms.
        n = m_vPrevNormal * ((1.0f - k) * static_cast<float>(count)) + normals * k;
    }
    if (n.Dot(n) < kTiny) return;  // no direction: the plane stays
    n = Normalised(n);
    m_vPlaneNormal = n;
    m_vPrevNormal = n;
    // Puts the plane through the mean contact point, with n.x + d = 0 on it: four contacts whose
    // heights add up to 8 under an upright normal give d = -2, ground at height 2.
    m_fPlaneDistance = -(n.Dot(points) / static_cast<float>(count));
}

// Tries the sources of the ground plane in order: the menu's floor, the wheel contacts, then a ray
// along the light. A frozen car keeps its plane but is still projected unless skipProjection is
// set.
void NOX_CarShadow::ProjectShadowOnPlane(float intensity, bool fourCorners, bool, bool levelGround,
                                         bool skipProjection) {
    if (!m_poPhysics) return;
    CQW_PhysicsComponent& car = *m_poPhysics;
    const float u = levelGround ? 1.0f : car.m_aAxis[1].y;
    // The shadow fades as the car tips over and is gone once its up axis is level or points down.
    // An upright car at intensity 0.5 gives 127.5, cut to 127; intensity up to 1 keeps the value
    // within a byte.
    const int alpha = u > 0.0f ? static_cast<int>(255.0f * u * intensity) : 0;

    if (!car.CheckFlags(CVehicle::eFlag_Frozen)) {
        if (IsMenuCar()) {
            // Set directly first, so that the floor at height 0 holds even if the blend below
            // finds no direction and returns early.
            m_vPlaneNormal = GVector3(0.0f, 1.0f, 0.0f);
            m_fPlaneDistance = 0.0f;
            PlaneFromContacts(1, GVector3(0.0f, 1.0f, 0.0f), GVector3(0.0f, 0.0f, 0.0f));
        } else {
            int count = 0;
            GVector3 normals(0.0f, 0.0f, 0.0f);
            GVector3 points(0.0f, 0.0f, 0.0f);
            bool threePoint = false;
            GVector3 t;
            GVector3 p[4];
            int collected = 0;
            if (car.GetSpeed() < kThreePointSpeed) {
                // Three contacts are enough for a plane: wheel 2 is asked only when exactly one of
                // the other three is off the ground, so at most three of p's entries are filled.
                for (int w : {0, 1, 3}) {
                    if (car.GetWheel(w).m_oColliInfo.IsHit()) p[collected++] = car.GetWheel(w).m_oColliInfo.m_vHitPoint;
                }
                if (collected == 2 && car.GetWheel(2).m_oColliInfo.IsHit())
                    p[collected++] = car.GetWheel(2).m_oColliInfo.m_vHitPoint;
                if (collected == 3) {
                    GVector3 m = (p[0] - p[1]).Cross(p[2] - p[1]);
                    const float length = m.Length();
                    // Contacts almost in one line give a cross product near zero and no usable
                    // normal; the wheels' own hit normals then all count.
                    if (length > 1e-4f) {
                        t = m * (1.0f / length);
                        // The order of the points decides which way the cross product faces, so it
                        // is turned to point up.
                        if (t.y < 0.0f) t = -t;
                        threePoint = true;
                    }
                }
            }
            for (int w = 0; w < CVehicle::kNumWheels; ++w) {
                const CQW_ColliInfo& ci = car.GetWheel(w).m_oColliInfo;
                // With a three-point plane, a contact whose surface leans too far from it is left
                // out, so that one odd surface under a wheel does not tilt the whole shadow.
                if (!ci.IsHit() || (threePoint && ci.m_vHitNormal.Dot(t) <= g_fRefThesh)) continue;
                ++count;
                normals += ci.m_vHitNormal;
                points += ci.m_vHitPoint;
            }
            if (threePoint && count == 0) {
                // The three contacts' own plane, through their mean.
                count = 1;
                normals = t;
                points = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
            }
            if (count > 0) {
                PlaneFromContacts(count, normals, points);
            } else {
                CQW_ColliInfo info;
                info.m_vStart = car.GetCM();
                // With no wheel on the ground, the plane is sought where the light through the
                // centre of mass lands.
                info.m_vEnd = info.m_vStart + m_vLightDir * kRayLength;
                info.m_ucHit = 0;
                info.m_pAdjInfo = nullptr;
                // A ray that meets nothing leaves the plane as it was, as does an upturned
                // car over level ground, whose up and hit normal cancel.
                if (DetectVertexProjCollision(&info, 0.0f)) {
                    // The sum lies halfway between the car's up and the ground's normal, so an
                    // airborne car's shadow follows both. This plane is not smoothed and leaves
                    // m_vPrevNormal as it was.
                    GVector3 n = levelGround ? GVector3(0.0f, 1.0f, 0.0f) : car.m_aAxis[1] + info.m_vHitNormal;
                    if (n.Dot(n) >= kTiny) {
                        n = Normalised(n);
                        m_vPlaneNormal = n;
                        m_fPlaneDistance = -n.Dot(info.m_vHitPoint);
                    }
                }
            }
        }
    }
    if (!skipProjection) ProjectShadowOnPlane(static_cast<unsigned char>(alpha & 0xFF), fourCorners);
}

GVector3 NOX_CarShadow::CornerInWorld(const SCarShadowCorner& corner) const {
    const CQW_PhysicsComponent& car = *m_poPhysics;
    const GVector3& p = corner.vPos;
    // Corners are in the model's frame while the car's position is its centre of mass, so the
    // centre's offset comes off first: a corner 0.2 high with an offset of 0.5 lies 0.3 below the
    // centre along the car's up axis.
    return car.GetCM() + car.m_aAxis[0] * p.x + car.m_aAxis[1] * (p.y - car.m_vCGOffset.y) +
           car.m_aAxis[2] * (p.z - car.m_vCGOffset.z);
}

// The caller must have set m_fNormalDotLight for the current plane, and not to zero.
void NOX_CarShadow::ProjectCorner(int k, unsigned char alpha) {
    const GVector3 p = CornerInWorld(m_aoCorners[k]);
    // Solves n.(p + L * t) + d = 0 for t. A corner 1 above the plane y = 0 with light (0.28,
    // -0.96, 0) gets t = 1 / 0.96 = 1.04 and lands 0.29 to the side. A corner below the plane gets
    // a negative t and is drawn back up to it.
    const float t = -(m_vPlaneNormal.Dot(p) + m_fPlaneDistance) / m_fNormalDotLight;
    m_avProjected[k] = p + m_vLightDir * t;
    m_aoCorners[k].aucColor[3] = alpha;
}

void NOX_CarShadow::ProjectShadowOnPlane(unsigned char alpha, bool fourCorners) {
    if (!m_bEnabled || !m_poPhysics) return;
    const float nl = m_vPlaneNormal.Dot(m_vLightDir);
    // A light along the plane casts no shadow on it: the last projection stays.
    if (std::fabs(nl) < kTiny) return;
    m_fNormalDotLight = nl;
    m_iLastAlpha = alpha;
    // Tells FinalizeUpdate which corners are fresh.
    m_bAllCornersProjected = !fourCorners;
    if (!fourCorners) {
        for (int k = 0; k < kCorners; ++k) ProjectCorner(k, alpha);
        return;
    }
    // Corners not projected this time keep their old place, so their alpha is cleared before the
    // lower outer four get theirs.
    for (SCarShadowCorner& corner : m_aoCorners) corner.aucColor[3] = 0;
    for (int cls = 0; cls < 4; ++cls)
        if (m_aiCornerByClass[cls] != kNoCorner) ProjectCorner(m_aiCornerByClass[cls], alpha);
}

// Casts the segment in info against the track and leaves the hit in info. Returns false without
// casting when a manager is missing or no box corner gives a starting place on the map.
bool NOX_CarShadow::DetectVertexProjCollision(CQW_ColliInfo* info, float extension) {
    CAbsRace* race = m_poPhysics ? m_poPhysics->GetRace() : nullptr;
    CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    CQW_ObstacleManager* obstacles = vm ? vm->GetObstacleManager() : nullptr;
    CQW_CollisionManager* collision = obstacles ? obstacles->GetCollisionManager() : nullptr;
    if (!info || !collision) return false;
    const unsigned int track = obstacles->GetTrackHandle();
    const GVector3 start = info->m_vStart;
    const GVector3 end = info->m_vEnd;
    // A place on the track's map to start from: a box corner from which the centre of
    // mass is reached without crossing a border.
    CQW_AdjColliInfo record;
    bool placed = false;
    for (int i = 0; i < CQW_PhysicsComponent::kNumCorners && !placed; ++i) {
        record.Clone(m_poPhysics->GetBBoxAdjColliInfo()[i]);
        const GVector3 corner = m_poPhysics->GetBBoxStart()[i];
        // A corner that coincides with the start is already the right place and needs no probe.
        if ((corner - start).Dot(corner - start) < kTiny) {
            placed = true;
            break;
        }
        CQW_ColliInfo probe;
        probe.m_vStart = corner;
        probe.m_vEnd = start;
        probe.m_pAdjInfo = &record;
        const int hit = collision->SegmentDetectAllCollisions(track, &probe, extension, 0.0f, GVector3::ZERO, nullptr,
                                                              false);
        // Only a border between corner and start rules the corner out; other hits do not.
        placed = !(hit && record.IsBorderCollision());
        // The probe worked with this record, so the corner's own state is cloned again for the
        // real ray.
        if (placed) record.Clone(m_poPhysics->GetBBoxAdjColliInfo()[i]);
    }
    if (!placed) return false;
    record.m_pMoveCallback = &CQW_AdjMapFollower::MoveCallback;
    info->m_vStart = start;
    info->m_vEnd = end;
    info->m_pAdjInfo = &record;
    const int hit = collision->SegmentDetectAllCollisions(track, info, extension, 0.0f, GVector3::ZERO, nullptr, false);
    // The record is local to this call, so info must not keep pointing at it.
    info->m_pAdjInfo = nullptr;
    return hit != 0 && info->IsHit();
}

// Covers the shown corners' convex outline with a fan built from the hull's own triangle slots.
// Nothing is written to out until every check has passed, so on false the caller's mapping stands.
bool NOX_CarShadow::OutlineFan(const int* shown, int count, bool whenOverlapping,
                               uint32_t (&out)[kMappedVertices]) const {
    if (m_iNumTriangles < 2 || !m_avProjected || count < 3 || count > kCorners) return false;
    // The corners as the sun sees them: on axes u, v across the light, u x v pointing at
    // the sun, so that counter-clockwise in (u, v) is counter-clockwise seen from above,
    // the winding of the hull's own faces. The ground plane maps onto this one without
    // folding, so triangles overlap on one exactly when they do on the other.
    const GVector3 w = Normalised(-m_vLightDir);
    const GVector3 across = std::fabs(w.x) < 0.9f ? GVector3(1.0f, 0.0f, 0.0f) : GVector3(0.0f, 0.0f, 1.0f);
    // Taking away the part of across that lies along w leaves a vector at right angles to the
    // light; the test above keeps across from being nearly parallel to w, where little would
    // remain.
    const GVector3 u = Normalised(across - w * across.Dot(w));
    const GVector3 v = w.Cross(u);
    SFlat flat[kCorners] = {};
    float lowU = FLT_MAX, highU = -FLT_MAX, lowV = FLT_MAX, highV = -FLT_MAX;
    for (int i = 0; i < count; ++i) {
        const int k = shown[i];
        const GVector3 d = m_avProjected[k] - m_avProjected[shown[0]];  // near zero: keeps the precision
        flat[k] = SFlat{u.Dot(d), v.Dot(d)};
        if (!std::isfinite(flat[k].u) || !std::isfinite(flat[k].v)) return false;
        lowU = std::fmin(lowU, flat[k].u);
        highU = std::fmax(highU, flat[k].u);
        lowV = std::fmin(lowV, flat[k].v);
        highV = std::fmax(highV, flat[k].v);
    }
    const float size = std::fmax(highU - lowU, highV - lowV);
    // All corners on one spot have no outline.
    if (!(size > 0.0f)) return false;
    // Areas and sides below this (a hundred-thousandth of the shadow's size squared) are
    // rounding: triangles that only share an edge or a corner do not overlap.
    const float eps = 1e-5f * size * size;

    // Translucent triangles that cover the same ground would blend there twice and leave a darker
    // patch; without such an overlap the hull's own triangles are kept.
    if (whenOverlapping) {
        // (Every corner is shown here.)
        bool overlap = false;
        for (int a = 0; a < m_iNumTriangles && !overlap; ++a) {
            SFlat ta[3];
            for (int c = 0; c < 3; ++c) ta[c] = flat[m_auiVertexMap[m_aaucTriangles[a][c]]];
            if (std::fabs(Orient(ta[0], ta[1], ta[2])) <= eps) continue;  // covers nothing
            for (int b = a + 1; b < m_iNumTriangles && !overlap; ++b) {
                SFlat tb[3];
                for (int c = 0; c < 3; ++c) tb[c] = flat[m_auiVertexMap[m_aaucTriangles[b][c]]];
                if (std::fabs(Orient(tb[0], tb[1], tb[2])) <= eps) continue;
                // Two triangles in a plane are apart exactly when an edge line of one of them
                // separates them, so both have to be asked.
                overlap = !SeparatedByAnEdgeOf(ta, tb, eps) && !SeparatedByAnEdgeOf(tb, ta, eps);
            }
        }
        if (!overlap) return false;
    }

    // The convex outline, counter-clockwise (the monotone chain; corners on an edge of it
    // are left out, so it has at most twelve corners and its fan at most ten triangles).
    // The shown corners by u, then v (at most twelve: an insertion sort).
    int order[kCorners];
    for (int i = 0; i < count; ++i) {
        const int k = shown[i];
        int j = i;
        for (; j > 0; --j) {
            const SFlat& before = flat[order[j - 1]];
            if (before.u < flat[k].u || (before.u == flat[k].u && before.v <= flat[k].v)) break;
            order[j] = order[j - 1];
        }
        order[j] = k;
    }
    int outline[2 * kCorners];
    int m = 0;
    // First pass, along the lower side: a corner is dropped when the step to the next one does not
    // turn left by more than eps.
    for (int i = 0; i < count; ++i) {
        while (m >= 2 && Orient(flat[outline[m - 2]], flat[outline[m - 1]], flat[order[i]]) <= eps) --m;
        outline[m++] = order[i];
    }
    // Second pass, back along the upper side. The lower limit protects the finished first chain:
    // if that has 3 corners, dropping starts only from 4 entries on.
    for (int i = count - 2, lower = m + 1; i >= 0; --i) {
        while (m >= lower && Orient(flat[outline[m - 2]], flat[outline[m - 1]], flat[order[i]]) <= eps) --m;
        outline[m++] = order[i];
    }
    --m;  // the last is the first again
    // An outline of m corners needs m - 2 triangles, so six corners need four; fewer than three
    // corners enclose nothing.
    if (m < 3 || m - 2 > m_iNumTriangles) return false;
    for (int t = 0; t < m_iNumTriangles; ++t) {
        const bool drawn = t < m - 2;
        // Triangle t joins outline corners 0, t + 1 and t + 2; the triangles left over put all
        // three vertices on corner 0 and so cover no area.
        const int corners[3] = {outline[0], drawn ? outline[t + 1] : outline[0], drawn ? outline[t + 2] : outline[0]};
        for (int c = 0; c < 3; ++c) out[m_aaucTriangles[t][c]] = static_cast<uint32_t>(corners[c]);
    }
    return true;
}

// Call after the projection: it writes the projected corners and their colours into the current
// model's vertices.
void NOX_CarShadow::FinalizeUpdate(const GVector3&) {
    NOX::CModel3d* model = m_apoModels[m_uiCurrentModel];
    if (!m_bEnabled || !model || !m_poPhysics) return;
    NOX::IVertexBuffer* positions = FindBuffer(model, false, true);
    NOX::IVertexBuffer* colours = FindBuffer(model, true, true);
    if (!positions) return;
    positions->LockData(NOX::LOCKMODE_READWRITE);
    // Positions and colours may sit in one buffer, which must then be locked and unlocked just
    // once.
    if (colours && colours != positions) colours->LockData(NOX::LOCKMODE_READWRITE);
    // Each vertex shows its own corner, or the outline's corner its slot has in the fan.
    uint32_t corner[kMappedVertices];
    std::copy(m_auiVertexMap, m_auiVertexMap + kMappedVertices, corner);
    int shown[kCorners];
    int count = 0;
    if (m_bAllCornersProjected) {
        for (int k = 0; k < kCorners; ++k) shown[count++] = k;
        m_bDrewOutline = OutlineFan(shown, count, true, corner);
    } else {
        // A four-corner frame moved only the lower outer corners; the other eight lie
        // where an earlier frame put them (or at the world's origin), and a triangle
        // reaching them would fade out across the ground towards there. Their outline,
        // the footprint, is the shadow.
        for (int cls = 0; cls < 4; ++cls)
            if (m_aiCornerByClass[cls] != kNoCorner) shown[count++] = m_aiCornerByClass[cls];
        m_bDrewOutline = OutlineFan(shown, count, false, corner);
    }
    // Only the hull's vertices have a corner.
    unsigned int n = positions->GetNumElements();
    if (n > static_cast<unsigned int>(kMappedVertices)) n = kMappedVertices;
    for (unsigned int i = 0; i < n; ++i) {
        const uint32_t k = corner[i];
        // The corner index selects both position and colour, so a vertex moved by the fan also
        // takes its new corner's alpha.
        const GVector3& p = m_avProjected[k];
        positions->SetXYZ(i, p.x, p.y, p.z);
        if (colours) {
            const uint8_t* c = m_aoCorners[k].aucColor;
            colours->SetC(i, c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
        }
    }
    if (colours && colours != positions) colours->UnlockData();
    positions->UnlockData();
    const NOX::CBoundingSphere& sphere = model->GetLocalBoundingSphere();
    // The vertices are world positions, so the sphere's centre has to travel with the car; left
    // behind, it would no longer surround the shadow. The radius is kept.
    model->SetLocalBoundingSphere(NOX::CBoundingSphere(m_poPhysics->GetCM(), sphere.GetRadius()));
}

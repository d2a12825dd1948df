// The car body against the track: the eight corners swept from where they last stood on
// the track to where the step put them, the ground edges of the box swept past protruding
// border corners, the push-out, and each contact's impulse, report and friction.
#include <cmath>

#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"

using NOX::GVector3;

namespace {

// The corners whose kept start a lost corner may borrow, nearest first.
const int kRecoveryCandidates[CQW_PhysicsComponent::kNumCorners][4] = {
    {5, 1, 7, 3}, {4, 0, 6, 2}, {7, 3, 5, 1}, {6, 2, 4, 0}, {1, 5, 3, 7}, {0, 4, 2, 6}, {3, 7, 1, 5}, {2, 6, 0, 4},
};

constexpr float kLostStart2 = 16.0f;
constexpr float kEdgeLift = 10.0f;
constexpr float kMaxEdgeDepth = 0.7f;

}  // namespace

void CQW_ObstacleManager::AddContact(CQW_PhysicsComponent* car, int kind, const GVector3& point,
                                     const GVector3& normal, const GVector3& arm, int material, int corner,
                                     float depth) {
    const int n = car->GetNumColliData();
    // At most 8 + 8 + 4 contacts a step; the list holds them all, and never more.
    if (n >= CQW_PhysicsComponent::kMaxColliData) return;
    CQW_ColliData& c = car->GetColliData()[n];
    c.iKind = kind;
    c.vPoint = point;
    c.vNormal = normal;
    c.fDepth = depth;
    c.vVelocity = car->GetRelativeVelocity(arm);
    c.vArm = arm;
    const STerrain* terrain = TerrainOfMaterial(material);
    c.iTerrain = terrain ? terrain->iTerrainType : 0;
    c.ucApplied = 0;
    c.iCorner = corner;
    car->SetNumColliData(n + 1);
}

void CQW_ObstacleManager::RecoveryBBoxStart(int corner, const GVector3* corners, GVector3* starts,
                                            CQW_AdjColliInfo* records) {
    if ((corners[corner] - starts[corner]).Length2() <= kLostStart2) return;
    for (int candidate : kRecoveryCandidates[corner]) {
        if ((corners[candidate] - starts[candidate]).Length2() > kLostStart2) continue;
        starts[corner] = starts[candidate];
        records[corner].Clone(records[candidate]);
        return;
    }
}

int CQW_ObstacleManager::CalcVehicleTrackCollision(CQW_PhysicsComponent* car, int vehicle, int& surfaces, int& walls,
                                                   GVector3& wallNormals, CQW_ColliInfo* queries, GVector3* starts,
                                                   CQW_AdjColliInfo* records, const GVector3* corners,
                                                   const GVector3* arms) {
    car->SetNumColliData(0);
    surfaces = 0;
    walls = 0;
    wallNormals = GVector3::ZERO;
    if (!IsAdjMap()) return 0;
    const GVector3& cm = car->GetCM();
    int result = 0;
    for (int i = 0; i < CQW_PhysicsComponent::kNumCorners; ++i) {
        RecoveryBBoxStart(i, corners, starts, records);
        CQW_ColliInfo& q = queries[i];
        CQW_AdjColliInfo& record = records[i];
        q.m_pAdjInfo = &record;
        q.m_vStart = starts[i];
        q.m_vEnd = corners[i];
        if (!m_pCollisionManager->SegmentDetectAllCollisions(m_uiTrackId, &q, 0.0f, 0.0f, GVector3::ZERO, nullptr,
                                                             false)) {
            q.m_ucHit = 0;
            starts[i] = CQW_MathUtil::MoveToTriCenter(corners[i], record.GetTriangleCentre(), 0.05f);
            continue;
        }
        const GVector3 contact = q.m_vHitPoint;
        if (record.IsBorderCollision()) {
            if (record.m_fDepth > 0.0f) {
                starts[i] = CQW_MathUtil::MoveToTriCenter(contact, record.GetTriangleCentre(), 0.05f);
                result |= 2;
                ++surfaces;
                AddContact(car, 1, contact, GVector3::UNIT_Y, arms[i], q.m_iTerrain, i, 0.0f);
                if (i <= 4) car->SetTrackHit(true);
            } else {
                starts[i] = CQW_MathUtil::MoveToTriCenter(GVector3(contact.x, corners[i].y, contact.z),
                                                          record.GetTriangleCentre(), 0.05f);
            }
            // The wall acts at the height of the centre of mass: it gives no roll.
            result |= 1;
            wallNormals += q.m_vHitNormal;
            ++walls;
            const GVector3 point(contact.x, cm.y, contact.z);
            AddContact(car, 2, point, q.m_vHitNormal, point - cm, q.m_iTerrain, i, 0.0f);
        } else {
            starts[i] = CQW_MathUtil::MoveToTriCenter(contact, record.GetTriangleCentre(), 0.05f);
            result |= 2;
            ++surfaces;
            AddContact(car, 1, contact, q.m_vHitNormal, arms[i], q.m_iTerrain, i, 0.0f);
            if (i <= 4) car->SetTrackHit(true);
        }
    }
    return result | EdgeTrackCollision(vehicle, walls, wallNormals);
}

bool CQW_ObstacleManager::BorderSegment(const GVector3& from, const GVector3& to, const CQW_AdjColliInfo& record,
                                        CQW_ColliInfo& query, CQW_AdjColliInfo& copy) {
    copy.Clone(record);
    query.m_pAdjInfo = &copy;
    query.m_vStart = from;
    query.m_vEnd = to;
    return m_pCollisionManager->SegmentDetectAllCollisions(m_uiTrackId, &query, 0.0f, 0.0f, GVector3::ZERO, nullptr,
                                                           false) != 0 &&
           copy.IsBorderCollision();
}

int CQW_ObstacleManager::EdgeTrackCollision(int vehicle, int& walls, GVector3& wallNormals) {
    CQW_PhysicsComponent* car = GetPhysics(vehicle);
    if (!car || !IsAdjMap()) return 0;
    const GVector3* starts = car->GetBBoxStart();
    const CQW_AdjColliInfo* records = car->GetBBoxAdjColliInfo();
    const GVector3* corners = car->GetBBoxPointWorld();
    const GVector3 cm = car->GetCM();
    const GVector3 lift(0.0f, kEdgeLift, 0.0f);
    int result = 0;
    // One query record serves the whole edge: a test without a hit leaves its contact
    // point as the previous one left it.
    CQW_ColliInfo q;
    CQW_AdjColliInfo copy;
    for (int e = 0; e < 4; ++e) {
        const int a = car->m_aiBBoxRing[e];
        const int b = car->m_aiBBoxRing[(e + 1) & 3];
        if (!BorderSegment(starts[a] + lift, starts[b] + lift, records[a], q, copy)) continue;
        GVector3 n(corners[b].z - corners[a].z, 0.0f, -(corners[b].x - corners[a].x));
        const float length = n.Length();
        if (length > 0.0f) n *= 1.0f / length;
        const GVector3 c1 = q.m_vHitPoint;

        bool crossing = BorderSegment(starts[b] + lift, corners[a] + lift, records[b], q, copy);
        for (int k = 1; k <= 3 && !crossing; ++k) {
            crossing =
                BorderSegment(starts[b] + lift, corners[a] - n * (0.3f * static_cast<float>(k)) + lift, records[b], q,
                              copy);
        }
        if (!crossing) continue;
        // A border between the corner's start and the centre of mass: the edge does not
        // reach past it.
        if (BorderSegment(starts[a], cm, records[a], q, copy)) continue;
        const GVector3 c2 = q.m_vHitPoint;
        const GVector3 m = (c1 + c2) * 0.5f;
        const GVector3 from(cm.x, cm.y + kEdgeLift, cm.z);
        const GVector3 to(cm.x + 2.0f * (m.x - cm.x), cm.y + kEdgeLift, cm.z + 2.0f * (m.z - cm.z));
        // The probe out of the centre of mass starts on the triangle the walk to it just
        // reached. The corner's own triangle seldom holds the centre of mass, and a walk
        // that does not start in its triangle starts from the triangle's centroid: the
        // probe then ran along another line and met the wall elsewhere (or not at all), so
        // whether an edge made a contact depended on how the road was cut into triangles.
        CQW_AdjColliInfo underCM;
        underCM.Clone(copy);
        if (!BorderSegment(from, to, underCM, q, copy)) continue;
        const GVector3 c3 = q.m_vHitPoint;
        const float d = (c3 - starts[a]).Dot(n);
        if (!(d > 0.0f)) continue;
        const GVector3 point(c3.x, cm.y, c3.z);
        AddContact(car, 3, point, n, point - cm, q.m_iTerrain, car->m_aiBBoxSide[e], d < kMaxEdgeDepth ? d : kMaxEdgeDepth);
        wallNormals += n;
        ++walls;
        result = 1;
    }
    return result;
}

namespace {

// A candidate push clears a crossing when it moves the body out along the crossing's
// normal by its depth, rounding aside.
bool Clears(const GVector3& push, const CQW_ObstacleManager::SWallCrossing& c) {
    return push.Dot(c.normal) >= c.depth - 1.0e-5f * (1.0f + c.depth);
}

// The shortest push that clears every crossing of the set, when there is one. The
// normals lie in the ground plane, so the shortest push is either one crossing's own
// push (depth along its normal) or the point that meets two crossings exactly; two
// normals within about half a degree of one line are left to the single pushes.
bool ShortestClearingPush(const CQW_ObstacleManager::SWallCrossing* crossings, const int* set, int count,
                          GVector3& push) {
    bool found = false;
    float best = 0.0f;
    auto consider = [&](const GVector3& candidate) {
        const float length2 = candidate.Length2();
        if (found && length2 >= best) return;
        for (int k = 0; k < count; ++k) {
            if (!Clears(candidate, crossings[set[k]])) return;
        }
        found = true;
        best = length2;
        push = candidate;
    };
    for (int i = 0; i < count; ++i) consider(crossings[set[i]].normal * crossings[set[i]].depth);
    for (int i = 0; i < count; ++i) {
        const CQW_ObstacleManager::SWallCrossing& a = crossings[set[i]];
        for (int j = i + 1; j < count; ++j) {
            const CQW_ObstacleManager::SWallCrossing& b = crossings[set[j]];
            const float c = a.normal.Dot(b.normal);
            const float det = 1.0f - c * c;
            if (det < 1.0e-4f) continue;
            const float ka = (a.depth - c * b.depth) / det;
            const float kb = (b.depth - c * a.depth) / det;
            consider(a.normal * ka + b.normal * kb);
        }
    }
    return found;
}

}  // namespace

GVector3 CQW_ObstacleManager::MergePushes(const SWallCrossing* crossings, int count) {
    // The crossings to clear, deepest first (a corner already on the track's side of its
    // wall asks for nothing).
    int order[kMaxWallCrossings];
    int n = 0;
    for (int i = 0; i < count && n < kMaxWallCrossings; ++i) {
        if (!(crossings[i].depth > 0.0f)) continue;
        int k = n++;
        while (k > 0 && crossings[order[k - 1]].depth < crossings[i].depth) {
            order[k] = order[k - 1];
            --k;
        }
        order[k] = i;
    }
    GVector3 push = GVector3::ZERO;
    if (n == 0 || ShortestClearingPush(crossings, order, n, push)) return push;
    // No push clears them all (walls on opposite sides of a body wider than the gap):
    // the deeper crossings win, and a shallower one is cleared only where that keeps
    // every deeper one cleared.
    int kept[kMaxWallCrossings];
    int numKept = 0;
    for (int i = 0; i < n; ++i) {
        kept[numKept] = order[i];
        GVector3 candidate;
        if (!ShortestClearingPush(crossings, kept, numKept + 1, candidate)) continue;
        ++numKept;
        push = candidate;
    }
    return push;
}

void CQW_ObstacleManager::PushOut(CQW_PhysicsComponent* car, int walls) {
    SWallCrossing crossings[kMaxWallCrossings];
    int count = 0;
    const CQW_AdjColliInfo* records = car->GetBBoxAdjColliInfo();
    const CQW_ColliInfo* queries = car->GetCollisionInfo();
    const GVector3* corners = car->GetBBoxPointWorld();
    int used = 0;
    for (int i = 0; i < CQW_PhysicsComponent::kNumCorners && used < walls; ++i) {
        if (!records[i].IsBorderCollision()) continue;
        ++used;
        const GVector3& normal = queries[i].m_vHitNormal;
        crossings[count++] = SWallCrossing{normal, (queries[i].m_vHitPoint - corners[i]).Dot(normal)};
    }
    const CQW_ColliData* contacts = car->GetColliData();
    for (int c = 0; c < car->GetNumColliData() && count < kMaxWallCrossings; ++c) {
        if (contacts[c].iKind == 3) crossings[count++] = SWallCrossing{contacts[c].vNormal, contacts[c].fDepth};
    }
    car->Move(MergePushes(crossings, count));
}

void CQW_ObstacleManager::TrackCollision(CQW_PhysicsComponent* car, int vehicle) {
    int surfaces = 0;
    int walls = 0;
    GVector3 wallNormals = GVector3::ZERO;
    const int hit = CalcVehicleTrackCollision(car, vehicle, surfaces, walls, wallNormals, car->GetCollisionInfo(),
                                              car->GetBBoxStart(), car->GetBBoxAdjColliInfo(),
                                              car->GetBBoxPointWorld(), car->GetBBoxArmWorld());
    if (hit && walls > 0) PushOut(car, walls);
    if (hit && surfaces > 0) {
        float lift = 0.0f;
        const CQW_AdjColliInfo* records = car->GetBBoxAdjColliInfo();
        for (int i = 0; i < CQW_PhysicsComponent::kNumCorners; ++i) {
            if (records[i].m_fDepth > lift) lift = records[i].m_fDepth;
        }
        car->Move(GVector3(0.0f, lift, 0.0f));
    }
}

void CQW_ObstacleManager::ApplyTrackContacts(CQW_PhysicsComponent* car, float time) {
    CQW_ColliData* contacts = car->GetColliData();
    const int count = car->GetNumColliData();
    CQW_PlayComponent* play = car->GetPlayComponent();
    CQW_GraphicsComponent* graphics = car->GetGraphicsComponent();
    for (int c = 0; c < count; ++c) {
        CQW_ColliData& contact = contacts[c];
        // Every contact takes its share: the step's contacts act together.
        const float j = car->GetCollisionImpulseLength(contact.vArm, contact.vNormal) / static_cast<float>(count);
        if (j < 0.0f) {
            contact.ucApplied = 0;
            continue;
        }
        contact.ucApplied = 1;
        car->ApplyImpulse(contact.vNormal * j, contact.vArm);
        if (play) {
            play->SetSceneCollision(contact.vVelocity, contact.vNormal, static_cast<EQW_TerrainType>(contact.iTerrain),
                                    contact.vPoint, j);
        }
        // A grazing hit is reported stronger than its small impulse.
        float f = 1.0f;
        const float speed = car->GetSpeed();
        if (j < 250.0f && speed > 1.0f) {
            const float s = std::fabs(car->GetSpeedVector().Dot(contact.vNormal)) / speed;
            if (s < 0.3f) f = 20.0f * (1.0f - s / 0.3f) + s / 0.3f;
        }
        GVector3 p;
        int zone = -1;
        uint8_t zoneBits = 0;
        if (contact.iKind == 3) {
            p = car->PointToLocal(contact.vPoint);
            zoneBits = static_cast<uint8_t>(contact.iCorner & 0xFF);
        } else {
            const int corner = contact.iCorner;
            p = car->GetBBoxPoint()[corner];
            zone = corner == 2 || corner == 3 || corner == 6 || corner == 7 ? 9 : corner;
        }
        const int8_t side = p.x > 0.0f ? 1 : -1;
        if (play) play->SetCollisionState(CQW_PlayComponent::kCollisionScenery, f * j, zone, zoneBits, side);
        if (graphics) graphics->UpdateObjCollision(time, p, j);
    }
    for (int c = 0; c < count; ++c) {
        if (contacts[c].ucApplied) car->AddFriction(contacts[c].vVelocity, contacts[c].vArm, -2.0f, 0.7f);
    }
    car->SetOnGround(car->IsOnGround(0.1f) > 0);
}

/*
 * Sets up, restarts and steps the movable objects, using the order of the list as a work queue.
 * Initialize has to succeed before the track pass does anything, and Reset supplies the collision
 * manager and track which that pass uses. The physic counter links the passes: Update counts it
 * down, refreshes it or clears it, and a value below 1 ends the walk in Update and in the track
 * pass. The pair pass visits sleeping objects as well, since an awake one may run into them.
 */
#include "GameLib/Collision/CQW_MobObjMngr.h"

#include <cmath>

#include "Core/NoxNew.h"
#include "GameLib/Collision/CQW_MobObj.h"

namespace {

CQW_MobObj* Next(CQW_MobObj* o) { return static_cast<CQW_MobObj*>(o->GetNext()); }

}  // namespace

CQW_MobObjMngr::CQW_MobObjMngr()
    : m_bEnabled(false),
      m_poCollision(nullptr),
      m_uiTrack(0),
      m_fMargin(0.0f),
      m_fInnerSquaredDistance(0.0f),
      m_apObjects(nullptr),
      m_aiSleep(nullptr),
      m_iNumObjects(0) {}

CQW_MobObjMngr::~CQW_MobObjMngr() {
    m_bEnabled = false;
    FreeArrays();
}

// Frees the pointer array and the counters; the objects themselves stay in the list. The null
// array also makes SetEnabled refuse to switch on.
void CQW_MobObjMngr::FreeArrays() {
    NOX::NoxDeleteA(m_apObjects, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_aiSleep, NOX::gmem, __FILE__, __LINE__, __func__);
    m_apObjects = nullptr;
    m_aiSleep = nullptr;
    m_iNumObjects = 0;
}

bool CQW_MobObjMngr::Initialize() {
    const int count = GetCount();
    if (count <= 0) {
        m_bEnabled = false;
        return false;
    }
    FreeArrays();
    m_apObjects = NOX::NoxNewA<CQW_MobObj*>(count, __FILE__, __LINE__, __func__, alignof(CQW_MobObj*));
    m_aiSleep = NOX::NoxNewA<int>(count, __FILE__, __LINE__, __func__, alignof(int));
    m_iNumObjects = count;
    int i = 0;
    for (CQW_MobObj* o = static_cast<CQW_MobObj*>(GetFirstElement()); o && i < count; o = Next(o), ++i) {
        // The array keeps the list order of this moment. Later wake-ups reorder the list but not
        // the array.
        m_apObjects[i] = o;
        m_aiSleep[i] = 0;
        // The threshold is handed over squared: a mass of 5 gives 0.6 * 5 = 3 and passes 9.
        const float drag = 0.6f * o->GetRef().m_fMass;
        o->SetAngularDragThreshold(drag * drag);
        // Both values come from the same object, so they stay a matching pair.
        if (o->GetRadius() > m_fMargin) {
            m_fMargin = o->GetRadius();
            m_fInnerSquaredDistance = o->GetSquaredRadius();
        }
    }
    m_bEnabled = true;
    return true;
}

void CQW_MobObjMngr::Reset(CQW_CollisionManager* manager, unsigned int track) {
    m_poCollision = manager;
    m_uiTrack = track;
    CQW_AdjColliInfo* previous = nullptr;
    NOX::GVector3* previousPoint = nullptr;
    // The count bounds the walk: an object that finds no ground moves to the tail and
    // would be met again.
    const int count = GetCount();
    CQW_MobObj* o = static_cast<CQW_MobObj*>(GetFirstElement());
    for (int i = 0; o && i < count; ++i) {
        // Taken before the calls, since they may move o to the tail, from where Next(o) no longer
        // leads to the unvisited objects.
        CQW_MobObj* next = Next(o);
        o->InitRestart();
        // The two pointers are carried from object to object, so each call sees what the one
        // before left in them; the first sees null.
        o->InitMobObjAdjColliInfo(manager, track, &previous, &previousPoint);
        o->SetPhysicCounterForAllObj(1);
        o = next;
    }
}

void CQW_MobObjMngr::Update(float dt, float step, bool normal) {
    const int count = GetCount();
    CQW_MobObj* o = static_cast<CQW_MobObj*>(GetFirstElement());
    for (int i = 0; o && i < count; ++i) {
        CQW_MobObj* next = Next(o);
        // A sleeping object left ahead of an awake one would keep that one from being stepped.
        if (o->GetPhysicCounter() < 1) break;
        CIReference& body = o->GetRef();
        // Gravity and friction go in before TimeClick integrates the body, and the vertices follow
        // after it so that they match the new place.
        body.m_vForce.y -= 9.81f * body.m_fMass;
        o->AddFriction(step, normal ? 1.0f : 5.0f);
        body.TimeClick(dt);
        o->UpdateVertices();
        o->SetGraphicUpdate();
        const float clearance = o->GetLowestClearance();
        // An object more than 2 m up restarts its countdown and so can't fall asleep in mid-air,
        // during a rewind as well.
        if (clearance > 2.0f && clearance < CQW_MobObj::kNotMeasured) {
            o->SetPhysicCounter(CQW_MobObj::StepsIn(15.0f, 1.0f / step));
        } else if (normal) {
            // Three contacts and a speed under 0.1 m/s (0.1 * 0.1 = 0.01) put the object to sleep
            // at once. Otherwise it loses one count a step: a counter of 3 that nothing refreshes
            // reaches 0 after three normal steps.
            if (o->GetContactCount() >= 3 && body.m_vVelocity.Length2() < 0.01f) o->SetPhysicCounter(0);
            else o->SetPhysicCounter(o->GetPhysicCounter() - 1);
        }
        o = next;
    }
}

void CQW_MobObjMngr::CheckCollisionWithTrack() {
    if (!m_bEnabled) return;
    const int count = GetCount();
    CQW_MobObj* o = static_cast<CQW_MobObj*>(GetFirstElement());
    for (int i = 0; o && i < count; ++i) {
        CQW_MobObj* next = Next(o);
        if (o->GetPhysicCounter() < 1) break;
        o->CheckCollisionWithTrackAndApplyImpulse(m_poCollision, m_uiTrack);
        o = next;
    }
}

void CQW_MobObjMngr::CheckSelfCollision(float invStep, float k) {
    CQW_MobObj* head = static_cast<CQW_MobObj*>(GetFirstElement());
    if (!head) return;
    // One reach serves the whole pass, even when wake-ups change the head: a radius of 0.5 gives R
    // = 0.9.
    const float R = 1.8f * head->GetRadius();
    const float R2 = R * R;
    // A woken object moves to the head and the walk goes on from its new successor, so
    // a pass may meet a pair twice; the bound keeps a pass finite all the same.
    const long limit = static_cast<long>(GetCount()) * GetCount() * 4 + 16;
    long visits = 0;
    for (CQW_MobObj* a = head; a; a = Next(a)) {
        for (CQW_MobObj* b = Next(a); b; b = Next(b)) {
            // With 20 objects the bound is 20 * 20 * 4 + 16 = 1616 visits.
            if (++visits > limit) return;
            // Once a and then b have moved to the head, a stands right behind b, so the inner walk
            // can land on a itself.
            if (a == b) continue;
            if (a->GetPhysicCounter() == 0 && b->GetPhysicCounter() == 0) continue;
            CIReference& A = a->GetRef();
            CIReference& B = b->GetRef();
            const NOX::GVector3 D = B.m_vPosition - A.m_vPosition;
            // A cheap reject on the positive side; a D.x of -5 goes on and fails the squared
            // distance test instead.
            if (D.x > R || D.z > R) continue;
            const float d2 = D.Length2();
            if (d2 >= R2) continue;
            // Centres less than 1 mm apart give no direction for n, so one object is lifted by R,
            // which sets the pair about R apart.
            if (d2 < 0.000001f) {
                A.m_vPosition.y += R;
                a->WakeUp(invStep);
                continue;
            }
            const float d = std::sqrt(d2);
            const NOX::GVector3 mid = (A.m_vPosition + B.m_vPosition) * 0.5f;
            const NOX::GVector3 rA = mid - A.m_vPosition;
            const NOX::GVector3 rB = mid - B.m_vPosition;
            const NOX::GVector3 n = D * (1.0f / d);
            // n points from A to B and both arms end at the midpoint. J is worked out before
            // either motion changes, then applied to A and reversed to B.
            const NOX::GVector3 J = A.GetCollisionImpulse(rA, rB, n, B, k);
            A.ApplyImpulse(J, rA);
            B.ApplyImpulse(-J, rB);
            a->WakeUp(invStep);
            b->WakeUp(invStep);
            // Each object takes 15% of the overlap: R = 0.9 and d = 0.5 overlap by 0.4, so each
            // moves 0.06 and the distance becomes 0.62. The rest is left to later passes.
            const NOX::GVector3 shift = n * (0.3f * 0.5f * (R - d));
            A.m_vPosition -= shift;
            B.m_vPosition += shift;
        }
    }
}

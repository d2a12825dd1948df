// The race's movable track objects, in a list whose head holds the awake ones: Update
// steps only those, and the track and object passes stop at the first sleeping one.
// The list owns the objects.
#pragma once
#include "GenericLib/CQW_BiList.h"

class CQW_CollisionManager;
class CQW_MobObj;

class CQW_MobObjMngr : public CQW_BiList {
public:
    CQW_MobObjMngr();
    ~CQW_MobObjMngr() override;

    // The object array and sleep counters, the margin and each object's angular drag
    // threshold; false (and disabled) without objects.
    bool Initialize();
    // Every object back at rest and on the track.
    void Reset(CQW_CollisionManager* manager, unsigned int track);
    // One step of every awake object: gravity, friction, integration, vertices, and the
    // sleep decision (left alone during a rewind, normal false). step is dt in a normal
    // step and the frame time during a rewind.
    virtual void Update(float dt, float step, bool normal);
    // The track pass of every awake object.
    void CheckCollisionWithTrack();
    // Awake objects against the others: pairs within 1.8 times the head object's radius
    // are pushed apart and woken.
    void CheckSelfCollision(float invStep, float k);

    bool IsEnabled() const { return m_bEnabled; }
    // The race may switch the objects off (an enabled manager needs its arrays).
    void SetEnabled(bool on) { m_bEnabled = on && m_apObjects != nullptr; }
    CQW_MobObj** GetMobObjArray() const { return m_apObjects; }
    int* GetSleepCounters() const { return m_aiSleep; }
    int GetNumObjects() const { return m_iNumObjects; }
    float GetMargin() const { return m_fMargin; }
    float GetInnerSquaredDistance() const { return m_fInnerSquaredDistance; }
    CQW_CollisionManager* GetCollisionManager() const { return m_poCollision; }
    unsigned int GetTrack() const { return m_uiTrack; }

private:
    void FreeArrays();

    bool m_bEnabled;
    CQW_CollisionManager* m_poCollision;  // not owned
    unsigned int m_uiTrack;
    float m_fMargin;
    float m_fInnerSquaredDistance;
    CQW_MobObj** m_apObjects;
    int* m_aiSleep;
    int m_iNumObjects;
};

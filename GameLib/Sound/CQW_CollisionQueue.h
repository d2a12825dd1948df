// The collisions one car's collision sounds take in a frame: at most kCapacity records,
// fewer for a car the race does not follow closely (a writer passes its own limit). The
// car's sound set owns the queue and empties it when it has played the frame; the car's
// play component puts its hits on movable objects into it directly.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

struct SQW_QueuedCollision {
    // iSurfaceKind of a movable object; -1 marks an empty record.
    static constexpr int32_t kMovableObject = 17;

    int32_t iVehicle;
    int32_t iOther;
    NOX::GVector3 vPosition;
    NOX::GVector3 vVelocity;  // the contact velocity, m/s
    float fImpact;
    float fSpare;
    int32_t iCleared;
    int32_t iSurfaceKind;
    bool bScratch;
    bool bQueued;
    NOX::GVector3 vNormal;
};

class CQW_CollisionQueue {
public:
    static constexpr int kCapacity = 4;

    CQW_CollisionQueue();

    // Appends the record (marked queued) while the queue holds fewer than limit records
    // (and fewer than kCapacity); false when it was full for that limit.
    bool Append(const SQW_QueuedCollision& record, int limit);
    // Every record emptied, count 0.
    void Clear();

    int GetCount() const { return m_iCount; }
    const SQW_QueuedCollision& GetRecord(int i) const { return m_aRecords[i]; }
    // The car's movement over the last frame: the contact velocity of hits on movable
    // objects. Written by the queue's owner.
    const NOX::GVector3& GetMovement() const { return m_vMovement; }
    void SetMovement(const NOX::GVector3& movement) { m_vMovement = movement; }

private:
    SQW_QueuedCollision m_aRecords[kCapacity];
    int32_t m_iCount;
    NOX::GVector3 m_vMovement;
};

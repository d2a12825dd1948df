/*
 * Fixed array of records filled from the front; m_iCount is both the fill level and the next free
 * index.
 */
#include "GameLib/Sound/CQW_CollisionQueue.h"

namespace {

SQW_QueuedCollision EmptyRecord() {
    SQW_QueuedCollision record{};
    record.iSurfaceKind = -1;
    return record;
}

}  // namespace

CQW_CollisionQueue::CQW_CollisionQueue() : m_iCount(0), m_vMovement(0.0f, 0.0f, 0.0f) { Clear(); }

bool CQW_CollisionQueue::Append(const SQW_QueuedCollision& record, int limit) {
    if (limit > kCapacity) limit = kCapacity;
    // A limit of 2 refuses a third record although the array has room; a limit of 0 or less
    // refuses every record.
    if (m_iCount >= limit) return false;
    m_aRecords[m_iCount] = record;
    m_aRecords[m_iCount].bQueued = true;
    ++m_iCount;
    return true;
}

void CQW_CollisionQueue::Clear() {
    for (SQW_QueuedCollision& record : m_aRecords) record = EmptyRecord();
    m_iCount = 0;
}

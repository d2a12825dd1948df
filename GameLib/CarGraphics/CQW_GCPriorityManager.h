// This frame's cars in the order their graphics are updated: the car the camera follows
// first, then by distance to the camera, nearest first, cars at the same distance in the
// order they came. At most kMaxEntries cars; more are ignored.
#pragma once
#include <cstdint>

class CQW_GraphicsComponent;

class CQW_GCPriorityManager {
public:
    static constexpr int kMaxEntries = 8;

    struct SEntry {
        float m_fDistance;
        CQW_GraphicsComponent* m_poComponent;
        SEntry* m_poNext;
        SEntry* m_poPrev;
    };

    CQW_GCPriorityManager();
    CQW_GCPriorityManager(const CQW_GCPriorityManager&) = delete;
    CQW_GCPriorityManager& operator=(const CQW_GCPriorityManager&) = delete;

    // Empties the list; first always goes to the head (null: no such car).
    void Reset(CQW_GraphicsComponent* first);
    void Add(CQW_GraphicsComponent* component, float distance);
    SEntry* GetFirstElem() const { return m_poFirst; }
    int GetCount() const { return m_iCount; }

private:
    SEntry m_aoEntries[kMaxEntries];
    SEntry* m_poFirst;
    CQW_GraphicsComponent* m_poForcedFirst;
    int32_t m_iCount;
};

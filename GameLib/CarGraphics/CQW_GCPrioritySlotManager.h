// A pool of detail or effect slots the cars claim in their update, nearest car first.
// The graphics manager keeps three of them for the whole program (particles, full-detail
// cars, reduced cars); a pool releases a slot its car has held longer than its hold
// time, so a hold of 0 frees every slot each frame and a very long hold keeps a slot
// with its car for good.
#pragma once
#include <cstdint>

class CQW_GraphicsComponent;

class CQW_GCPrioritySlotManager {
public:
    static constexpr int kMaxSlots = 8;
    // The hold of a slot that is never taken back.
    static constexpr float kHoldForever = 1000000.0f;

    struct SSlot {
        float m_fTime;                      // seconds held
        CQW_GraphicsComponent* m_poOwner;  // null when free
    };

    // No slot in use, hold 0, all entries free.
    CQW_GCPrioritySlotManager();
    CQW_GCPrioritySlotManager(const CQW_GCPrioritySlotManager&) = delete;
    CQW_GCPrioritySlotManager& operator=(const CQW_GCPrioritySlotManager&) = delete;

    // The number of slots in use (clamped to 0..kMaxSlots) and their hold.
    void SetNumSlots(int count);
    void SetHoldTime(float seconds) { m_fHoldTime = seconds; }
    int GetNumSlots() const { return m_iNumSlots; }
    float GetHoldTime() const { return m_fHoldTime; }

    // Clears all kMaxSlots entries.
    void FreeAll();
    // Ages the held slots in use; one held longer than the hold time is freed.
    void Update(float dt);

    // The first free slot in use, taken for owner; null when none is free.
    SSlot* Claim(CQW_GraphicsComponent* owner);
    // Whether owner holds a slot in use.
    bool IsOwner(const CQW_GraphicsComponent* owner) const;
    // The slots in use with their owners.
    SSlot& GetSlot(int i) { return m_pSlots[i]; }
    const SSlot& GetSlot(int i) const { return m_pSlots[i]; }

private:
    alignas(32) SSlot m_aStorage[kMaxSlots];
    SSlot* m_pSlots;
    int32_t m_iNumSlots;
    float m_fHoldTime;
};

/*
 * Turns the engine's worlds off by zeroing their flag words and later writes the saved words back.
 * SetEngine has to come before DisableWorlds, which otherwise only counts. Each method that
 * touches the engine pointer, count or saved list holds m_oLock throughout.
 */
#include "Engine/System/WorldStateHelper.h"

#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorld.h"

namespace NOX {

namespace {

// Unlocks on every way out, which the early returns below depend on.
class ScopedLock {
public:
    explicit ScopedLock(OSMutex& mutex) : m_rMutex(mutex) { OSLockMutex(&m_rMutex); }
    ~ScopedLock() { OSUnlockMutex(&m_rMutex); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    OSMutex& m_rMutex;
};

}  // namespace

WorldStateHelper::WorldStateHelper() : m_pEngine(nullptr), m_iNesting(0) { OSInitMutex(&m_oLock); }

WorldStateHelper::~WorldStateHelper() {}

void WorldStateHelper::SetEngine(CEngine* engine) {
    ScopedLock lock(m_oLock);
    m_pEngine = engine;
}

CEngine* WorldStateHelper::GetEngine() const {
    ScopedLock lock(m_oLock);
    return m_pEngine;
}

s32 WorldStateHelper::GetNestingCount() const {
    ScopedLock lock(m_oLock);
    return m_iNesting;
}

u32 WorldStateHelper::GetSavedCount() const {
    ScopedLock lock(m_oLock);
    return static_cast<u32>(m_aSavedWorlds.size());
}

void WorldStateHelper::DisableWorlds() {
    ScopedLock lock(m_oLock);
    // Counts before testing, so nested calls are matched too: menu 1, disc error 2, then restores
    // bring 1 and 0, and only the last switches worlds on.
    if (++m_iNesting > 1 || !m_aSavedWorlds.empty()) return;
    m_aSavedWorlds.clear();
    if (!m_pEngine) return;
    CWorldManager* worlds = m_pEngine->GetWorldManager();
    for (unsigned int i = 0; i < worlds->GetSize(); ++i) {
        CWorld* world = worlds->GetAt(i);
        if (!world) continue;
        const u32 flags = world->GetFlags();
        if (!(flags & (CWorld::FLAG_UPDATE | CWorld::FLAG_RENDER))) continue;
        // The whole word is saved because SetFlags(0) also clears bits other than update and
        // render.
        m_aSavedWorlds.push_back(SSavedWorld{world, flags});
        world->SetFlags(0);
    }
}

void WorldStateHelper::RestoreWorldsEnable() {
    ScopedLock lock(m_oLock);
    // A restore without a disable in force would leave the count below zero, and the
    // next disable would then switch nothing off.
    if (m_iNesting <= 0) return;
    if (--m_iNesting > 0) return;
    if (m_pEngine) {
        CWorldManager* worlds = m_pEngine->GetWorldManager();
        for (const SSavedWorld& saved : m_aSavedWorlds) {
            // A world may have left the list meanwhile, so its pointer is used only once found
            // there.
            if (worlds->Contains(saved.pWorld)) saved.pWorld->SetFlags(saved.uiFlags);
        }
    }
    // DisableWorlds saves only into an empty list, so it is emptied even without an engine.
    m_aSavedWorlds.clear();
}

}  // namespace NOX

// The post effects one game world has created. Create builds an effect from its class
// id, gives it the next effect number of the program, keeps a reference to it and hands
// it to the caller, who keeps its own.
#pragma once
#include <functional>
#include <map>

#include "Core/GSTLAllocator.h"
#include "Core/TManager.h"
#include "Engine/Runtime/AfterFXBase.h"

namespace NOX {

// One number per manager built and one per effect created, by any manager; each use
// takes the value, then adds one.
extern u32 g_uiAfterFXManagerID;
extern u32 g_uiAfterFXID;

class AfterFXManager : public TManager<AfterFXBase> {
public:
    typedef std::map<u32, u32, std::less<u32>, GSTLAllocator<std::pair<const u32, u32>>> EffectIndex;

    AfterFXManager();
    ~AfterFXManager() override;

    // A new effect of the registered class, numbered and listed (two references: the
    // caller's and the list's). Null, with no number used and nothing listed, when the
    // id is not registered or its create function fails.
    AfterFXBase* Create(u32 classId);

    u32 GetManagerNumber() const { return m_uiManagerNumber; }
    // Position in the list of the effect with this number, or -1.
    long FindEffect(u32 effectNumber) const;

    AfterFXManager(const AfterFXManager&) = delete;
    AfterFXManager& operator=(const AfterFXManager&) = delete;

private:
    u32 m_uiManagerNumber;
    EffectIndex m_Index;
};

}  // namespace NOX

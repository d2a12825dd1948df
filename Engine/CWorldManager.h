// The engine's list of live worlds, in the order they are updated and drawn. Worlds are
// created by class id through the world registry; Create puts the new world in no list.
#pragma once
#include "Core/TManager.h"
#include "Core/TRegistry.h"
#include "Engine/CWorld.h"

namespace NOX {

class CWorldManager : public TManager<CWorld> {
public:
    ~CWorldManager() override {}

    // A new world of the registered class (one reference, the caller's), or null when
    // the id is not registered or its create function fails.
    static CWorld* Create(u32 classId);
    // Releases every listed world and empties the list. Returns 1.
    int Terminate();
};

}  // namespace NOX

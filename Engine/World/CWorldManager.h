// The engine's list of live worlds, in the order they are updated and drawn, and the
// world factory. Worlds are created by class id through the world registry; Create puts
// the new world in no list: its creator initialises it and, when the engine is to drive
// it, adds it to the engine's list (one reference) and gives it a current camera.
#pragma once
#include "Core/GString.h"
#include "Core/TManager.h"
#include "Core/TRegistry.h"
#include "Engine/World/CWorld.h"

namespace NOX {

class CWorldManager : public TManager<CWorld> {
public:
    // An empty list with the path "./".
    CWorldManager();
    // Releases every listed world.
    ~CWorldManager() override {}

    // A new world of the class registered under classId (reference count 1, the
    // caller's), or null when nobody registered the id or its create function fails.
    static CWorld* Create(u32 classId);
    // Releases every listed world (one that nobody else holds is destroyed) and empties
    // the list; the storage stays. Returns 1.
    int Terminate();

    const GString& GetPath() const { return m_sPath; }

private:
    GString m_sPath;
};

}  // namespace NOX

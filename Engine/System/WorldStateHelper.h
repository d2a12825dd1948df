// Switches every world of the engine's list off and back on again, for the HOME menu and
// for the disc-error thread. The two may overlap (a disc error while the menu is open):
// a nesting count makes the worlds come back only when both have restored them. The
// main thread and the disc-error thread both call it, so its count and saved list are
// kept under a lock of its own.
//
// One helper, reached through TSingleton<WorldStateHelper>::GetInstance; the HOME-menu
// world gives it the engine.
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/OS/OS.h"
#include "Platform/Types.h"

namespace NOX {

class CEngine;
class CWorld;

class WorldStateHelper {
public:
    WorldStateHelper();
    virtual ~WorldStateHelper();

    void SetEngine(CEngine* engine);
    CEngine* GetEngine() const;

    // The first of nested calls saves the flag word of every listed world that is
    // updated or drawn and sets it to 0; later ones only count.
    void DisableWorlds();
    // Undoes one DisableWorlds; the last one gives each saved world that is still in the
    // engine's list its flag word back. Without a DisableWorlds in force it does nothing.
    void RestoreWorldsEnable();

    s32 GetNestingCount() const;
    u32 GetSavedCount() const;

    WorldStateHelper(const WorldStateHelper&) = delete;
    WorldStateHelper& operator=(const WorldStateHelper&) = delete;

private:
    struct SSavedWorld {
        CWorld* pWorld;
        u32 uiFlags;
    };

    CGrowableArray<SSavedWorld> m_aSavedWorlds;
    CEngine* m_pEngine;
    s32 m_iNesting;
    mutable OSMutex m_oLock;
};

}  // namespace NOX

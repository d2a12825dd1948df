// The engine world through which the player's movies reach the screen. The player makes
// it when it is built and puts it in the engine's world list; when the engine renders
// it, it opens a scene, binds its orthographic camera, sets the states of flat,
// alpha-blended drawing, lets the game draw one external item (the menu background) and
// then draws every visible movie of the play list in play-list order, which is layer
// order. A race puts its world ahead of this one, so the movies lie over the 3D scene.
//
// The class registers itself in the engine's world registry when the program starts.
#pragma once
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/World/CWorld.h"

namespace NOX {
class CEngine;
}
class CQW_ZPlayer;
class IDrawable2D;

class CQW_Z2dManager : public NOX::CWorld {
public:
    static constexpr u32 kClassId = 0x76A2EEE7u;

    // A new drawing world (stored as the current one), or null (and no current one)
    // without memory.
    static CQW_Z2dManager* Create();
    // Enters the class in the world registry (the registry is made when missing); the
    // program's start does it, a test does it again after an engine let its registries go.
    static void Register();

    ~CQW_Z2dManager() override;

    unsigned int GetClassId() const override { return kClassId; }
    // Draws the external item and the visible movies; t is not used, dt goes to the
    // views. 1.
    int Render(NOX::CRenderDevice* device, const float& t, const float& dt) override;

    // The first item stays for the world's life: later calls, with another item or with
    // null, change nothing.
    void SetExternalDrawableItem(IDrawable2D* item);
    // Forgets the item when it is the one drawn (an item that goes away takes itself off).
    void RemoveExternalDrawableItem(const IDrawable2D* item);
    IDrawable2D* GetExternalDrawableItem() const { return m_poExternalDrawable; }

    void SetEngine(NOX::CEngine* engine) { m_poEngine = engine; }
    NOX::CEngine* GetEngine() const { return m_poEngine; }
    void SetPlayer(CQW_ZPlayer* player) { m_poPlayer = player; }
    CQW_ZPlayer* GetPlayer() const { return m_poPlayer; }

    // The drawing world made last; null once it is gone.
    static CQW_Z2dManager* m_poThis;

private:
    CQW_Z2dManager();
    static NOX::CWorld* CreateWorld();

    NOX::CEngine* m_poEngine;
    CQW_ZPlayer* m_poPlayer;
    IDrawable2D* m_poExternalDrawable;
    // The device's states saved while the world draws.
    NOX::CRenderDeviceStateContext m_oStateContext;
    bool m_bStatesPushed;
};

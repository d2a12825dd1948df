// A car's sound component, the third of its six components: what the car's physics,
// computer driver and play component reach of the car's sounds (the backfire sets, the
// nitro sound, the collision queue of its collision sounds) and the flags the race sets
// on it. The sound sets themselves, their loading and the per-frame mixing come with the
// race sounds, which complete this class.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Sound/CQW_BackfireSoundSet.h"

class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_CollisionQueue;
class CQW_GraphicsComponent;
class CQW_NitroSound;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundEffect;

class CQW_SoundComponent {
public:
    static constexpr int kBackfireSets = 3;

    // A split-screen race: written by the race; the wheel and collision sounds of the car
    // the listener does not follow are carried into the followed car's frame.
    static bool s_bIsSplit;
    // Where the listener stands: written by the followed (master) car's component every
    // frame it processes; the sets of other cars measure their distance from it.
    static NOX::GVector3 m_vPosMaster;

    CQW_SoundComponent();

    void SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play, CQW_AIComponent* ai,
                       CQW_GraphicsComponent* graphics, CQW_CameraComponent* camera);

    // Before each race start: the nitro sound is asked for nothing.
    void Init();
    // At race start and restart: the nitro sound's loop stops; the car is heard again.
    void Reset();

    // One of the three candidate backfire sets (null for another index).
    CQW_BackfireSoundSet* GetBackfireSet(int i);
    // The set a backfire plays from: the first that exists and is enabled, or null.
    CQW_BackfireSoundSet* GetActiveBackfireSet();

    // The car's nitro sound, bound by the race sound manager; null while none is.
    CQW_NitroSound* GetNitroComponent() const { return m_poNitro; }
    void SetNitroComponent(CQW_NitroSound* nitro) { m_poNitro = nitro; }
    // The queue of the collision sounds bound to the car; null while none is.
    CQW_CollisionQueue* GetCollisionQueue() const { return m_poCollisionQueue; }
    void SetCollisionQueue(CQW_CollisionQueue* queue) { m_poCollisionQueue = queue; }

    // The driver's knock-out (stamina) and crash effect sounds, bound by the race sound
    // manager (not owned); null while none is. The play manager plays them for the car a
    // viewport follows.
    CQW_SoundEffect* GetStaminaEffect() const { return m_poStaminaEffect; }
    void SetStaminaEffect(CQW_SoundEffect* effect) { m_poStaminaEffect = effect; }
    CQW_SoundEffect* GetCrashEffect() const { return m_poCrashEffect; }
    void SetCrashEffect(CQW_SoundEffect* effect) { m_poCrashEffect = effect; }
    // A broken-down car falls silent; Reset lets it be heard again.
    bool IsSilenced() const { return m_bSilenced; }
    void SetSilenced(bool silenced) { m_bSilenced = silenced; }

    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_poPhysics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_poPlay; }
    CQW_AIComponent* GetAIComponent() const { return m_poAI; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_poGraphics; }
    CQW_CameraComponent* GetCameraComponent() const { return m_poCamera; }

    bool IsHuman() const { return m_bHuman; }
    void SetHuman(bool human) { m_bHuman = human; }
    // A car a race camera follows gets the full sound sets.
    bool IsHighDetail() const { return m_bHighDetail; }
    void SetHighDetail(bool highDetail) { m_bHighDetail = highDetail; }
    // The rewind's effect sound follows this car.
    bool HasRewindSound() const { return m_bRewindSound; }
    void SetRewindSound(bool rewindSound) { m_bRewindSound = rewindSound; }

private:
    CQW_AIComponent* m_poAI;
    CQW_GraphicsComponent* m_poGraphics;
    CQW_PlayComponent* m_poPlay;
    CQW_PhysicsComponent* m_poPhysics;
    CQW_CameraComponent* m_poCamera;
    bool m_bHuman;
    bool m_bHighDetail;
    bool m_bRewindSound;
    CQW_BackfireSoundSet m_aoBackfire[kBackfireSets];
    CQW_NitroSound* m_poNitro;               // not owned: the race sound manager's
    CQW_CollisionQueue* m_poCollisionQueue;  // not owned: the bound collision sounds'
    CQW_SoundEffect* m_poStaminaEffect = nullptr;  // not owned: the race sound manager's
    CQW_SoundEffect* m_poCrashEffect = nullptr;
    bool m_bSilenced = false;
};

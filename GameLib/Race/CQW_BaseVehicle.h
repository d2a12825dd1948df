// A car of a race, the ghost car included: an entity that owns six components and does
// nothing but create, wire and release them. The vehicle manager owns the entities (one
// array of CQW_Vehicle by value), drives the components and is the only code that walks
// them.
#pragma once

class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_GraphicsComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;

class CQW_BaseVehicle {
public:
    // All six components null.
    CQW_BaseVehicle();
    // Releases the components (physics, AI, sound, graphics, play, camera).
    virtual ~CQW_BaseVehicle();
    CQW_BaseVehicle(const CQW_BaseVehicle&) = delete;
    CQW_BaseVehicle& operator=(const CQW_BaseVehicle&) = delete;

    // (Re)creates the six components.
    virtual void InitComponents() = 0;

    // Gives each component its siblings, and the physics, AI and play components the
    // entity's index in the race's array; the play component learns whether the race has
    // a ghost car. A null component is skipped.
    void ConnectComponents(int index, bool hasGhost);
    // Prepares the physics component for a race: the per-race flags cleared, the step
    // length g_fFrameTime, CVehicle::Init with the track name and the number, the
    // distance driven 0 and the previous position unset. Passes on CVehicle::Init's answer.
    bool Init(const char* trackName, int number);

    CQW_AIComponent* GetAIComponent() const { return m_poAI; }
    CQW_SoundComponent* GetSoundComponent() const { return m_poSound; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_poGraphics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_poPlay; }
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_poPhysics; }
    CQW_CameraComponent* GetCameraComponent() const { return m_poCamera; }

    // Entity i of a race's array (an array of CQW_Vehicle, handed around as its base).
    static CQW_BaseVehicle& At(CQW_BaseVehicle* vehicles, int i);

protected:
    // Destroys each component that is there, in the order physics, AI, sound, graphics,
    // play, camera (memory inside a loaded archive image is not freed), and forgets it.
    void ReleaseComponents();

    CQW_AIComponent* m_poAI;
    CQW_SoundComponent* m_poSound;
    CQW_GraphicsComponent* m_poGraphics;
    CQW_PlayComponent* m_poPlay;
    CQW_PhysicsComponent* m_poPhysics;
    CQW_CameraComponent* m_poCamera;
};

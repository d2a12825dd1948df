// What the race cameras follow of a car, the sixth of its six components. It keeps no
// state of its own beyond its siblings, the camera item that films the car and an arm
// rotation, and answers the cameras from the car's physics, play and AI components;
// those answers come with the race cameras.
#pragma once

class CCameraItem;
class CQW_AIComponent;
class CQW_GraphicsComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;

class CQW_CameraComponent {
public:
    // No siblings, no camera item, arm rotation 0.
    CQW_CameraComponent();
    // Releases nothing but the component.
    virtual ~CQW_CameraComponent();
    CQW_CameraComponent(const CQW_CameraComponent&) = delete;
    CQW_CameraComponent& operator=(const CQW_CameraComponent&) = delete;

    // The siblings, given in the order physics, play, AI, sound, graphics.
    virtual void SetComponents(void* physics, void* play, void* ai, void* sound, void* graphics);

    CQW_AIComponent* GetAIComponent() const { return m_pAI; }
    CQW_SoundComponent* GetSoundComponent() const { return m_pSound; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_pGraphics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_pPlay; }
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_pPhysics; }
    CCameraItem* GetCameraItem() const { return m_pActiveCamera; }
    void SetActiveCamera(CCameraItem* camera) { m_pActiveCamera = camera; }
    float GetArmRotation() const { return m_fArmRotation; }
    void SetArmRotation(float rotation) { m_fArmRotation = rotation; }

protected:
    CQW_AIComponent* m_pAI;
    CQW_SoundComponent* m_pSound;
    CQW_GraphicsComponent* m_pGraphics;
    CQW_PlayComponent* m_pPlay;
    CQW_PhysicsComponent* m_pPhysics;
    CCameraItem* m_pActiveCamera;  // not owned
    float m_fArmRotation;
};

/*
 * Starts the car's camera component with no siblings and later stores the five untyped pointers it
 * is handed, freeing none of them.
 */
#include "GameLib/CQW_CameraComponent.h"

CQW_CameraComponent::CQW_CameraComponent()
    : m_pAI(nullptr),
      m_pSound(nullptr),
      m_pGraphics(nullptr),
      m_pPlay(nullptr),
      m_pPhysics(nullptr),
      m_pActiveCamera(nullptr),
      m_fArmRotation(0.0f) {}

CQW_CameraComponent::~CQW_CameraComponent() {}

// The casts are unchecked: arguments passed in the wrong order still compile.
void CQW_CameraComponent::SetComponents(void* physics, void* play, void* ai, void* sound, void* graphics) {
    m_pPhysics = static_cast<CQW_PhysicsComponent*>(physics);
    m_pPlay = static_cast<CQW_PlayComponent*>(play);
    m_pAI = static_cast<CQW_AIComponent*>(ai);
    m_pSound = static_cast<CQW_SoundComponent*>(sound);
    m_pGraphics = static_cast<CQW_GraphicsComponent*>(graphics);
}

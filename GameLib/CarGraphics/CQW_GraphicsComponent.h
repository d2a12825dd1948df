// One car's graphics state, the fourth of its six components. This part holds what the
// car's physics, collisions, ghost logic and replays hand it: where the car is shown,
// its ghost opacity, the exhaust backfire to show, the impacts on its body, its 26
// damageable parts, its water spray, and its part of a car's state record. Loading the
// car's models, drawing them and the damage they show come with the car graphics, which
// complete this class.
#pragma once
#include <cstdint>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "GameLib/CarGraphics/CQW_DamageableObj.h"

namespace NOX {
class CGameWorld;
}
class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;
class CQW_SprinklingOfWater;
struct SQW_DamageInfo;

class CQW_GraphicsComponent {
public:
    static constexpr int kDamageableParts = 26;
    // The component's part of a car's state record.
    static constexpr unsigned int kReplaySize = 236;
    // Frames a backfire shows for.
    static constexpr int32_t kBackFireFrames = 8;
    static constexpr int32_t kOpaque = 255;

    CQW_GraphicsComponent();
    // Frees the water spray.
    ~CQW_GraphicsComponent();
    CQW_GraphicsComponent(const CQW_GraphicsComponent&) = delete;
    CQW_GraphicsComponent& operator=(const CQW_GraphicsComponent&) = delete;

    void SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play, CQW_AIComponent* ai,
                       CQW_SoundComponent* sound, CQW_CameraComponent* camera);
    void SetScene(NOX::CGameWorld* world) { m_poWorld = world; }
    NOX::CGameWorld* GetScene() const { return m_poWorld; }
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_poPhysics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_poPlay; }
    CQW_AIComponent* GetAIComponent() const { return m_poAI; }
    CQW_SoundComponent* GetSoundComponent() const { return m_poSound; }
    CQW_CameraComponent* GetCameraComponent() const { return m_poCamera; }

    // The race car's start state: opaque, no backfire, no impact yet, every part intact
    // and undamaged, the water spray shown.
    void Init();

    // The car's world matrix of the frame, and the position at which the car is shown.
    const NOX::GMatrix& GetWorldMatrix() const { return m_mWorld; }
    void SetWorldMatrix(const NOX::GMatrix& world) { m_mWorld = world; }
    NOX::GVector3 GetPosition() const { return m_mWorld.GetTranslation(); }

    // Ghost opacity 0 to 255 (255 opaque).
    void SetAlpha(int alpha) { m_iAlpha = alpha; }
    int GetAlpha() const { return m_iAlpha; }
    // The opacity last given to the car's models; ApplyAlpha gives them the current one
    // when it changed (the models' transparency comes with the car graphics' drawing).
    int GetAppliedAlpha() const { return m_iAppliedAlpha; }
    bool ApplyAlpha();

    // Whether the car's parts are shown in the viewport about to be drawn (a split
    // screen hides a car in the viewport that looks from inside it).
    bool ArePartsShown() const { return m_bPartsShown; }
    void SetPartsShown(bool shown) { m_bPartsShown = shown; }

    // The exhaust backfire shows for the next kBackFireFrames frames.
    void DoBackFire();
    bool IsBackFiring() const { return m_bBackFire; }
    int GetBackFireFrames() const { return m_iBackFireFrames; }

    // A hit on the car's body at a point in the car's own frame, at the given race time.
    void UpdateObjCollision(float raceTime, const NOX::GVector3& point, float impulse);
    float GetLastCollisionTime() const { return m_fLastCollisionTime; }
    const NOX::GVector3& GetLastImpactPoint() const { return m_vLastImpactPoint; }
    float GetLastImpactImpulse() const { return m_fLastImpactImpulse; }

    // The water spray, or null for a car without one. The component owns it.
    CQW_SprinklingOfWater* GetSprinklingOfWater() const { return m_poWaterSpray; }
    void SetSprinklingOfWater(CQW_SprinklingOfWater* spray);

    CQW_DamageableObj& GetPart(int part) { return m_aoParts[part]; }
    // A whole damage record (kDamageableParts entries in part order) becomes the parts'.
    void SetDamageInfo(const SQW_DamageInfo* damage);

    // The component's part of a car's state record, kReplaySize bytes, big-endian: each
    // part's damage and state, then the body acceleration, the last impact's time and
    // the previous velocity. Set reads the seven values first, then the parts.
    void GetReplayDataBuffer(void* record) const;
    void SetReplayDataBuffer(const void* record);

    NOX::GVector3 m_vAcceleration;  // body acceleration in car space, per physics step
    NOX::GVector3 m_vPrevVelocity;  // car-space velocity of the previous physics step

private:
    // The seven values after the parts in the replay part, for both directions.
    template <class Self, class Stream>
    static void MotionFields(Self& self, Stream& s);

    NOX::GMatrix m_mWorld;
    bool m_bPartsShown;
    int32_t m_iAppliedAlpha;
    int32_t m_iAlpha;
    NOX::CGameWorld* m_poWorld;
    bool m_bBackFire;
    int32_t m_iBackFireFrames;
    float m_fLastCollisionTime;
    NOX::GVector3 m_vLastImpactPoint;
    float m_fLastImpactImpulse;
    CQW_DamageableObj m_aoParts[kDamageableParts];
    CQW_AIComponent* m_poAI;
    CQW_SoundComponent* m_poSound;
    CQW_PlayComponent* m_poPlay;
    CQW_PhysicsComponent* m_poPhysics;
    CQW_CameraComponent* m_poCamera;
    CQW_SprinklingOfWater* m_poWaterSpray;  // owned
};

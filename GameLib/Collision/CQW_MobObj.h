// A movable track object (cone, box, barrier): a 4 kg rigid body that meets the track,
// the cars and the other objects through a handful of vertices. The kinds set up their
// shape and inertia and have their own friction and car tests; this class keeps the
// vertices, the track records, the sleep counter and the drawing placement, and owns the
// track pass. Objects live in the movable-object manager's list, awake ones first.
#pragma once
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "GameLib/Collision/SQW_MobObjParam.h"
#include "GameLib/Vehicle/CIReference.h"
#include "GenericLib/CQW_BiListElement.h"

namespace NOX {
class CModel3d;
}
class CQW_CollisionManager;
class CQW_PlayComponent;

class CQW_MobObj : public CQW_BiListElement {
public:
    static constexpr float kMass = 4.0f;
    static constexpr float kImpulseCap = 50.0f;  // a track or car impulse, per vertex
    static constexpr float kNotMeasured = 1.0e9f;

    CQW_MobObj();
    ~CQW_MobObj() override;

    virtual void DrawVectorialMobObj() {}
    // model, its scale, its rotation, an unused vector, the model origin's world position,
    // and the model's local box.
    virtual void Init(NOX::CModel3d* model, const NOX::GVector3& scale, const NOX::GQuaternion& rotation,
                      const NOX::GVector3& unused, const NOX::GVector3& position, const NOX::GVector3& min,
                      const NOX::GVector3& max) = 0;
    // Friction forces and torques of the contacts of the last track pass, and the angular
    // drag; before the integration step.
    virtual void AddFriction(float step, float factor) = 0;
    // The car's 2D box points, edges and centre, its body, the restitution factor, the
    // inverse step, its play component and the contact record: 1 when a contact was handled.
    virtual int CheckSingleCollisionWithCarAndApplyImpulse(const NOX::GVector2* points, const NOX::GVector2* edges,
                                                           const NOX::GVector2& centre, CIReference* car, float k,
                                                           float invStep, CQW_PlayComponent* play,
                                                           SQW_MobObjParam& param) = 0;
    virtual int CheckSingleCollisionWithCarAndApplyImpulseHighlight(const NOX::GVector2* points,
                                                                    const NOX::GVector2* edges,
                                                                    const NOX::GVector2& centre, CIReference* car,
                                                                    float k, float invStep, CQW_PlayComponent* play,
                                                                    SQW_MobObjParam& param) = 0;

    // The seven per-vertex arrays for count vertices (earlier ones freed).
    void AllocateData(int count);
    void DeallocateData();
    void InitRestart();

    // Keeps the awake objects at the head of the list: falling asleep moves the object to
    // the tail, waking to the head.
    void SetPhysicCounter(int n);
    void SetPhysicCounterForAllObj(int n) { m_iPhysicCounter = n; }
    int GetPhysicCounter() const { return m_iPhysicCounter; }
    // The whole steps in the time; a float step of 1/60 makes 15 s 899.99994 steps, and a
    // wake-up is meant to last 900, hence the small allowance before the truncation.
    static int StepsIn(float seconds, float invStep) { return static_cast<int>(seconds * invStep + 0.001f); }
    // Awake for 15 s.
    void WakeUp(float invStep) { SetPhysicCounter(StepsIn(15.0f, invStep)); }

    void GetGraphicMatrix(NOX::GMatrix& out) const;
    void SetGraphicUpdate() { m_ucGraphicUpdate = 1; }
    unsigned char GetGraphicUpdate() const { return m_ucGraphicUpdate; }

    void ApplyTrackImpulse(float j, const NOX::GVector3& normal, const NOX::GVector3& arm);
    int ApplyCarImpulse(float j, const NOX::GVector3& normal, const NOX::GVector3& arm);
    void ApplyFrictionImpulse(float j, const NOX::GVector3& direction, const NOX::GVector3& arm);

    // Places the object on the track map: a walk from the previous object's record and
    // point when it names a triangle, else a search of the whole map; an object that finds
    // no ground falls asleep. Hands on its own record and point.
    void InitMobObjAdjColliInfo(CQW_CollisionManager* manager, unsigned int track, CQW_AdjColliInfo** previous,
                                NOX::GVector3** previousPoint);
    // Each vertex against the track: lifts the object out, pushes it off borders, and
    // leaves the contacts for the friction and the clearance for the sleep decision.
    void CheckCollisionWithTrackAndApplyImpulse(CQW_CollisionManager* manager, unsigned int track);
    // Arms and world vertices from the body's rotation and position.
    void UpdateVertices();
    // Of the base corners (world vertices 0 to 3), the (x, z) nearest the point.
    NOX::GVector2 GetNearestBaseVertex2d(const NOX::GVector2& p) const;

    CIReference& GetRef() { return m_oRef; }
    const CIReference& GetRef() const { return m_oRef; }
    float GetRadius() const { return m_fRadius; }
    float GetSquaredRadius() const { return m_fSquaredRadius; }
    NOX::CModel3d* Get3dModel() const { return m_poModel; }
    const NOX::GVector3* GetLocalVertexBuf() const { return m_avLocal; }
    const NOX::GVector3* GetGlobalVertexBuf() const { return m_avWorld; }
    const NOX::GVector3* GetArms() const { return m_avArm; }
    int GetNumVertices() const { return m_iNumVertices; }
    int GetContactCount() const { return m_iContactCount; }
    const unsigned char* GetContactFlags() const { return m_aucContact; }
    CQW_ColliInfo* GetColliInfo() { return m_aoColli; }
    CQW_AdjColliInfo* GetAdjColliInfo() { return m_aoAdj; }
    const NOX::GVector3* GetStartPoints() const { return m_avStart; }
    float GetLowestClearance() const { return m_fLowestClearance; }
    const NOX::GVector3& GetModelOffset() const { return m_vModelOffset; }
    void SetAngularDragThreshold(float t) { m_fAngularDragThreshold = t; }

    // A body-axis vector turned into world axes.
    NOX::GVector3 Turn(const NOX::GVector3& v) const;

protected:
    // Scale, orientation, inertia, offset and body position, shared by the kinds' Init.
    void Place(NOX::CModel3d* model, const NOX::GVector3& scale, const NOX::GQuaternion& rotation,
               const NOX::GVector3& position, const NOX::GVector3& offset, const NOX::GVector3& invInertia);
    // Radius from the local vertices; counter, mass and rest pose; InitRestart.
    void FinishInit(float squaredRadius);
    // Angular drag and the sliding friction (steps 2 and 3 of both kinds' friction).
    void AddDragAndSliding(bool anyContact, float step, float factor);
    void ApplyLimited(float j, const NOX::GVector3& direction, const NOX::GVector3& arm);

    CIReference m_oRef;
    NOX::GVector3 m_vModelOffset;
    CQW_AdjColliInfo* m_aoAdj;
    CQW_ColliInfo* m_aoColli;
    NOX::GVector3* m_avStart;
    unsigned char* m_aucContact;
    NOX::GVector3* m_avLocal;
    NOX::GVector3* m_avArm;
    NOX::GVector3* m_avWorld;
    int m_iNumVertices;
    int m_iContactCount;
    int m_iPhysicCounter;
    unsigned char m_ucGraphicUpdate;
    float m_fRadius;
    float m_fSquaredRadius;
    NOX::CModel3d* m_poModel;
    NOX::GVector3 m_vScale;
    NOX::GVector3 m_vRestPosition;
    NOX::GQuaternion m_qRestOrientation;
    float m_fLowestClearance;
    float m_fAngularDragThreshold;
};

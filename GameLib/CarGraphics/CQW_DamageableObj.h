// One damageable part of a car (a bumper, a light, a glass, a window...): its model in
// the car's hierarchy, where it sits, its state and the damage it has taken, and for a
// bumper the hinge it swings about once displaced and the spring it hangs on.
#pragma once
#include <cstdint>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"

namespace NOX {
class CModel3d;
}
class CQW_SpringModifier;

enum EQW_PartState : int32_t {
    eQW_PartIntact = 0,
    eQW_PartBroken = 1,
    eQW_PartDisplaced = 2,  // a bumper hanging and swinging
};

class CQW_DamageableObj {
public:
    CQW_DamageableObj();
    // Frees the spring.
    ~CQW_DamageableObj();
    CQW_DamageableObj(const CQW_DamageableObj&) = delete;
    CQW_DamageableObj& operator=(const CQW_DamageableObj&) = delete;

    EQW_PartState GetPartState() const { return m_ePartState; }
    void SetPartState(EQW_PartState state) { m_ePartState = state; }
    float GetDamage() const { return m_fDamage; }
    void SetDamage(float damage) { m_fDamage = damage; }

    NOX::CModel3d* Get3dModel() const { return m_poModel; }
    void Set3dModel(NOX::CModel3d* model) { m_poModel = model; }
    NOX::CModel3d* GetParentModel() const { return m_poParentModel; }
    void SetParentModel(NOX::CModel3d* parent) { m_poParentModel = parent; }

    // The model's local matrix as it was loaded (and again when the part is displaced).
    void SaveInitPosition();
    NOX::GMatrix GetSRTMatrix() const { return m_mSRT; }
    void SetSRTMatrix(const NOX::GMatrix& srt) { m_mSRT = srt; }
    // Puts the saved local matrix back on the model.
    void RestoreInitPosition();
    const NOX::GMatrix& GetDisplacedMatrix() const { return m_mDisplaced; }
    void SetDisplacedMatrix(const NOX::GMatrix& m) { m_mDisplaced = m; }

    // The part's place from its model: local box centre plus translation, half size
    // times scale, translation.
    void SetBBox(float scale);
    const NOX::GVector3& GetOrigin() const { return m_vOrigin; }
    const NOX::GVector3& GetCentre() const { return m_vCentre; }
    const NOX::GVector3& GetExtent() const { return m_vExtent; }

    // Hinge of a displaced bumper: 0 none, 1 or 2.
    int32_t GetPivotPos() const { return m_iPivotSide; }
    void SetPivotPos(int32_t side) { m_iPivotSide = side; }
    float GetPivoOffset() const { return m_fPivotOffset; }
    void SetPivoOffset(float offset) { m_fPivotOffset = offset; }

    const NOX::GVector3& GetDisplaceDir() const { return m_vDisplaceDir; }
    void SetDisplaceDir(const NOX::GVector3& dir) { m_vDisplaceDir = dir; }
    float GetBumperDisplacement() const { return m_fBumperDisplacement; }
    void SetBumperDisplacement(float d) { m_fBumperDisplacement = d; }

    // The bumper's spring, made on first use (the part owns it).
    CQW_SpringModifier* GetSpringModifier() const { return m_poSpring; }
    CQW_SpringModifier& MakeSpringModifier();

    int32_t GetPalette() const { return m_iPalette; }
    void DoSwitchPalette(int32_t palette) { m_iPalette = palette; }

private:
    NOX::CModel3d* m_poModel;        // not owned: the world's
    NOX::CModel3d* m_poParentModel;  // not owned
    EQW_PartState m_ePartState;
    NOX::GMatrix m_mSRT;
    NOX::GVector3 m_vOrigin;
    NOX::GVector3 m_vCentre;
    NOX::GVector3 m_vExtent;
    int32_t m_iPivotSide;
    float m_fPivotOffset;
    NOX::GMatrix m_mDisplaced;
    NOX::GVector3 m_vDisplaceDir;
    float m_fBumperDisplacement;
    CQW_SpringModifier* m_poSpring;  // owned
    int32_t m_iPalette;
    float m_fDamage;
};

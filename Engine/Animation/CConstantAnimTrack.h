// A track that gives one rotation and one translation at every time.
#pragma once
#include "Engine/Animation/IAnimTrack.h"

namespace NOX {

class CConstantAnimTrack : public IAnimTrack {
public:
    static constexpr u32 kClassId = 0x991199ABu;

    CConstantAnimTrack();
    ~CConstantAnimTrack() override {}

    // A track whose rotation is all 0.0 and translation 0 (reference count 1), or null
    // without memory.
    static IAnimTrack* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    unsigned int GetInterpType() const override { return eInterpConstant; }

    void Transform(const SAnimSRT& x) override;
    void PreTransform(const SAnimSRT& x) override;
    void ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) override;
    void CalculateAnimSRT(SAnimSRT& sample, float time) const override;

    const GQuaternion& GetRotation() const { return m_qRotation; }
    const GVector3& GetTranslation() const { return m_vTranslation; }
    void SetRotation(const GQuaternion& q) { m_qRotation = q; }
    void SetTranslation(const GVector3& t) { m_vTranslation = t; }

private:
    GQuaternion m_qRotation;
    GVector3 m_vTranslation;
};

}  // namespace NOX

// The engine's blend technique: each entry of the owner in list order is layered on the
// result of the ones before it in result array 0, by weighted spherical blending, or by
// composition for an additive animation. The blend allocates nothing.
#pragma once
#include "Engine/Animation/CAnimator.h"

namespace NOX {

class CAnimator::CDefaultBTechnique : public CAnimator::IBTechnique {
public:
    static constexpr u32 kClassId = 0xADB7EC43u;

    // The create function of the technique registry: reference count 1, no owner; null
    // without memory.
    static IBTechnique* Create();

    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    // It writes result array 0 only.
    unsigned int GetMaxUsedAnimResultId() const override { return 0; }
    // The blend (see CDefaultBTechnique.cpp); 0. Without an owner or result array 0 it
    // does nothing.
    int Update() override;
};

}  // namespace NOX

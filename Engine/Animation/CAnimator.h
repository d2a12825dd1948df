// The animator (animation library). Only what the engine needs of it so far: an engine
// object that a world's animator manager lists, and its blend techniques, created by
// class id through their own registry.
#pragma once
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class CAnimator : public Object {
public:
    static constexpr u32 kClassId = 0xEA987AFDu;

    unsigned int GetClassId() const override { return kClassId; }

    // Blend technique of an animator; the default one and any others register by id.
    class IBTechnique;
};

}  // namespace NOX

// A key-framed animation (animation library). Only what the worlds need of it so far:
// an engine object that a world's animation manager lists, reference counted.
#pragma once
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class CAnimation : public Object {
public:
    static constexpr u32 kClassId = 0x69E45EC1u;

    unsigned int GetClassId() const override { return kClassId; }
};

}  // namespace NOX

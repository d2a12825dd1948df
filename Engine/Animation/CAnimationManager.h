// The reference-counting list of animations that each world keeps (one reference per
// listed animation). In an archive image it is a manager record inside the world.
#pragma once
#include "Core/TManager.h"
#include "Engine/Animation/CAnimation.h"

namespace NOX {

class CAnimationManager : public TManager<CAnimation> {
public:
    static constexpr u32 kClassId = 0x5B6B64CAu;

    CAnimationManager() {}
    CAnimationManager(const CAnimationManager& other) : TManager<CAnimation>(other) {}
    CAnimationManager& operator=(const CAnimationManager& other) {
        TManager<CAnimation>::operator=(other);
        return *this;
    }
};

}  // namespace NOX

// The reference-counting list of animators that each world keeps (one reference per
// listed animator). In an archive image it is a manager record inside the world.
#pragma once
#include "Core/TManager.h"
#include "Engine/Animation/CAnimator.h"

namespace NOX {

class CAnimatorManager : public TManager<CAnimator> {
public:
    static constexpr u32 kClassId = 0x519DAA4Bu;

    CAnimatorManager() {}
    CAnimatorManager(const CAnimatorManager& other) : TManager<CAnimator>(other) {}
    CAnimatorManager& operator=(const CAnimatorManager& other) {
        TManager<CAnimator>::operator=(other);
        return *this;
    }
};

}  // namespace NOX

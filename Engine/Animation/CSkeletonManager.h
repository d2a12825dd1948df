// A reference-counting list of skeletons (one reference per listed skeleton) and the
// factory of empty ones. Worlds do not keep one: a skeleton is held by its skinned model.
#pragma once
#include "Core/TManager.h"
#include "Engine/Animation/CSkeleton.h"

namespace NOX {

class CSkeletonManager : public TManager<CSkeleton> {
public:
    CSkeletonManager() {}
    CSkeletonManager(const CSkeletonManager& other) : TManager<CSkeleton>(other) {}
    CSkeletonManager& operator=(const CSkeletonManager& other) {
        TManager<CSkeleton>::operator=(other);
        return *this;
    }

    // An empty skeleton (reference count 1, no bones), or null without memory.
    static CSkeleton* Create();
};

}  // namespace NOX

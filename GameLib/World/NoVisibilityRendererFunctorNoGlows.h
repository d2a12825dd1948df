// The step of the cars' walk without culling: every node of the wanted alpha-blended
// flag (all nodes with the filter off) is drawn, as the engine's NoVisibilityRendererFunctor
// draws them, except the glow groups, which the glow pass draws on its own. The walk
// always goes on into the children.
#pragma once
#include "Engine/Scene/ForEachInHierDepthFirst.h"

namespace NOX {

class NoVisibilityRendererFunctorNoGlows {
public:
    // The class id of the glow groups a car's hierarchy may hold.
    static constexpr u32 kGlowGroupClassId = 0xBABEEF09u;

    NoVisibilityRendererFunctorNoGlows(const CRenderDeviceStateContext& context, const CCamera* camera,
                                       u32 renderFlags, bool alphaFilter, bool wantedAlpha)
        : m_Draw(context, camera, renderFlags, alphaFilter, wantedAlpha) {}

    bool operator()(const CObject3d* node) const {
        if (node->GetClassId() != kGlowGroupClassId) m_Draw(node);
        return true;
    }

private:
    NoVisibilityRendererFunctor m_Draw;
};

}  // namespace NOX

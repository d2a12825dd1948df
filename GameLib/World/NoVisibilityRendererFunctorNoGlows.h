// The step of the cars' walk without culling: every node of the wanted alpha-blended
// flag (all nodes with the filter off) is drawn, except the glow groups, which the glow
// pass draws on its own. The walk always goes on into the children.
#pragma once
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CCamera;
class CRenderDeviceStateContext;

class NoVisibilityRendererFunctorNoGlows {
public:
    // The class id of the glow groups a car's hierarchy may hold.
    static constexpr u32 kGlowGroupClassId = 0xBABEEF09u;

    NoVisibilityRendererFunctorNoGlows(const CRenderDeviceStateContext& context, const CCamera* camera,
                                       u32 renderFlags, bool alphaFilter, bool wantedAlpha)
        : m_pContext(&context),
          m_pCamera(camera),
          m_uiRenderFlags(renderFlags),
          m_bAlphaFilter(alphaFilter),
          m_bWantedAlpha(wantedAlpha) {}

    bool operator()(const CObject3d* node) const {
        if (m_bAlphaFilter && ((node->GetFlags() & eObject3dAlpha) != 0) != m_bWantedAlpha) return true;
        if (node->GetClassId() != kGlowGroupClassId) node->Render(*m_pContext, m_pCamera, m_uiRenderFlags);
        return true;
    }

private:
    const CRenderDeviceStateContext* m_pContext;
    const CCamera* m_pCamera;
    u32 m_uiRenderFlags;
    bool m_bAlphaFilter;
    bool m_bWantedAlpha;
};

}  // namespace NOX

// The step of the race world's culling walk (ForEachInHierDepthFirst): a node whose
// bounding sphere lies outside the frustum is not drawn and its sub-tree is skipped; a
// node inside or crossing it is drawn. With the alpha filter on, a node whose
// alpha-blended flag is not the wanted one is neither tested nor drawn, but its children
// are still visited (the opaque and transparent parts of one hierarchy are drawn by
// different passes).
#pragma once
#include "Engine/Scene/ForEachInHierDepthFirst.h"

namespace NOX {

class CFrustum;

class RendererFunctor {
public:
    RendererFunctor(const CFrustum& frustum, const CRenderDeviceStateContext& context, const CCamera* camera,
                    u32 renderFlags, bool alphaFilter, bool wantedAlpha)
        : m_pFrustum(&frustum),
          m_Draw(context, camera, renderFlags, alphaFilter, wantedAlpha),
          m_bAlphaFilter(alphaFilter),
          m_bWantedAlpha(wantedAlpha) {}

    bool operator()(const CObject3d* node) const {
        if (m_bAlphaFilter && ((node->GetFlags() & eObject3dAlpha) != 0) != m_bWantedAlpha) return true;
        if (!node->IsVisibleNormalized(*m_pFrustum)) return false;
        m_Draw(node);
        return true;
    }

private:
    const CFrustum* m_pFrustum;
    NoVisibilityRendererFunctor m_Draw;  // draws the nodes that pass
    bool m_bAlphaFilter;
    bool m_bWantedAlpha;
};

}  // namespace NOX

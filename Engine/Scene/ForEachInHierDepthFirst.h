// Depth-first walks of a node's sub-tree, and the functor that draws every node it is
// given (optionally only the alpha or only the opaque ones).
#pragma once
#include "Engine/Scene/CObject3d.h"

namespace NOX {

namespace detail {

template <class TNode, class F>
void ForEachInHierDepthFirstStep(TNode* node, F& f) {
    if (!node || !f(node)) return;
    // The list is read afresh at each step: the functor may add children.
    for (unsigned long i = 0; i < node->GetChildren().size(); ++i) ForEachInHierDepthFirstStep(node->GetChildren()[i], f);
}

}  // namespace detail

// Applies f to node and then, when f returned true, to each child's sub-tree in child
// order (pre-order): a node for which f returns false has its sub-tree skipped. The
// functor is taken by value; every node of one walk sees the same copy.
template <class TNode, class F>
void ForEachInHierDepthFirst(TNode* node, F f) {
    detail::ForEachInHierDepthFirstStep(node, f);
}

// The first node under root that pred accepts, each node's children (depth first, in
// child order) before the node itself and root last; null when none does.
template <class Pred>
CObject3d* FindInHierDepthFirst(CObject3d* root, const Pred& pred) {
    if (!root) return nullptr;
    const CObject3d::ChildArray& children = root->GetChildren();
    for (unsigned long i = 0; i < children.size(); ++i) {
        if (CObject3d* found = FindInHierDepthFirst(children[i], pred)) return found;
    }
    return pred(root) ? root : nullptr;
}

// Renders each node it is called with (Render with the stored context, camera and render
// flags), or, with the alpha filter on, only the nodes whose alpha flag is the wanted
// value. Always true: the walk goes on into the children.
class NoVisibilityRendererFunctor {
public:
    NoVisibilityRendererFunctor(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags,
                                bool alphaFilter, bool wantedAlpha)
        : m_pContext(&context),
          m_pCamera(camera),
          m_uiRenderFlags(renderFlags),
          m_bAlphaFilter(alphaFilter),
          m_bWantedAlpha(wantedAlpha) {}

    bool operator()(const CObject3d* node) const {
        const bool alpha = (node->GetFlags() & eObject3dAlpha) != 0;
        if (!m_bAlphaFilter || alpha == m_bWantedAlpha) node->Render(*m_pContext, m_pCamera, m_uiRenderFlags);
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

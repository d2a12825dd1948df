// A depth-first walk step (ForEachInHierDepthFirst) that lists the nodes a frustum sees:
// a node whose bounding sphere is not wholly outside is appended and its children are
// visited; a node outside is left out with its whole sub-tree.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class VisibilityPrecalcFunctor {
public:
    VisibilityPrecalcFunctor(const CFrustum& frustum, CGrowableArray<const CObject3d*>& visible)
        : m_pFrustum(&frustum), m_pVisible(&visible) {}

    bool operator()(const CObject3d* node) const {
        if (!node->IsVisibleNormalized(*m_pFrustum)) return false;
        m_pVisible->push_back(node);
        return true;
    }

private:
    const CFrustum* m_pFrustum;
    CGrowableArray<const CObject3d*>* m_pVisible;
};

}  // namespace NOX

// The cars' models grouped for the dynamic passes, built once from the cars' world when
// the scene is set up (CGameWorld::InitFastRenderDynModels): the root models of its
// opaque list in drawing order with one flag byte and one drawn-near byte each, and for
// every object of its alpha list the position of the model whose visibility it follows.
// The lists hold plain pointers: the cars' world owns the objects.
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/Types.h"

namespace NOX {

class CObject3d;
class CObjects3dManager;

struct sFastRenderDynModels {
    // Flag bytes: a model with kSkip or kSkipGuide is not drawn; one with kInView or
    // kInViewGuide counts as in view without a frustum test; kCull (the value at set-up)
    // counts as in view when its bounding sphere is not outside the frustum.
    enum : u8 {
        kCull = 0x01,
        kInView = 0x02,
        kSkip = 0x04,
        kInViewGuide = 0x08,
        kSkipGuide = 0x10,
    };

    sFastRenderDynModels() : m_poOpaqueManager(nullptr), m_poAlphaManager(nullptr) {}

    CGrowableArray<CObject3d*> m_aModels;
    CGrowableArray<u8> m_aModelFlags;       // one per model
    CGrowableArray<u8> m_aModelDrawnNear;   // one per model
    // One per object of the alpha list: a position in m_aModels, or -1. Wider than a
    // byte, so that any number of models can be named.
    CGrowableArray<s32> m_aAlphaOwner;
    CGrowableArray<CObject3d*> m_aSortedAlpha;  // scratch of the transparent pass
    CGrowableArray<float> m_aSortedAlphaKeys;
    const CObjects3dManager* m_poOpaqueManager;
    const CObjects3dManager* m_poAlphaManager;
};

}  // namespace NOX

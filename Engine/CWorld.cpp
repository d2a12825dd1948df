/*
 * Supplies a world whose per-frame steps do nothing but report success, so a derived class
 * overrides just what it needs.
 */
#include "Engine/CWorld.h"

namespace NOX {

CWorld::CWorld() : m_uiFlags(FLAGS_ALL), m_pfnPostRender(nullptr), m_pPostRenderUser(nullptr) {}

CWorld::~CWorld() {}

int CWorld::Initialize() { return 1; }

int CWorld::Update(const float&, const float&) { return 1; }

int CWorld::Render(CRenderDevice*, const float&, const float&) { return 1; }

int CWorld::RegisterPostRenderCallback(PostRenderCallback callback, void* user) {
    // Passing null empties the slot.
    m_pfnPostRender = callback;
    m_pPostRenderUser = user;
    return 1;
}

}  // namespace NOX

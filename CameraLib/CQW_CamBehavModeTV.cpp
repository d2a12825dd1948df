#include "CameraLib/CQW_CamBehavModeTV.h"

#include <cstdio>

#include "Core/NoxNew.h"

void CQW_KfFovNode::RecRemoveKfFovNode() {
    // Iteratively: a long list must not cost a deep recursion.
    CQW_KfFovNode* n = poNext;
    poNext = nullptr;
    while (n) {
        CQW_KfFovNode* next = n->poNext;
        NOX::NOX_SAFE_DELETE(n);
        n = next;
    }
}

CQW_CamBehavModeTV::~CQW_CamBehavModeTV() { ClearKeys(); }

void CQW_CamBehavModeTV::ClearKeys() {
    if (!m_poKeys) return;
    m_poKeys->RecRemoveKfFovNode();
    NOX::NOX_SAFE_DELETE(m_poKeys);
}

void CQW_CamBehavModeTV::Initialize(const void* params) {
    if (params) m_vPosOffset = static_cast<const SParams*>(params)->vPosOffset;
    ClearKeys();
}

bool CQW_CamBehavModeTV::AllocateFovKf(float focal, float param) {
    CQW_KfFovNode* node = NOX_NEW CQW_KfFovNode();
    if (!node) return false;
    node->fFocal = focal;
    node->fParam = param;
    CQW_KfFovNode** at = &m_poKeys;
    while (*at && (*at)->fParam <= param) at = &(*at)->poNext;
    node->poNext = *at;
    *at = node;
    return true;
}

int CQW_CamBehavModeTV::GetNumKeys() const {
    int n = 0;
    for (const CQW_KfFovNode* k = m_poKeys; k; k = k->poNext) ++n;
    return n;
}

bool CQW_CamBehavModeTV::GetParam(int& index, char* name, char* value) const {
    const int count = 1 + GetNumKeys();
    if (index < 0 || index >= count) return false;
    if (index == 0) {
        std::snprintf(name, kParamSize, "vPosOffset");
        std::snprintf(value, kParamSize, "%f, %f, %f", m_vPosOffset.x, m_vPosOffset.y, m_vPosOffset.z);
    } else {
        const CQW_KfFovNode* k = m_poKeys;
        for (int i = 1; i < index; ++i) k = k->poNext;
        std::snprintf(name, kParamSize, "vKFFocalNode");
        std::snprintf(value, kParamSize, "%f, %f", k->fFocal, k->fParam);
    }
    ++index;
    return index < count;
}

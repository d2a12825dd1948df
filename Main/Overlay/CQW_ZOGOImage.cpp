/*
 * Holds a user matrix and colour transform for a movie object, which is given pointers to them,
 * not copies. Values set before binding are kept and handed over by Init.
 */
#include "Main/Overlay/CQW_ZOGOImage.h"

#include <cstring>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CQW_ZOGOImage::CQW_ZOGOImage() : CQW_ZCallbackInterface("") { m_oCXForm.SetIdentity(); }

CQW_ZOGOImage::~CQW_ZOGOImage() {
    if (!m_poObj) return;
    // The object must lose its pointers into this picture before the picture's memory goes.
    if (m_bMatrix) m_poObj->SetUserTransform(nullptr);
    if (m_bCXForm) m_poObj->SetUserCXForm(nullptr);
    // The hooks are cleared only if they are still this picture's, so another interface bound
    // since then keeps its own.
    if (m_poObj->GetCallbackInterface() == this) m_poObj->SetHooks(nullptr, nullptr, nullptr);
}

void CQW_ZOGOImage::Init() {
    CQW_ZCallbackInterface::Init();
    if (!m_poObj) return;
    if (m_bMatrix) m_poObj->SetUserTransform(&m_oMatrix);
    if (m_bCXForm) m_poObj->SetUserCXForm(&m_oCXForm);
}

void CQW_ZOGOImage::SetName(const char* name) {
    std::strncpy(m_szName, name ? name : "", kNameSize - 1);
    m_szName[kNameSize - 1] = '\0';
}

void CQW_ZOGOImage::SetUserMatrix(const NOX::GMatrix2D& matrix) {
    m_oMatrix = matrix;
    m_bMatrix = true;
    // Handing the pointer again marks the object's transforms dirty.
    if (m_poObj) m_poObj->SetUserTransform(&m_oMatrix);
}

void CQW_ZOGOImage::SetUserCXForm(const CQW_ZCXForm& cxform) {
    m_oCXForm = cxform;
    m_bCXForm = true;
    if (m_poObj) m_poObj->SetUserCXForm(&m_oCXForm);
}

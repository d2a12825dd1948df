/*
 * Ties a game hook to a placed object and carries the hook's enabled and visible flags over to it.
 * InternalRegisterObj walks the chain with each object offered, while SetCallbackObj tests the
 * name and does the binding, which sets the object, its hooks and the view. Init needs that view
 * to notify; Uninit drops the object but keeps the view and the flags for a later binding.
 */
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

#include <cstring>
#include <strings.h>

#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZView.h"

CQW_ZCallbackInterface::CQW_ZCallbackInterface() : CQW_ZCallbackInterface(nullptr) {}

CQW_ZCallbackInterface::CQW_ZCallbackInterface(const char* name)
    : m_bNotify(0), m_poObj(nullptr), m_poView(nullptr), m_szName(), m_bEnabled(1), m_bVisible(1),
      m_poNext(nullptr), m_pUser(nullptr) {
    if (name) std::strncat(m_szName, name, kNameSize - 1);
}

u32 CQW_ZCallbackInterface::GetFlags() const { return 0xFF; }

void CQW_ZCallbackInterface::Init() {
    if (m_bNotify && m_poView) m_poView->NotifyInit(m_poObj);
}

void CQW_ZCallbackInterface::Uninit() { m_poObj = nullptr; }

bool CQW_ZCallbackInterface::RegisterObj(CQW_ZPlacedObj*) { return false; }

bool CQW_ZCallbackInterface::SetCallbackObj(CQW_ZPlacedObj* obj) {
    if (!obj) return false;
    if (m_szName[0] && strcasecmp(m_szName, obj->GetName()) != 0) return false;
    // Offering the bound object again counts as taken and leaves its hooks and flags as they are.
    if (m_poObj == obj) return true;
    if (m_poObj) m_poObj->SetHooks(nullptr, nullptr, nullptr);
    const u32 flags = GetFlags();
    obj->SetHooks(this, (flags & kFrameHook) ? this : nullptr, (flags & kDrawHook) ? this : nullptr);
    m_poObj = obj;
    CQW_ZDisplayList* list = obj->GetDisplayList();
    CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
    m_poView = movie ? movie->GetView() : nullptr;
    for (CQW_ZCallbackInterface* next = m_poNext; next; next = next->m_poNext) next->m_poView = m_poView;
    // The kept flags can only switch the object off: one already disabled or hidden stays so.
    if (obj->IsEnabled()) obj->SetEnabled(m_bEnabled != 0);
    if (obj->IsVisible()) obj->SetVisible(m_bVisible != 0);
    return true;
}

bool CQW_ZCallbackInterface::InternalRegisterObj(CQW_ZPlacedObj* obj) {
    for (CQW_ZCallbackInterface* at = this; at; at = at->m_poNext) {
        if (at->RegisterObj(obj)) return true;
        if (at->m_poNext && at->m_poNext->SetCallbackObj(obj)) return true;
    }
    return false;
}

void CQW_ZCallbackInterface::SetEnabled(bool enabled) {
    // The bound object changes now, and the kept flag serves the next binding.
    if (m_poObj) m_poObj->SetEnabled(enabled);
    m_bEnabled = enabled ? 1 : 0;
}

void CQW_ZCallbackInterface::SetVisible(bool visible) {
    if (m_poObj) m_poObj->SetVisible(visible);
    m_bVisible = visible ? 1 : 0;
}

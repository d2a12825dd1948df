/*
 * Keeps one shared pool of variant lists and hands out nodes from it. CreateManager has to succeed
 * before NewVar can give anything, and CVariant::DestroyVar brings nodes back through DestroyVar
 * here. A null list stands for the default list throughout.
 */
#include "GenericLib/CVariantMng.h"

#include "Core/NoxNew.h"

neMultiListMng<CVariant>* CVariantMng::s_poVariantListMng = nullptr;
neMultiList<CVariant>* CVariantMng::s_poDefaultVariantList = nullptr;

bool CVariantMng::CreateManager(unsigned int lists, unsigned int nodes) {
    if (s_poVariantListMng != nullptr) return true;
    if (lists == 0) return false;
    s_poVariantListMng = new (NOX::gmem, "", 0, "") neMultiListMng<CVariant>(lists, nodes);
    if (s_poVariantListMng == nullptr) return false;
    s_poDefaultVariantList = s_poVariantListMng->GetNewList();
    if (s_poDefaultVariantList == nullptr) {
        // A pool without its default list is dropped again, so a later call can start afresh.
        NOX::NOX_SAFE_DELETE(s_poVariantListMng);
        return false;
    }
    return true;
}

CVariant* CVariantMng::NewVar(neMultiList<CVariant>* list) {
    neMultiList<CVariant>* target = list != nullptr ? list : s_poDefaultVariantList;
    if (s_poVariantListMng == nullptr || target == nullptr) return nullptr;
    neListElem<CVariant>* node = target->Acquire();
    if (node == nullptr) return nullptr;
    CVariant& v = node->m_Value;
    // Runs before the owned flag is reset, because that flag decides whether a value left in the
    // node is freed.
    v.ClearValue();
    v.m_bOwned = false;
    v.m_pNext = nullptr;
    // Stays null for the default list; DestroyVar turns null into that list again.
    v.m_pList = list;
    return &v;
}

void CVariantMng::DestroyVar(CVariant* v, neMultiList<CVariant>* list) {
    if (list == nullptr) list = s_poDefaultVariantList;
    if (list == nullptr || v == nullptr) return;
    for (neListElem<CVariant>* node = list->GetHead(); node != nullptr; node = node->m_pNext) {
        // Nodes are found by the variant's address, so the cost grows with the list's length.
        if (&node->m_Value == v) {
            list->Remove(node);
            return;
        }
    }
}

void CVariantMng::ReleaseManager() {
    if (s_poVariantListMng == nullptr) return;
    s_poVariantListMng->Reset();
    NOX::NOX_SAFE_DELETE(s_poVariantListMng);
    // The default list came from the deleted manager, so its pointer must go too.
    s_poDefaultVariantList = nullptr;
}

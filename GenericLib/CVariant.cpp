/*
 * Holds one value in a union, with m_iType saying which member is valid and m_bOwned whether the
 * pointer must be given up with it. Every setter goes through ClearValue before it stores, so an
 * owned value is freed or released exactly where it is replaced. DestroyVar ends a whole chain and
 * hands the nodes back to CVariantMng.
 */
#include "GenericLib/CVariant.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/CVariantMng.h"
#include "GenericLib/IObject.h"

CVariant::~CVariant() { ClearValue(); }

CVariant* CVariant::GetAt(int i) {
    CVariant* v = this;
    for (; v != nullptr && i > 0; --i) v = v->m_pNext;
    // A negative i skips the loop and gives null. In a chain of two, GetAt(5) stops with i at 3,
    // also null.
    return i == 0 ? v : nullptr;
}

void CVariant::ClearValue() {
    if (m_iType != eTYPE_EMPTY && m_bOwned) {
        if (m_iType == eTYPE_TEXT || m_iType == eTYPE_BLOCK) {
            if (m_Value.p != nullptr && !NOX::IsMemoryLocked(m_Value.p)) {
                NOX::IAllocator::Instance()->Dealloc(m_Value.p, "", 0, "", NOX::eAllocType_Object);
            }
        } else if (m_iType == eTYPE_OBJECT) {
            IObject* object = static_cast<IObject*>(m_Value.p);
            m_Value.p = nullptr;
            // The variant is already empty when Release runs, so code reached from the object's
            // destructor cannot release it a second time through this variant.
            m_iType = eTYPE_EMPTY;
            if (object != nullptr) object->Release();
        }
    }
    m_iType = eTYPE_EMPTY;
    m_Value.p = nullptr;
}

void CVariant::DestroyVar() {
    // Clear the link before following it, so a chain that loops back ends.
    CVariant* next = m_pNext;
    m_pNext = nullptr;
    if (next != nullptr) next->DestroyVar();
    ClearValue();
    // The node may be reused from here on, so nothing of this variant is touched afterwards.
    CVariantMng::DestroyVar(this, m_pList);
}

void CVariant::SetText(char* text, bool owned) {
    ClearValue();
    m_iType = eTYPE_TEXT;
    m_Value.p = text;
    m_bOwned = owned;
}

bool CVariant::SetTextCopy(const char* text) {
    ClearValue();
    if (text == nullptr) return false;
    // Counts the terminator: "abc" takes 4 bytes. On a null text or a failed allocation the
    // variant stays empty.
    const size_t size = strlen(text) + 1;
    char* copy = static_cast<char*>(NOX::IAllocator::Instance()->Alloc(size, "", 0, "", NOX::eAllocType_Object));
    if (copy == nullptr) return false;
    memcpy(copy, text, size);
    SetText(copy, true);
    return true;
}

void CVariant::SetInt(int32_t value) {
    ClearValue();
    // m_bOwned may still be set from an earlier value; ClearValue ignores it for numbers.
    m_iType = eTYPE_INT;
    m_Value.i = value;
}

void CVariant::SetReal(double value) {
    ClearValue();
    m_iType = eTYPE_REAL;
    m_Value.d = value;
}

void CVariant::SetBlock(void* block, bool owned) {
    ClearValue();
    m_iType = eTYPE_BLOCK;
    m_Value.p = block;
    m_bOwned = owned;
}

void CVariant::SetObject(IObject* object, bool owned) {
    ClearValue();
    m_iType = eTYPE_OBJECT;
    m_Value.p = object;
    m_bOwned = owned;
}

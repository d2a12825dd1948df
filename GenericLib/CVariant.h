// A typed value of the named calls (IObject::Call): text, integer, real, an owned memory
// block or a game object, chained into argument lists through the next link. Variants
// live in nodes of the variant pool (CVariantMng) and are never copied.
#pragma once
#include <cstdint>

#include "GenericLib/neMultiList.h"

class IObject;

class CVariant {
public:
    enum EType {
        eTYPE_EMPTY = 0,
        eTYPE_TEXT = 1,    // char*
        eTYPE_INT = 2,     // signed 32-bit
        eTYPE_REAL = 3,    // 64-bit real
        eTYPE_BLOCK = 6,   // memory block
        eTYPE_OBJECT = 7,  // IObject*
    };

    CVariant() = default;
    CVariant(const CVariant&) = delete;
    CVariant& operator=(const CVariant&) = delete;
    // ClearValue.
    virtual ~CVariant();

    // Follows the next link i times; null past the end of the chain. GetAt(0) is this.
    CVariant* GetAt(int i);
    // Empties the variant. An owned text or block goes back to the engine allocator
    // (unless it lies in a locked archive image); an owned object is Released. The
    // owned flag keeps its value.
    void ClearValue();
    // Destroys the rest of the chain, then this variant's value, then gives its node back
    // to its list.
    void DestroyVar();

    // Setters empty the variant first. An owned text or block must come from the engine
    // allocator (IAllocator::Alloc, object kind); SetTextCopy makes such a copy.
    void SetText(char* text, bool owned);
    bool SetTextCopy(const char* text);
    void SetInt(int32_t value);
    void SetReal(double value);
    void SetBlock(void* block, bool owned);
    void SetObject(IObject* object, bool owned);

    EType GetType() const { return static_cast<EType>(m_iType); }
    bool IsOwned() const { return m_bOwned; }
    const char* GetText() const { return m_iType == eTYPE_TEXT ? static_cast<const char*>(m_Value.p) : nullptr; }
    int32_t GetInt() const { return m_iType == eTYPE_INT ? m_Value.i : 0; }
    double GetReal() const { return m_iType == eTYPE_REAL ? m_Value.d : 0.0; }
    void* GetBlock() const { return m_iType == eTYPE_BLOCK ? m_Value.p : nullptr; }
    IObject* GetObject() const { return m_iType == eTYPE_OBJECT ? static_cast<IObject*>(m_Value.p) : nullptr; }

    CVariant* GetNext() const { return m_pNext; }
    void SetNext(CVariant* next) { m_pNext = next; }
    // The pool list the variant lives in; null for the default list.
    neMultiList<CVariant>* GetList() const { return m_pList; }

private:
    friend class CVariantMng;

    union {
        void* p;
        int32_t i;
        double d;
    } m_Value = {nullptr};
    bool m_bOwned = false;
    int32_t m_iType = eTYPE_EMPTY;
    neMultiList<CVariant>* m_pList = nullptr;
    CVariant* m_pNext = nullptr;
};

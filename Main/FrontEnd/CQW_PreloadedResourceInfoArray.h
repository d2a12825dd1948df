// One list of preloaded menu resources: a counted array of records of one type, each
// filled by the list's load function from one entry of a list file and emptied by its
// unload function. The array comes from the engine's aligned array allocation.
#pragma once
#include "Core/NoxNew.h"
#include "GenericLib/QWChar.h"

template <class TRecord>
class CQW_PreloadedResourceInfoArray {
public:
    // (the entry's value, the entry's index, the record to fill)
    typedef void (*LoadFunction)(const QWchar* value, int index, TRecord* record);
    typedef void (*UnloadFunction)(TRecord* record);

    CQW_PreloadedResourceInfoArray(UnloadFunction unload, LoadFunction load)
        : m_pRecords(nullptr), m_iCount(0), m_pfnUnload(unload), m_pfnLoad(load) {}
    ~CQW_PreloadedResourceInfoArray() { Cleanup(); }
    CQW_PreloadedResourceInfoArray(const CQW_PreloadedResourceInfoArray&) = delete;
    CQW_PreloadedResourceInfoArray& operator=(const CQW_PreloadedResourceInfoArray&) = delete;

    // Makes room for count empty records, after unloading what the list held. False
    // without memory (the list is then empty).
    bool Allocate(int count) {
        Cleanup();
        if (count <= 0) return true;
        m_pRecords = NOX::NoxNewA<TRecord>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, 32);
        if (!m_pRecords) return false;
        for (int i = 0; i < count; ++i) m_pRecords[i] = TRecord();
        m_iCount = count;
        return true;
    }
    // Record index (below the count) loaded from value.
    void Load(const QWchar* value, int index) {
        if (index >= 0 && index < m_iCount) m_pfnLoad(value, index, &m_pRecords[index]);
    }
    // Unloads every record in order, then frees the array.
    void Cleanup() {
        for (int i = 0; i < m_iCount; ++i) m_pfnUnload(&m_pRecords[i]);
        m_iCount = 0;
        NOX::NOX_SAFE_DELETE_A(m_pRecords);
    }

    int GetCount() const { return m_iCount; }
    const TRecord* GetRecord(int index) const { return index >= 0 && index < m_iCount ? &m_pRecords[index] : nullptr; }

private:
    TRecord* m_pRecords;
    int m_iCount;
    UnloadFunction m_pfnUnload;
    LoadFunction m_pfnLoad;
};

// A view over the records of a locked vertex buffer (instance records, reordered in
// place by the instanced models).
#pragma once
#include "Platform/Types.h"

namespace NOX {

class CBufferEditor {
public:
    CBufferEditor() : m_pData(nullptr), m_uiCount(0), m_uiRecordSize(0) {}
    CBufferEditor(unsigned char* data, u32 count, u32 recordSize)
        : m_pData(data), m_uiCount(count), m_uiRecordSize(recordSize) {}

    unsigned char* GetData() const { return m_pData; }
    u32 GetCount() const { return m_uiCount; }
    u32 GetRecordSize() const { return m_uiRecordSize; }
    unsigned char* GetRecord(u32 i) const { return m_pData + static_cast<unsigned long>(i) * m_uiRecordSize; }

    // Exchanges two records byte for byte, through a 128-byte buffer (larger records in
    // 128-byte pieces). The same record twice changes nothing.
    void SwapElements(unsigned char* a, unsigned char* b) const;

protected:
    unsigned char* m_pData;
    u32 m_uiCount;
    u32 m_uiRecordSize;
};

}  // namespace NOX

/*
 * Writes the nine header words big-endian at fixed offsets, the layout Load reads back, so both
 * must change together; record needs 36 writable bytes.
 */
#include "XMLLib/CQW_XmlChunkHeader.h"

#include "Platform/Host/ByteOrder.h"

void CQW_XmlChunkHeader::Store(void* record) const {
    uint8_t* p = static_cast<uint8_t*>(record);
    Host::StoreBE32(p + 0, m_uReserved);
    Host::StoreBE32(p + 4, m_uNameOffset);
    Host::StoreBE32(p + 8, m_uSize);
    Host::StoreBE32(p + 12, m_uType);
    Host::StoreBE32(p + 16, m_uTextOffset);
    Host::StoreBE32(p + 20, m_uAttrCount);
    Host::StoreBE32(p + 24, m_uAttrOffset);
    Host::StoreBE32(p + 28, m_uChildCount);
    Host::StoreBE32(p + 32, m_uChildOffset);
}

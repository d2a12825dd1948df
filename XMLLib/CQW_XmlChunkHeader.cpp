#include "XMLLib/CQW_XmlChunkHeader.h"

#include "Platform/Host/ByteOrder.h"

CQW_XmlChunkHeader CQW_XmlChunkHeader::Load(const void* record) {
    const uint8_t* p = static_cast<const uint8_t*>(record);
    CQW_XmlChunkHeader h;
    h.m_uReserved = Host::LoadBE32(p + 0);
    h.m_uNameOffset = Host::LoadBE32(p + 4);
    h.m_uSize = Host::LoadBE32(p + 8);
    h.m_uType = Host::LoadBE32(p + 12);
    h.m_uTextOffset = Host::LoadBE32(p + 16);
    h.m_uAttrCount = Host::LoadBE32(p + 20);
    h.m_uAttrOffset = Host::LoadBE32(p + 24);
    h.m_uChildCount = Host::LoadBE32(p + 28);
    h.m_uChildOffset = Host::LoadBE32(p + 32);
    return h;
}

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

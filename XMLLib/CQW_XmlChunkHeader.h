// The 36-byte header of one element record in an XML binary cache (".bml").
// All words are big-endian in the file and in memory; they are read and written
// field by field, never by casting the buffer.
#pragma once
#include <cstdint>

#include "Platform/Host/ByteOrder.h"

struct CQW_XmlChunkHeader {
    static const uint32_t kSize = 36;

    uint32_t m_uReserved = 0;
    uint32_t m_uNameOffset = 0;   // offset of the tag name from the record start, 36 or 0
    uint32_t m_uSize = 0;         // header, strings, attributes and every descendant record
    uint32_t m_uType = 0;         // libxml2 node type 1..20, 0 for anything else
    uint32_t m_uTextOffset = 0;   // 0 when the node has no content
    uint32_t m_uAttrCount = 0;
    uint32_t m_uAttrOffset = 0;   // 0 when there are no attributes
    uint32_t m_uChildCount = 0;
    uint32_t m_uChildOffset = 0;  // 0 when there are no children

    // Inline: every record a cache load checks, and every accessor call, reads it.
    static CQW_XmlChunkHeader Load(const void* record) {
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
    void Store(void* record) const;
};

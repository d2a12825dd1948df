// The 36-byte header of one element record in an XML binary cache (".bml").
// All words are big-endian in the file and in memory; they are read and written
// field by field, never by casting the buffer.
#pragma once
#include <cstdint>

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

    static CQW_XmlChunkHeader Load(const void* record);
    void Store(void* record) const;
};

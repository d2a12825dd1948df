// Reads a record field after field, multi-byte values big-endian (the counterpart of
// CQW_BEWriter). Nothing is read past the record's size: once a field does not fit, it
// and every later one keep their values and the reader says so.
#pragma once
#include <cstdint>
#include <cstring>

#include "Core/GVector3.h"
#include "Platform/Host/ByteOrder.h"

class CQW_BEReader {
public:
    CQW_BEReader(const void* record, unsigned int size)
        : m_pRecord(static_cast<const unsigned char*>(record)), m_uiSize(size), m_uiOffset(0), m_bOk(true) {}

    void Field(uint8_t& v) {
        if (const unsigned char* p = Take(1)) v = *p;
    }
    void Field(int8_t& v) {
        if (const unsigned char* p = Take(1)) v = static_cast<int8_t>(*p);
    }
    // A run of bytes, whole or not at all.
    template <unsigned int N>
    void Field(uint8_t (&v)[N]) {
        if (const unsigned char* p = Take(N)) std::memcpy(v, p, N);
    }
    // Any byte but 0 is true.
    void Field(bool& v) {
        if (const unsigned char* p = Take(1)) v = *p != 0;
    }
    void Field(uint16_t& v) {
        if (const unsigned char* p = Take(2)) v = Host::LoadBE16(p);
    }
    void Field(int16_t& v) {
        if (const unsigned char* p = Take(2)) v = static_cast<int16_t>(Host::LoadBE16(p));
    }
    void Field(uint32_t& v) {
        if (const unsigned char* p = Take(4)) v = Host::LoadBE32(p);
    }
    void Field(int32_t& v) {
        if (const unsigned char* p = Take(4)) v = static_cast<int32_t>(Host::LoadBE32(p));
    }
    void Field(float& v) {
        if (const unsigned char* p = Take(4)) v = Host::LoadBEFloat(p);
    }
    // x, y, z.
    void Field(NOX::GVector3& v) {
        Field(v.x);
        Field(v.y);
        Field(v.z);
    }
    void Bytes(void* bytes, unsigned int count) {
        if (const unsigned char* p = Take(count)) std::memcpy(bytes, p, count);
    }
    void Skip(unsigned int count) { Take(count); }

    unsigned int Offset() const { return m_uiOffset; }
    // Every field was there.
    bool Ok() const { return m_bOk; }

private:
    const unsigned char* Take(unsigned int count) {
        if (!m_bOk || count > m_uiSize - m_uiOffset) {
            m_bOk = false;
            return nullptr;
        }
        const unsigned char* p = m_pRecord + m_uiOffset;
        m_uiOffset += count;
        return p;
    }

    const unsigned char* m_pRecord;
    unsigned int m_uiSize;
    unsigned int m_uiOffset;
    bool m_bOk;
};

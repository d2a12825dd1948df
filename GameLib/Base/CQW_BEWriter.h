// Writes a record field after field, multi-byte values big-endian: the replay parts of a
// car, the race status snapshot and the ghost blob keep the console's byte order on any
// host, and no structure is ever copied into them by a cast. Nothing is written past
// the record's size: a field that does not fit is dropped and the writer says so.
#pragma once
#include <cstdint>
#include <cstring>

#include "Core/GVector3.h"
#include "Platform/Host/ByteOrder.h"

class CQW_BEWriter {
public:
    CQW_BEWriter(void* record, unsigned int size)
        : m_pRecord(static_cast<unsigned char*>(record)), m_uiSize(size), m_uiOffset(0), m_bOk(true) {}

    void Field(uint8_t v) {
        if (unsigned char* p = Take(1)) *p = v;
    }
    void Field(int8_t v) { Field(static_cast<uint8_t>(v)); }
    // A run of bytes, whole or not at all.
    template <unsigned int N>
    void Field(const uint8_t (&v)[N]) {
        if (unsigned char* p = Take(N)) std::memcpy(p, v, N);
    }
    void Field(bool v) { Field(static_cast<uint8_t>(v ? 1 : 0)); }
    void Field(uint16_t v) {
        if (unsigned char* p = Take(2)) Host::StoreBE16(p, v);
    }
    void Field(int16_t v) { Field(static_cast<uint16_t>(v)); }
    void Field(uint32_t v) {
        if (unsigned char* p = Take(4)) Host::StoreBE32(p, v);
    }
    void Field(int32_t v) { Field(static_cast<uint32_t>(v)); }
    void Field(float v) {
        if (unsigned char* p = Take(4)) Host::StoreBEFloat(p, v);
    }
    // x, y, z.
    void Field(const NOX::GVector3& v) {
        Field(v.x);
        Field(v.y);
        Field(v.z);
    }
    void Bytes(const void* bytes, unsigned int count) {
        if (unsigned char* p = Take(count)) std::memcpy(p, bytes, count);
    }
    // count zero bytes.
    void Zeros(unsigned int count) {
        if (unsigned char* p = Take(count)) std::memset(p, 0, count);
    }
    // Passes over count bytes, leaving them as the record has them (a pad).
    void Skip(unsigned int count) { Take(count); }

    unsigned int Offset() const { return m_uiOffset; }
    // Every field fitted.
    bool Ok() const { return m_bOk; }

private:
    unsigned char* Take(unsigned int count) {
        if (!m_bOk || count > m_uiSize - m_uiOffset) {
            m_bOk = false;
            return nullptr;
        }
        unsigned char* p = m_pRecord + m_uiOffset;
        m_uiOffset += count;
        return p;
    }

    unsigned char* m_pRecord;
    unsigned int m_uiSize;
    unsigned int m_uiOffset;
    bool m_bOk;
};

// A growable array of bytes used as a bit set: bit i lives in byte i / 8, at bit
// position i mod 8 counted from the least significant bit. Sizes count bytes. The
// storage follows the engine's growable arrays (storage inside a loaded archive image
// is never freed nor grown in place), so bit sets can be read in place from world
// archives, where one is its byte count, its capacity and a pointer to the bytes.
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/Types.h"

namespace NOX {

class GArchive;

class CBitArray {
public:
    CBitArray() {}

    // n bytes: fewer keeps the storage; more takes exactly n when the capacity is smaller.
    // New bytes are not cleared.
    void resize(unsigned int n) { m_Bytes.resize(n); }
    // Every byte 0x00, or 0xFF.
    void Zero();
    void One();
    // Zero bytes are appended until bit i has its byte, then the bit is cleared.
    void ClearBit(unsigned int i);
    // The same, then the bit is set.
    void SetBit(unsigned int i);
    // Bit i; the caller keeps i below 8 x size().
    bool GetBit(unsigned int i) const { return (m_Bytes[i >> 3] & (1u << (i & 7))) != 0; }
    // Bit i, false beyond the bytes.
    bool TestBit(unsigned int i) const { return (i >> 3) < m_Bytes.size() && GetBit(i); }
    // The index of the highest bit set, or -1 when none is.
    long HighestSetBit() const;

    const u8* GetData() const { return m_Bytes.begin(); }
    unsigned int size() const { return static_cast<unsigned int>(m_Bytes.size()); }
    unsigned int capacity() const { return static_cast<unsigned int>(m_Bytes.capacity()); }
    u8 GetByte(unsigned int k) const { return m_Bytes[k]; }
    void SetByte(unsigned int k, u8 value) { m_Bytes[k] = value; }

    // The bytes array's walk (count, capacity, the bytes).
    unsigned int Serialize(GArchive& archive) { return m_Bytes.Serialize(archive); }

private:
    // Zero bytes appended until byte k exists; false without memory.
    bool Reach(unsigned int k);

    CGrowableArray<u8> m_Bytes;
};

}  // namespace NOX

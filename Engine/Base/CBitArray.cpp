/*
 * Fills, edits and scans a bit set kept in a growable byte array. The single-bit writers first
 * have Reach extend the array, and drop the write silently when it cannot.
 */
#include "Engine/Base/CBitArray.h"

#include <cstring>

#include "Core/GArchive.h"

namespace NOX {

void CBitArray::Zero() {
    if (!m_Bytes.empty()) std::memset(m_Bytes.begin(), 0x00, m_Bytes.size());
}

void CBitArray::One() {
    if (!m_Bytes.empty()) std::memset(m_Bytes.begin(), 0xFF, m_Bytes.size());
}

// Growth shows only in the size, so an unchanged size after an append means no memory.
bool CBitArray::Reach(unsigned int k) {
    while (m_Bytes.size() <= k) {
        const unsigned long before = m_Bytes.size();
        m_Bytes.push_back(0);
        if (m_Bytes.size() == before) return false;
    }
    return true;
}

void CBitArray::ClearBit(unsigned int i) {
    if (Reach(i >> 3)) m_Bytes[i >> 3] = static_cast<u8>(m_Bytes[i >> 3] & ~(1u << (i & 7)));
}

// Bit 10 lands in byte 1 under mask 4.
void CBitArray::SetBit(unsigned int i) {
    if (Reach(i >> 3)) m_Bytes[i >> 3] = static_cast<u8>(m_Bytes[i >> 3] | (1u << (i & 7)));
}

long CBitArray::HighestSetBit() const {
    for (unsigned long k = m_Bytes.size(); k-- > 0;) {
        const u8 byte = m_Bytes[k];
        if (!byte) continue;
        int b = 7;
        while (!(byte & (1u << b))) --b;
        return static_cast<long>(k * 8 + b);
    }
    return -1;
}

}  // namespace NOX

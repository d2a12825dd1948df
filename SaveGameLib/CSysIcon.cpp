/*
 * Keeps the banner as raw big-endian bytes, so the block can be written to the file as it stands.
 * Whether it is built is read from the signature itself, so Reset also makes it count as not
 * built.
 */
#include "SaveGameLib/CSysIcon.h"

#include <cstring>

#include "Platform/Host/ByteOrder.h"

const char CSysIcon::ICONSYS_FILENAME[] = "banner.bin";

CSysIcon::CSysIcon() { Reset(); }

bool CSysIcon::IsInit() const { return Host::LoadBE32(m_oBanner.bytes) == NAND_BANNER_SIGNATURE; }

void CSysIcon::Reset() { std::memset(m_oBanner.bytes, 0, sizeof m_oBanner.bytes); }

void CSysIcon::SetIconSpeed(u32 icon, u32 speed) {
    if (icon >= NAND_BANNER_ICON_MAX) return;
    u8* field = m_oBanner.bytes + NAND_BANNER_OFFSET_ICON_SPEED;
    // Icon 3 has shift 6: speed 2 clears bits 6 and 7, then sets 0x80.
    u32 shift = 2 * icon;
    u16 bits = Host::LoadBE16(field);
    bits = static_cast<u16>((bits & ~(3u << shift)) | ((speed & 3u) << shift));
    Host::StoreBE16(field, bits);
}

u32 CSysIcon::GetIconSpeed(u32 icon) const {
    if (icon >= NAND_BANNER_ICON_MAX) return 0;
    return (Host::LoadBE16(m_oBanner.bytes + NAND_BANNER_OFFSET_ICON_SPEED) >> (2 * icon)) & 3u;
}

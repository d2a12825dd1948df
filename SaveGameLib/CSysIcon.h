// The banner block of a save: what the console's data management screen shows (title,
// comment, banner picture, animated icon), laid out as the flash library's banner
// (NANDBanner, Platform/NAND/NAND.h). "banner.bin" holds its first
// FileSize(number of icons) bytes.
#pragma once
#include "Platform/NAND/NAND.h"

class CSysIcon {
public:
    static const char ICONSYS_FILENAME[];  // "banner.bin"
    static constexpr u32 kSize = sizeof(NANDBanner);

    CSysIcon();

    // The block starts with the banner's signature: it has been built.
    bool IsInit() const;
    // Clears all of the block.
    void Reset();

    NANDBanner* Banner() { return &m_oBanner; }
    u8* Bytes() { return m_oBanner.bytes; }
    const u8* Bytes() const { return m_oBanner.bytes; }

    // Two bits per icon in the big-endian speed field; icon is 0 to 7, speed 0 to 3.
    void SetIconSpeed(u32 icon, u32 speed);
    u32 GetIconSpeed(u32 icon) const;

    // Bytes of the banner file with that many icons (0 to 8).
    static u32 FileSize(int icons) { return NAND_BANNER_SIZE(static_cast<u32>(icons)); }

private:
    NANDBanner m_oBanner;
};

/*
 * Fills a save banner's header in its big-endian byte form, clearing the image first so that
 * whatever is not written stays zero.
 */
#include <cstring>

#include "Platform/Host/ByteOrder.h"
#include "Platform/NAND/NAND.h"

namespace {

void PutText(u8* field, const char16_t* text) {
    // Stops after 31 characters, leaving the field's last two bytes as the zero terminator; null
    // text writes nothing.
    for (int i = 0; text && i < NAND_BANNER_TITLE_MAX - 1 && text[i]; ++i) {
        Host::StoreBE16(field + 2 * i, static_cast<u16>(text[i]));
    }
}

}  // namespace

void NANDInitBanner(NANDBanner* banner, u32 flags, const char16_t* title, const char16_t* comment) {
    if (!banner) return;
    std::memset(banner->bytes, 0, sizeof banner->bytes);
    Host::StoreBE32(banner->bytes, NAND_BANNER_SIGNATURE);
    Host::StoreBE32(banner->bytes + NAND_BANNER_OFFSET_FLAGS, flags);
    PutText(banner->bytes + NAND_BANNER_OFFSET_TITLE, title);
    PutText(banner->bytes + NAND_BANNER_OFFSET_COMMENT, comment);
}

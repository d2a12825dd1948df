/*
 * Feeds the shared LZW decoder from a sliding input buffer. decompress runs decoder(), which asks
 * read_code for codes; that calls Refill when the buffer runs low, and ReadSource fetches from the
 * library or else the file. Position and dictionary survive between calls, so Restart must come
 * before another entry.
 */
#include "IOLib/unpacker.h"

#include <algorithm>
#include <cstring>

#include "Core/FileApi.h"
#include "IOLib/CAbsMixerLib.h"
#include "IOLib/IoErrorCallback.h"

unpacker::unpacker() { Restart(); }

void unpacker::Restart() {
    ResetDecoder();
    std::memset(m_aucInput, 0, sizeof(m_aucInput));
    m_iInputValid = 0;
    m_bSourceDry = false;
    m_pFile = nullptr;
    m_pLibrary = nullptr;
}

int unpacker::ReadSource(unsigned char* destination, int length) {
    if (length <= 0) return 0;
    if (m_pLibrary) return std::clamp(m_pLibrary->Read(destination, length), 0, length);
    if (!m_pFile) return 0;
    int got = int(std::min<u32>(NOX::fread(destination, 1, u32(length), m_pFile), u32(length)));
    if (got < length && !NOX::feof(m_pFile)) ReportIoError("IOERR_TEST_READ_");
    return got;
}

void unpacker::Refill() {
    int consumed = int(m_uiBitPos >> 3);
    int kept = m_iInputValid - consumed;
    std::memmove(m_aucInput, m_aucInput + consumed, size_t(kept));
    // The request is capped by the packed bytes not yet fetched, so reading never runs into
    // whatever follows the entry.
    int n = m_bSourceDry ? 0 : std::min(kInputSize - kept, m_iPackedSize - m_iBytesRead);
    int got = ReadSource(m_aucInput + kept, n);
    m_iBytesRead += got;
    // A source that delivers nothing when asked has nothing more to give.
    if (n > 0 && got == 0) m_bSourceDry = true;
    m_iInputValid = kept + got;
    // Only the offset inside the first kept byte remains: bit 8170 drops 1021 bytes and becomes
    // bit 2.
    m_uiBitPos &= 7;
}

int unpacker::read_code() {
    // A code of 12 bits starting at bit 7 spans three bytes, so five in hand are always enough.
    if (m_iInputValid - int(m_uiBitPos >> 3) < 5) Refill();
    if (m_uiBitPos + m_uiCodeWidth > uint32_t(m_iInputValid) * 8) return -1;
    uint32_t at = m_uiBitPos >> 3;
    uint32_t bits = uint32_t(m_aucInput[at]) | (uint32_t(m_aucInput[at + 1]) << 8) |
                    (uint32_t(m_aucInput[at + 2]) << 16);
    int code = int((bits >> (m_uiBitPos & 7)) & Mask());
    m_uiBitPos += m_uiCodeWidth;
    return code;
}

int unpacker::decompress(void* output, int packedSize, int wanted, NOX::GFile* file, CAbsMixerLib* library) {
    m_pOutput = static_cast<uint8_t*>(output);
    // This is the entry's whole packed size on each call, not the remainder, since m_iBytesRead
    // keeps counting across calls.
    m_iPackedSize = std::max(packedSize, 0);
    m_iWanted = std::max(wanted, 0);
    m_pFile = file;
    m_pLibrary = library;
    m_iOutCount = 0;
    if (!output) return 0;
    while (decoder()) {
    }
    return m_iOutCount;
}

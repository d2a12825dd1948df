// Resumable LZW unpacker of a packed archive entry. Packed bytes are pulled on demand
// into a 1024-byte buffer of its own from an archive library's Read (or, without a
// library, from an engine file); each call of
// decompress delivers at most the requested number of bytes and keeps its state for
// the next call, so an entry is read from its start, in order.
#pragma once
#include "IOLib/TLzwDecoder.h"

class CAbsMixerLib;
namespace NOX {
struct GFile;
}  // namespace NOX

class unpacker : public TLzwDecoder<unpacker> {
public:
    static constexpr int kInputSize = 1024;

    unpacker();

    // Decodes up to `wanted` bytes into `output` from a stream of `packedSize` packed
    // bytes read through `library`, or from `file` when no library is given. Returns the
    // bytes delivered: `wanted`, or fewer when the data ended, ran out or is damaged.
    int decompress(void* output, int packedSize, int wanted, NOX::GFile* file, CAbsMixerLib* library);

    // Forgets everything decoded so far, as a new unpacker.
    void Restart();

    int read_code();

private:
    void Refill();
    int ReadSource(unsigned char* destination, int length);

    uint8_t m_aucInput[kInputSize];
    int m_iInputValid;  // bytes of the buffer that came from the source
    bool m_bSourceDry;  // the source delivered less than asked: it has no more
    NOX::GFile* m_pFile;
    CAbsMixerLib* m_pLibrary;
};

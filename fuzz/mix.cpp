// The ".mix" reader on arbitrary bytes: the directory of an archive, every entry read
// whole and after a backward seek, and the bytes as a packed stream through both LZW
// unpackers, which must agree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Core/NoxNew.h"
#include "IOLib/CAbsMixerLib.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CMixerWrapper.h"
#include "IOLib/CQW_BufferWrapper.h"
#include "IOLib/buffer_unpacker.h"
#include "IOLib/unpacker.h"

namespace {

// Caps the output of one entry in ReadArchive and of each unpacker in Unpack at 262144 bytes, so
// that a small input which expands greatly cannot stall a run.
constexpr int kMaxOutput = 1 << 18;

// Feeds the streaming unpacker from memory it does not own. The position never passes the size, so
// the subtraction in Read cannot wrap; a negative length counts as zero, and at the end Read
// returns 0.
class MemoryLib : public CAbsMixerLib {
public:
    MemoryLib(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int Read(void* destination, int length) override {
        size_t n = std::min(size_t(length > 0 ? length : 0), m_size - m_pos);
        std::memcpy(destination, m_data + m_pos, n);
        m_pos += n;
        return int(n);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

void ReadArchive(const uint8_t* data, size_t size) {
    CMixerRTLib* lib = CMixerRTLib::Open("Fuzz.mix", NOX_NEW CQW_BufferWrapper(data, int(size)));
    if (!lib) return;
    std::vector<uint8_t> out(4096);
    for (int i = 0; i < lib->GetEntryCount() && i < 64; ++i) {
        // Lives only inside the loop body, so each reader is gone before the library is closed.
        CMixerWrapper reader("Fuzz.dat", lib, lib->GetEntryAt(i));
        int total = 0;
        for (int n; total < kMaxOutput && (n = reader.StreamRead(out.data(), int(out.size()))) > 0;) total += n;
        if (total > reader.StreamGetSize()) std::abort();
        // An entry that gave 10000 bytes is read again from 5000.
        reader.StreamSeek(total / 2);
        reader.StreamRead(out.data(), int(out.size()));
    }
    CMixerRTLib::Close(lib);
}

void Unpack(const uint8_t* data, size_t size) {
    int packedSize = int(size);
    static std::vector<uint8_t> a(kMaxOutput), b(kMaxOutput);

    MemoryLib lib(data, size);
    static auto streamed = std::make_unique<unpacker>();
    // The unpacker is kept between inputs, so state from the previous one must be cleared first.
    streamed->Restart();
    int na = 0;
    // Pieces of 777 bytes make the unpacker stop and resume at uneven places; the last piece
    // shrinks to the room left, 295 bytes when the buffer fills completely.
    for (int n; na < kMaxOutput && (n = streamed->decompress(a.data() + na, packedSize, std::min(777, kMaxOutput - na),
                                                              nullptr, &lib)) > 0;)
        na += n;

    static auto whole = std::make_unique<buffer_unpacker>();
    *whole = buffer_unpacker();
    whole->SetInput(data, packedSize);
    whole->SetOutput(b.data(), kMaxOutput);
    int nb = whole->DecodeAll();
    // The lengths are compared first, so the bytes are compared only when both unpackers wrote
    // that many. Anything beyond may be left from an earlier input.
    if (nb != na || whole->IsDamaged() != streamed->IsDamaged() || std::memcmp(a.data(), b.data(), size_t(na)) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // This limit also lets the size be converted to int without loss.
    if (size > (1 << 20)) return 0;
    ReadArchive(data, size);
    Unpack(data, size);
    return 0;
}

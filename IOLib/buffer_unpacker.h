// LZW unpacker over packed bytes already in memory, for a whole entry at once. Its user
// sets packed size, wanted, output and input, then calls decoder() until it returns 0;
// the output count is the number of bytes produced.
#pragma once
#include "IOLib/TLzwDecoder.h"

class buffer_unpacker : public TLzwDecoder<buffer_unpacker> {
public:
    buffer_unpacker();

    void SetInput(const void* input, int packedSize);
    void SetOutput(void* output, int wanted);

    // Convenience for the usual use: decode everything into output, return the count.
    int DecodeAll();

    int read_code();

private:
    const uint8_t* m_pInput;
};

// The vertices of one GXBegin as they arrive: bytes from the writers (or a replayed
// display list) are cut into vertices of the current layout, decoded, transformed and
// handed to the primitive assembler.
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

class GXVertexStream {
public:
    static void Begin(u32 primitive, u32 format, u32 count);
    static void Write(const void* data, u32 size);
    // Write of one 16-bit value as its bytes in memory.
    static void WriteU16(u16 value);
    // Ends the primitive; vertices still missing are reported and the primitive dropped.
    static void End();
};

}  // namespace GXImpl

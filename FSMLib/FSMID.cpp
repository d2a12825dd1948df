#include "FSMLib/FSMID.h"

#include "Platform/Host/ByteOrder.h"

uint32_t FSMID(const char* name) {
    // The name, upper-cased, in a zero-filled buffer one word longer than the longest
    // name, so the look at the byte after the last word never leaves the buffer.
    unsigned char buffer[kFSMIDMaxName + 4] = {};
    for (unsigned int i = 0; name != nullptr && i < kFSMIDMaxName && name[i] != '\0'; ++i) {
        const char c = name[i];
        buffer[i] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    static const uint32_t kWeights[3] = {1u, 0x2F2F2F2Fu, 0x9DF44AA1u};
    uint32_t id = 0;
    for (unsigned int i = 0; 4 * i < kFSMIDMaxName; ++i) {
        const uint32_t w = Host::LoadLE32(buffer + 4 * i);
        id += kWeights[i % 3] * (w - 0x30303030u);
        if (buffer[4 * i + 4] == 0) break;
    }
    return id;
}

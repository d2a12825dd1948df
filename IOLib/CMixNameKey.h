// The key stream that scrambles entry names in ".mix" archives: 260 bytes, one per
// position of the 260-byte name field, the same for every archive. The game reads
// archives with it and the archive writer writes them with it, so both take it from
// here. It is a setting of the stand-in (RR_MIX_KEY, hex); without one, the project's
// own key is used.
#pragma once
#include <cstddef>

class CMixNameKey {
public:
    static constexpr size_t kSize = 260;

    // The key in force. A configured key of another length than 260 bytes is repeated
    // to fill the field.
    static void Get(unsigned char key[kSize]);

    // XORs every byte of a 260-byte name field with the key (scrambling and
    // unscrambling are the same operation).
    static void Apply(char field[kSize]);

    // The project's own key, used when the setting is empty.
    static const unsigned char* ProjectKey();
};

// 64-bit ids of names. Scene objects, meshes, textures, materials, input actions and
// the like are compared by these ids instead of by their names.
#pragma once
#include <cstdint>

namespace NOX {

// The id of a zero-terminated name. Case does not matter ("abc" and "ABC" share an id);
// only the first 126 characters count. A name that starts with '#' is read as the id
// itself in hexadecimal ("#1f" is 0x1F; other characters are skipped). Never 0.
// A null name is treated as the empty name.
uint64_t Hash64(const char* name);

}  // namespace NOX

// The body writer of bitmap definitions:
//
//   DefineBits id=N texture=T width=W height=H
//
// the character id, the texture id (an id of the movie's graphics libraries,
// docs/formats/gfxlib.md; negative ids are written as their 32-bit pattern) and the
// bitmap's size in pixels, which bitmap fills scale their matrix by.
#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

bool WriteDefineBits(const Line& line, Writer&, Body* body, std::string* error) {
    if (!line.args.empty()) {
        *error = line.Error("DefineBits fields are written key=value");
        return false;
    }
    if (!OnlyFields(line, {"id", "texture", "width", "height"}, error)) return false;
    for (const char* needed : {"id", "texture", "width", "height"}) {
        if (!line.Has(needed)) {
            *error = line.Error(std::string("DefineBits needs ") + needed);
            return false;
        }
    }
    int64_t id = 0, texture = 0, width = 0, height = 0;
    if (!line.Int("id", 0, 0xFFFF, &id, error) || !line.Int("texture", -0x80000000ll, 0xFFFFFFFFll, &texture, error) ||
        !line.Int("width", 0, 0xFFFF, &width, error) || !line.Int("height", 0, 0xFFFF, &height, error)) {
        return false;
    }
    body->U16(static_cast<uint16_t>(id));
    body->U32(static_cast<uint32_t>(texture));
    body->U16(static_cast<uint16_t>(width));
    body->U16(static_cast<uint16_t>(height));
    return true;
}

}  // namespace Vxf

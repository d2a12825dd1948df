// The sound definition line: "DefineSound id=n name=Template".
#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

bool WriteDefineSound(const Line& line, Writer&, Body* body, std::string* error) {
    if (!line.args.empty()) {
        *error = line.Error("DefineSound fields are written key=value");
        return false;
    }
    if (!OnlyFields(line, {"id", "name"}, error)) return false;
    if (!line.Has("id") || !line.Has("name")) {
        *error = line.Error("DefineSound needs an id and a name");
        return false;
    }
    int64_t id = 0;
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    const std::string& name = line.fields.at("name");
    if (name.find('\0') != std::string::npos) {
        *error = line.Error("the sound name holds a zero byte");
        return false;
    }
    body->U16(static_cast<uint16_t>(id));
    body->U16(0);  // not read by the player
    body->Bytes(name);
    body->U8(0);
    return true;
}

}  // namespace Vxf

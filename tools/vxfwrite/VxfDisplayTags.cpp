// The body writers of the display-list and control tags: placements, removals, the
// background colour and exported names.
#include <string>
#include <vector>

#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

namespace {

// Writes 24 bytes, the identity when the line has no matrix. PlaceObject relies on that default
// because its matrix is not optional in the file; PlaceObject2 calls this only when the field was
// given.
bool Matrix(const Line& line, Body* body, std::string* error) {
    std::vector<float> m = {1, 1, 0, 0, 0, 0};
    if (line.Has("matrix") && !FloatList(line, "matrix", 6, &m, error)) return false;
    body->Matrix(m.data());
    return true;
}

// Has no default, so callers check for cxform first. The range given to IntList is that of a
// signed 16-bit number, which keeps the narrowing below from changing a term. A multiply term of
// 128 is one half.
bool CXForm(const Line& line, Body* body, std::string* error) {
    std::vector<int64_t> terms;
    if (!line.IntList("cxform", 8, -0x8000, 0x7FFF, &terms, error)) return false;
    int16_t t[8];
    for (int i = 0; i < 8; ++i) t[i] = static_cast<int16_t>(terms[i]);
    body->CXForm(t);
    return true;
}

// Reads a field that must be given. The range is fixed at 0 to 65535 because the callers write the
// result as 16 bits.
bool Required(const Line& line, const char* key, int64_t* out, std::string* error) {
    if (!line.Has(key)) {
        *error = line.Error(line.name + " needs " + key);
        return false;
    }
    return line.Int(key, 0, 0xFFFF, out, error);
}

}  // namespace

// "PlaceObject id=N depth=D [matrix=sx,sy,k0,k1,tx,ty] [cxform=8 terms]": code 4; the
// colour transform makes the body 44 bytes long, without it is 28.
bool WritePlaceObject(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "depth", "matrix", "cxform"}, error)) return false;
    int64_t id = 0, depth = 0;
    // Both numbers are checked before the first byte is written.
    if (!Required(line, "id", &id, error) || !Required(line, "depth", &depth, error)) return false;
    body->U16(static_cast<uint16_t>(id));
    body->U16(static_cast<uint16_t>(depth));
    if (!Matrix(line, body, error)) return false;
    // No flag announces the transform, so its 16 bytes at the end show only in the body's length.
    return !line.Has("cxform") || CXForm(line, body, error);
}

// "PlaceObject2 depth=D [move] [id=N] [matrix=...] [cxform=...] [ratio=n] [name=text]
// [clip=depth]": code 26, each field flagged when given.
bool WritePlaceObject2(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "depth", "matrix", "cxform", "ratio", "name", "clip"}, error)) return false;
    bool move = false;
    // The one bare word allowed is move, and repeating it changes nothing.
    for (const std::string& word : line.args) {
        if (word != "move") {
            *error = line.Error("PlaceObject2 takes the word move and key=value fields");
            return false;
        }
        move = true;
    }
    // The numbers are read before the flags byte is written; the matrix, transform and name are
    // checked while they are written, so a failure there leaves a partial body behind a false
    // result.
    int64_t depth = 0, id = 0, ratio = 0, clip = 0;
    if (!Required(line, "depth", &depth, error)) return false;
    if (line.Has("id") && !line.Int("id", 0, 0xFFFF, &id, error)) return false;
    if (line.Has("ratio") && !line.Int("ratio", 0, 0xFFFF, &ratio, error)) return false;
    if (line.Has("clip") && !line.Int("clip", 0, 0xFFFF, &clip, error)) return false;
    // The flags follow the presence of a field, not its value: ratio=0 still sets 0x10 and writes
    // two zero bytes. "depth=3 move matrix=..." gives 0x01 + 0x04 = 0x05.
    const uint8_t flags = (move ? 0x01 : 0) | (line.Has("id") ? 0x02 : 0) | (line.Has("matrix") ? 0x04 : 0) |
                          (line.Has("cxform") ? 0x08 : 0) | (line.Has("ratio") ? 0x10 : 0) |
                          (line.Has("name") ? 0x20 : 0) | (line.Has("clip") ? 0x40 : 0);
    body->U8(flags);
    // The depth has no flag and stands in each PlaceObject2 body, ahead of the optional fields.
    body->U16(static_cast<uint16_t>(depth));
    // From here the optional fields go out in the order of their flag bits, lowest first. A reader
    // finds them by the flags alone, so a new field has to keep its flag and its place in step.
    if (line.Has("id")) body->U16(static_cast<uint16_t>(id));
    if (line.Has("matrix") && !Matrix(line, body, error)) return false;
    if (line.Has("cxform") && !CXForm(line, body, error)) return false;
    if (line.Has("ratio")) body->U16(static_cast<uint16_t>(ratio));
    // String writes nothing when it refuses a text, but the flags byte already out announces a
    // name, so the tag has to be given up.
    if (line.Has("name") && !body->String(line.fields.at("name"))) {
        *error = line.Error("the name is too long");
        return false;
    }
    if (line.Has("clip")) body->U16(static_cast<uint16_t>(clip));
    return true;
}

// "RemoveObject depth=D [id=N]": code 5.
bool WriteRemoveObject(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "depth"}, error)) return false;
    int64_t id = 0, depth = 0;
    // The id may be left out, and is then written as 0, so the body is 4 bytes long either way.
    if (line.Has("id") && !line.Int("id", 0, 0xFFFF, &id, error)) return false;
    if (!Required(line, "depth", &depth, error)) return false;
    body->U16(static_cast<uint16_t>(id));
    body->U16(static_cast<uint16_t>(depth));
    return true;
}

// "RemoveObject2 depth=D": code 28.
bool WriteRemoveObject2(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"depth"}, error)) return false;
    int64_t depth = 0;
    // This form has no id at all; its body is the two bytes of depth.
    if (!Required(line, "depth", &depth, error)) return false;
    body->U16(static_cast<uint16_t>(depth));
    return true;
}

// "SetBackgroundColor color=r,g,b,a": code 9.
bool WriteSetBackgroundColor(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"color"}, error)) return false;
    std::vector<int64_t> c;
    if (!line.Has("color")) {
        *error = line.Error("SetBackgroundColor needs color");
        return false;
    }
    // Asking for four values is what makes c[0] to c[3] valid below, and the range of 0 to 255
    // lets each fit its byte.
    if (!line.IntList("color", 4, 0, 255, &c, error)) return false;
    body->Color(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                static_cast<uint8_t>(c[3]));
    return true;
}

// "ExportAssets id:name...": code 56, each entry its id, the name's length with its zero
// and the name.
bool WriteExportAssets(const Line& line, Writer&, Body* body, std::string* error) {
    if (!line.fields.empty()) {
        *error = line.Error("ExportAssets takes id:name words");
        return false;
    }
    // The count goes out before the words are checked, so a bad word leaves a partial body and a
    // false result. With no words the body is a count of 0.
    body->U16(static_cast<uint16_t>(line.args.size()));
    for (const std::string& word : line.args) {
        // The first colon splits the word, so a name may itself hold colons.
        const size_t colon = word.find(':');
        int64_t id = 0;
        // The size less the colon's position equals the name's length plus one, the same number
        // written below as 16 bits. For "7:hero" that is 6 - 1 = 5, four letters and the closing
        // zero. An empty name passes, with a length of 1.
        if (colon == std::string::npos || !ParseInt(word.substr(0, colon), &id) || id < 0 || id > 0xFFFF ||
            word.size() - colon > 0xFFFF) {
            *error = line.Error("an export is id:name");
            return false;
        }
        const std::string name = word.substr(colon + 1);
        body->U16(static_cast<uint16_t>(id));
        // The length counts the closing zero, which is added by hand because Bytes copies the name
        // alone.
        body->U16(static_cast<uint16_t>(name.size() + 1));
        body->Bytes(name);
        body->U8(0);
    }
    return true;
}

}  // namespace Vxf

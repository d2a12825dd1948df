// The body writers of the text definitions. A static text is a block of lines:
//
//   DefineText id=1 bounds=0,0,200,40 [matrix=sx,sy,k0,k1,tx,ty] [records=n]  # or DefineText2
//   TextRecord key=TITLE [font="Big Title" height=20] [color=r,g,b,a] [x=dx] [y=dy]
//   EndText
//
// (the record count written is the records plus one, unless records= says otherwise);
// an edit text is one line, each optional field announced by its flag bit:
//
//   DefineEditText id=2 bounds=0,0,200,40 [font="Big Title" height=20] [color=r,g,b,a]
//       [maxlength=n] [align=n] [margins=left,right] [indent=n] [leading=n] [var=name]
//       [text=KEY] [flags=bits]
//
// align= (or margins, indent, leading) writes the layout fields; flags= adds property
// bits (word wrap 0x4000, multiline 0x2000, password 0x1000, read only 0x800, auto size
// 0x40, no select 0x10, border 8, use outlines 1).
#include <string>
#include <vector>

#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

namespace {

// The four numbers are written in the order given. Negative ones keep their 32-bit two's
// complement pattern, so -1 is written as 0xFFFFFFFF.
bool Rect(const Line& line, Body* body, std::string* error) {
    std::vector<int64_t> r;
    if (!line.Has("bounds")) {
        *error = line.Error(line.name + " needs bounds");
        return false;
    }
    if (!line.IntList("bounds", 4, INT32_MIN, INT32_MAX, &r, error)) return false;
    for (int64_t v : r) body->U32(static_cast<uint32_t>(static_cast<int32_t>(v)));
    return true;
}

// Has is tested first because Int throws on a missing field; this way the user gets a message with
// the line number.
bool Id(const Line& line, Body* body, std::string* error) {
    int64_t id = 0;
    if (!line.Has("id")) {
        *error = line.Error(line.name + " needs an id");
        return false;
    }
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    body->U16(static_cast<uint16_t>(id));
    return true;
}

// A missing field is written as an empty string, not refused, so callers that want nothing written
// must test Has themselves.
bool Text(const Line& line, const std::string& key, Body* body, std::string* error) {
    const auto it = line.fields.find(key);
    if (!body->String(it == line.fields.end() ? std::string() : it->second)) {
        *error = line.Error(key + " is too long");
        return false;
    }
    return true;
}

// Needs the color field to be present. The range 0 to 255 makes the casts to a byte lossless.
bool ColorField(const Line& line, Body* body, std::string* error) {
    std::vector<int64_t> c;
    if (!line.IntList("color", 4, 0, 255, &c, error)) return false;
    body->Color(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                static_cast<uint8_t>(c[3]));
    return true;
}

// The range covers signed and unsigned 16-bit values alike: -1 and 65535 both write 0xFFFF. When
// the field is absent the fallback is written, so two bytes' worth of value always go out.
bool U16Field(const Line& line, const std::string& key, int64_t fallback, Body* body, std::string* error) {
    int64_t v = fallback;
    if (line.Has(key) && !line.Int(key, -0x8000, 0xFFFF, &v, error)) return false;
    body->U16(static_cast<uint16_t>(v));
    return true;
}

// The flag byte goes first and says which optional values follow, so the tests below must match it
// and keep their order. For key=TITLE x=5 the record is flags 0x01, then 5, then the text TITLE.
bool WriteTextRecord(const Line& line, Body* body, std::string* error) {
    if (!OnlyFields(line, {"key", "font", "height", "color", "x", "y"}, error)) return false;
    uint8_t flags = 0;
    if (line.Has("font")) flags |= 0x08;
    if (line.Has("color")) flags |= 0x04;
    if (line.Has("y")) flags |= 0x02;
    if (line.Has("x")) flags |= 0x01;
    body->U8(flags);
    if ((flags & 0x08) && !Text(line, "font", body, error)) return false;
    if ((flags & 0x04) && !ColorField(line, body, error)) return false;
    // x is written before y although its bit is the lower one; the order of the writes is not the
    // order of the bits.
    if ((flags & 0x01) && !U16Field(line, "x", 0, body, error)) return false;
    if ((flags & 0x02) && !U16Field(line, "y", 0, body, error)) return false;
    // The height belongs to the font bit and has none of its own: with a font it is written even
    // when not given, as 0, and without a font it is left out.
    if ((flags & 0x08) && !U16Field(line, "height", 0, body, error)) return false;
    return Text(line, "key", body, error);
}

}  // namespace

// Consumes the lines after its own, up to and including EndText, through the writer's reader, so
// the timeline goes on behind the block.
bool WriteDefineText(const Line& line, Writer& writer, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "bounds", "matrix", "records"}, error)) return false;
    if (!Id(line, body, error) || !Rect(line, body, error)) return false;
    // The identity matrix, in the order of the matrix field: scales of 1, the rest 0.
    std::vector<float> m = {1, 1, 0, 0, 0, 0};
    if (line.Has("matrix") && !FloatList(line, "matrix", 6, &m, error)) return false;
    body->Matrix(m.data());
    body->U16(0);
    // The records are collected apart because their count has to be written before them.
    Body records;
    int64_t count = 0;
    Line next;
    for (;;) {
        // WriteTimeline cleared *error before reading, so an empty text here means that the source
        // ran out, and a filled one that the line could not be read.
        if (!writer.NextLine(&next, error)) {
            if (error->empty()) *error = line.Error("DefineText is not closed by EndText");
            return false;
        }
        if (next.name == "EndText") break;
        if (next.name != "TextRecord") {
            *error = next.Error("a static text holds TextRecord lines");
            return false;
        }
        if (!WriteTextRecord(next, &records, error)) return false;
        ++count;
    }
    // Two TextRecord lines write a count of 3. With records=7 the count is 7, while the bytes of
    // the same two records follow unchanged.
    if (line.Has("records") && !line.Int("records", 0, 0xFFFF, &count, error)) return false;
    else if (!line.Has("records")) ++count;
    body->U16(static_cast<uint16_t>(count));
    body->Bytes(records.Data());
    return true;
}

bool WriteDefineEditText(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "bounds", "font", "height", "color", "maxlength", "align", "margins", "indent",
                           "leading", "var", "text", "flags"},
                    error))
        return false;
    if (!Id(line, body, error) || !Rect(line, body, error)) return false;
    int64_t extra = 0;
    if (line.Has("flags") && !line.Int("flags", 0, 0xFFFF, &extra, error)) return false;
    // Any one of the four fields brings in the whole layout group, with 0 for those not given:
    // align=2 alone writes the byte 2 and then four 16-bit zeros.
    const bool layout = line.Has("align") || line.Has("margins") || line.Has("indent") || line.Has("leading");
    // Bits from flags= are joined with those of the fields present: font, text and flags=0x2000
    // give 0xA100. The writes below follow the fields on the line, not these bits.
    uint16_t flags = static_cast<uint16_t>(extra);
    if (line.Has("font")) flags |= 0x0100;
    if (line.Has("color")) flags |= 0x0400;
    if (line.Has("maxlength")) flags |= 0x0200;
    if (layout) flags |= 0x0020;
    if (line.Has("text")) flags |= 0x8000;
    body->U16(flags);
    if (line.Has("font") && (!Text(line, "font", body, error) || !U16Field(line, "height", 0, body, error)))
        return false;
    if (line.Has("color") && !ColorField(line, body, error)) return false;
    if (line.Has("maxlength") && !U16Field(line, "maxlength", 0, body, error)) return false;
    if (layout) {
        int64_t align = 0;
        // One byte holds signed and unsigned values alike, so -1 and 255 both write 0xFF.
        if (line.Has("align") && !line.Int("align", -128, 255, &align, error)) return false;
        body->U8(static_cast<uint8_t>(align));
        std::vector<int64_t> margins = {0, 0};
        if (line.Has("margins") && !line.IntList("margins", 2, 0, 0xFFFF, &margins, error)) return false;
        body->U16(static_cast<uint16_t>(margins[0]));
        body->U16(static_cast<uint16_t>(margins[1]));
        if (!U16Field(line, "indent", 0, body, error) || !U16Field(line, "leading", 0, body, error)) return false;
    }
    // The variable name has no flag bit and is written every time, empty when not given; the text
    // comes after it, and only if present.
    if (!Text(line, "var", body, error)) return false;
    if (line.Has("text") && !Text(line, "text", body, error)) return false;
    return true;
}

}  // namespace Vxf

// The body writer of shape definitions. A shape is a block of lines:
//
//   DefineShape id=1 bounds=0,0,100,50 [records=n]   # (or DefineShape2, DefineShape3)
//   FillStyle solid color=255,0,0,255
//   FillStyle linear matrix=sx,sy,k0,k1,tx,ty stops=ratio,r,g,b,a,...   # radial alike
//   FillStyle bitmap [kind=0x41] [bitmap=id] [matrix=...]
//   FillStyle type=0x13                  # any type byte alone
//   LineStyle width=4 color=0,0,0,255
//   Contour 0,0 10,0 10,10 [close] [fill0=1] [fill1=n] [line=n]
//   Style [move=x,y] [fill0=n] [fill1=n] [line=n] [new]
//   Edge dx,dy
//   Curve cdx,cdy,adx,ady
//   EndShape
//
// Style lines before the first record are the shape's; after a "Style ... new" they
// are that record's new styles. A contour is a style change that moves to its first
// point, then straight edges from point to point (and back to the first with close).
// The record count written is the records plus one, unless records= says otherwise.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

namespace {

// A set of fill and line styles, already encoded. The two kinds are kept apart, each with its
// count, because their lines may be mixed in the source while the file wants a count, the fills, a
// count and the lines. A count goes up only after its style was written whole.
struct Styles {
    uint16_t fillCount = 0, lineCount = 0;
    Body fills, lines;
};

// A point written "x,y".
bool Point(const Line& line, const std::string& text, float* x, float* y, std::string* error) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || !ParseFloat(text.substr(0, comma), x) || !ParseFloat(text.substr(comma + 1), y)) {
        *error = line.Error("a point is written x,y: \"" + text + "\"");
        return false;
    }
    return true;
}

// Shared by solid fills and line styles; without a color field the result is opaque black.
bool Color(const Line& line, Body* body, std::string* error) {
    std::vector<int64_t> c = {0, 0, 0, 255};
    if (line.Has("color") && !line.IntList("color", 4, 0, 255, &c, error)) return false;
    body->Color(static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                static_cast<uint8_t>(c[3]));
    return true;
}

// Writes the identity matrix when the line gives none, since gradient and bitmap fills hold a
// matrix in either case.
bool StyleMatrix(const Line& line, Body* body, std::string* error) {
    std::vector<float> m = {1, 1, 0, 0, 0, 0};
    if (line.Has("matrix") && !FloatList(line, "matrix", 6, &m, error)) return false;
    body->Matrix(m.data());
    return true;
}

// Appends one fill style to styles->fills: a type byte, then what that type needs. On a failure
// part of the style may stay in fills uncounted, so the caller has to give up on the shape, as
// WriteDefineShape does.
bool WriteFillStyle(const Line& line, Styles* styles, std::string* error) {
    if (!OnlyFields(line, {"color", "matrix", "stops", "kind", "bitmap", "type"}, error)) return false;
    Body& body = styles->fills;
    const std::string kind = line.args.empty() ? "" : line.args[0];
    // A type field is tested first and wins over a kind word. Only its byte is written, with no
    // colour, matrix or id after it, even if the line gives them.
    if (line.Has("type")) {
        int64_t type = 0;
        if (!line.Int("type", 0, 0xFF, &type, error)) return false;
        body.U8(static_cast<uint8_t>(type));
    } else if (kind == "solid") {
        body.U8(0x00);
        if (!Color(line, &body, error)) return false;
    } else if (kind == "linear" || kind == "radial") {
        body.U8(kind == "linear" ? 0x10 : 0x12);
        if (!StyleMatrix(line, &body, error)) return false;
        std::vector<int64_t> stops;
        if (line.Has("stops")) {
            const std::string& text = line.fields.at("stops");
            // IntList is told how many values to expect, so they are counted first, one more than
            // the commas. Two stops such as 0,255,0,0,255,255,0,0,255,255 have 9 commas, so 10
            // values. An empty text counts as one value and is refused by the test for fives.
            const size_t values = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
            // The number of stops is written as one byte, hence the limit of 255.
            if (values % 5 || values / 5 > 255 || !line.IntList("stops", values, 0, 255, &stops, error)) {
                // The general message is for a wrong count; one that IntList has set is kept. This
                // works because WriteDefineShape clears the error before it reads the inner lines.
                if (error->empty()) *error = line.Error("stops are ratio,r,g,b,a for each stop");
                return false;
            }
        }
        // A gradient without a stops field is written with a count of 0 and no stops.
        body.U8(static_cast<uint8_t>(stops.size() / 5));
        for (size_t i = 0; i < stops.size(); ++i) body.U8(static_cast<uint8_t>(stops[i]));
    } else if (kind == "bitmap") {
        // These defaults are written when the line names no kind or bitmap.
        int64_t type = 0x40, bitmap = 0xFFFF;
        if (line.Has("kind") && !line.Int("kind", 0x40, 0x43, &type, error)) return false;
        if (line.Has("bitmap") && !line.Int("bitmap", 0, 0xFFFF, &bitmap, error)) return false;
        body.U8(static_cast<uint8_t>(type));
        body.U16(static_cast<uint16_t>(bitmap));
        if (!StyleMatrix(line, &body, error)) return false;
    } else {
        *error = line.Error("FillStyle is solid, linear, radial, bitmap or type=n");
        return false;
    }
    ++styles->fillCount;
    return true;
}

// Appends one line style, a 16-bit width and a colour. The width is 1 unless given, and 0 is
// accepted.
bool WriteLineStyle(const Line& line, Styles* styles, std::string* error) {
    if (!OnlyFields(line, {"width", "color"}, error)) return false;
    int64_t width = 1;
    if (line.Has("width") && !line.Int("width", 0, 0xFFFF, &width, error)) return false;
    styles->lines.U16(static_cast<uint16_t>(width));
    if (!Color(line, &styles->lines, error)) return false;
    ++styles->lineCount;
    return true;
}

// Writes both counts even when they are 0, so an empty set still takes 4 bytes. The shape's own
// styles and those of a "Style ... new" share this layout.
void AppendStyles(const Styles& styles, Body* body) {
    body->U16(styles.fillCount);
    body->Bytes(styles.fills.Data());
    body->U16(styles.lineCount);
    body->Bytes(styles.lines.Data());
}

// A style change record whose new styles may still come.
struct StyleChange {
    // True from a Style line until flush has moved its bytes to the records.
    bool open = false;
    // Set by the word new: style lines may follow, and flush writes the style set after the head.
    bool hasNew = false;
    Body head;
    Styles styles;
};

// Writes the flags byte and the values it announces, in a fixed order: move, fill0, fill1, line.
// "fill0=1 line=2" with a move gives 0x04 + 0x08 + 0x20 = 0x2C, then two floats and two 16-bit
// numbers, 13 bytes in all. The numbers are read first, so a failure writes nothing to head. With
// isNew the caller must append a style set after it.
bool StyleHead(const Line& line, bool isNew, bool move, float x, float y, Body* head, std::string* error) {
    int64_t fill0 = 0, fill1 = 0, lineStyle = 0;
    if (line.Has("fill0") && !line.Int("fill0", 0, 0xFFFF, &fill0, error)) return false;
    if (line.Has("fill1") && !line.Int("fill1", 0, 0xFFFF, &fill1, error)) return false;
    if (line.Has("line") && !line.Int("line", 0, 0xFFFF, &lineStyle, error)) return false;
    head->U8(static_cast<uint8_t>((move ? 0x04 : 0) | (line.Has("fill0") ? 0x08 : 0) | (line.Has("fill1") ? 0x10 : 0) |
                                  (line.Has("line") ? 0x20 : 0) | (isNew ? 0x40 : 0)));
    if (move) {
        head->F32(x);
        head->F32(y);
    }
    if (line.Has("fill0")) head->U16(static_cast<uint16_t>(fill0));
    if (line.Has("fill1")) head->U16(static_cast<uint16_t>(fill1));
    if (line.Has("line")) head->U16(static_cast<uint16_t>(lineStyle));
    return true;
}

}  // namespace

bool WriteDefineShape(const Line& line, Writer& writer, Body* body, std::string* error) {
    if (!line.args.empty()) {
        *error = line.Error(line.name + " fields are written key=value");
        return false;
    }
    if (!OnlyFields(line, {"id", "bounds", "records"}, error)) return false;
    // -1 means that records was not given, which leaves 0 free as a value that can be asked for.
    int64_t id = 0, records = -1;
    std::vector<int64_t> bounds = {0, 0, 0, 0};
    if (!line.Has("id")) {
        *error = line.Error(line.name + " needs an id");
        return false;
    }
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    // The ll suffix matters: with a 32-bit int, a plain 0x80000000 is unsigned, and negating it
    // would give a lower bound of +2147483648.
    if (line.Has("bounds") && !line.IntList("bounds", 4, -0x80000000ll, 0x7FFFFFFFll, &bounds, error)) return false;
    if (line.Has("records") && !line.Int("records", 0, 0xFFFF, &records, error)) return false;

    // State kept across the inner lines: the shape's own styles, the Style line still waiting, the
    // finished record bytes and the number of records. All of it is local, so body stays untouched
    // until the block has been read.
    Styles shapeStyles;
    StyleChange pending;
    Body recordBody;
    int count = 0;
    // Moves a waiting Style into the records and resets it. The bytes have to wait because the new
    // styles come on later lines but belong directly after the head. With nothing waiting it does
    // nothing.
    auto flush = [&]() {
        if (!pending.open) return;
        recordBody.Bytes(pending.head.Data());
        if (pending.hasNew) AppendStyles(pending.styles, &recordBody);
        pending = StyleChange();
    };
    Line inner;
    bool closed = false;
    error->clear();
    while (writer.NextLine(&inner, error)) {
        if (inner.name == "EndShape") {
            closed = true;
            break;
        }
        if (inner.name == "FillStyle" || inner.name == "LineStyle") {
            // count includes a Style that is still waiting, so after the first record styles are
            // accepted only directly behind a "Style ... new". Any other line in between closes
            // it.
            if (count > 0 && !(pending.open && pending.hasNew)) {
                *error = inner.Error("styles after the first record belong to a \"Style ... new\"");
                return false;
            }
            // An open Style always has hasNew set here, since the test above turned away the rest.
            Styles* target = pending.open ? &pending.styles : &shapeStyles;
            if (!(inner.name == "FillStyle" ? WriteFillStyle(inner, target, error) : WriteLineStyle(inner, target, error))) {
                return false;
            }
            // Skipping the flush below keeps the Style open for further style lines.
            continue;
        }
        // Any line that is not a style line ends the waiting Style, and its bytes must go in
        // before those of the next record.
        flush();
        if (inner.name == "Style") {
            if (!OnlyFields(inner, {"move", "fill0", "fill1", "line"}, error)) return false;
            bool isNew = false;
            for (const std::string& word : inner.args) {
                if (word != "new") {
                    *error = inner.Error("Style takes the word new and key=value fields");
                    return false;
                }
                isNew = true;
            }
            float x = 0, y = 0;
            if (inner.Has("move") && !Point(inner, inner.fields.at("move"), &x, &y, error)) return false;
            pending.open = true;
            pending.hasNew = isNew;
            if (!StyleHead(inner, isNew, inner.Has("move"), x, y, &pending.head, error)) return false;
            // Counted now rather than in flush, which is what makes the style test above work.
            ++count;
        } else if (inner.name == "Edge" || inner.name == "Curve") {
            std::vector<float> v;
            if (inner.args.size() != 1) {
                *error = inner.Error(inner.name + " takes one list of numbers");
                return false;
            }
            // FloatList reads a named field, while the numbers of an Edge or Curve are a bare
            // word. A copy of the line holds that word under the name "v", so the same parser and
            // its messages serve here.
            Line values = inner;
            values.fields["v"] = inner.args[0];
            const size_t n = inner.name == "Edge" ? 2 : 4;
            if (!FloatList(values, "v", n, &v, error)) return false;
            // A straight edge is this byte and two floats, a curve is its byte and four floats.
            recordBody.U8(inner.name == "Edge" ? 0xC0 : 0x80);
            for (float f : v) recordBody.F32(f);
            ++count;
        } else if (inner.name == "Contour") {
            if (!OnlyFields(inner, {"fill0", "fill1", "line"}, error)) return false;
            std::vector<float> xs, ys;
            bool close = false;
            for (const std::string& word : inner.args) {
                // The word close counts wherever it stands among the points.
                if (word == "close") {
                    close = true;
                    continue;
                }
                float x = 0, y = 0;
                if (!Point(inner, word, &x, &y, error)) return false;
                xs.push_back(x);
                ys.push_back(y);
            }
            if (xs.empty()) {
                *error = inner.Error("a contour needs its points");
                return false;
            }
            // A contour's style change cannot have new styles, so it goes straight to the records;
            // the flush above has already put any earlier Style in place.
            if (!StyleHead(inner, false, true, xs[0], ys[0], &recordBody, error)) return false;
            ++count;
            // Repeating the first point makes the loop below draw the closing edge.
            if (close) {
                xs.push_back(xs[0]);
                ys.push_back(ys[0]);
            }
            // Points are absolute in the source but edges are stored as steps. "0,0 10,0 10,10
            // close" gives the steps 10,0 then 0,10 then -10,-10, so with the style change it adds
            // 4 records. A single point without close adds the style change alone.
            for (size_t i = 1; i < xs.size(); ++i) {
                recordBody.U8(0xC0);
                recordBody.F32(xs[i] - xs[i - 1]);
                recordBody.F32(ys[i] - ys[i - 1]);
                ++count;
            }
        } else {
            *error = inner.Error("a shape holds no \"" + inner.name + "\" line");
            return false;
        }
    }
    // A text left by NextLine means that reading failed; without one, the loop ended at EndShape
    // or at the end of the source.
    if (!error->empty()) return false;
    if (!closed) {
        *error = line.Error("the source ends before \"EndShape\"");
        return false;
    }
    // A Style that is the last line before EndShape is still waiting and would otherwise be
    // counted but not written.
    flush();
    body->U16(static_cast<uint16_t>(id));
    // The range check makes the first cast exact, and the second keeps the bit pattern: -1 is
    // written as 0xFFFFFFFF.
    for (int64_t b : bounds) body->U32(static_cast<uint32_t>(static_cast<int32_t>(b)));
    AppendStyles(shapeStyles, body);
    // Testing for >= 0 lets records=0 through as a given value. It changes only this number, not
    // the records written after it.
    body->U16(static_cast<uint16_t>(records >= 0 ? records : count + 1));
    body->Bytes(recordBody.Data());
    return true;
}

}  // namespace Vxf

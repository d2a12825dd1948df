// The body writers of the button tags. A button is a block of lines up to "EndButton":
//   DefineButton id=N               (code 7)
//   DefineButton2 id=N [menu]       (code 34)
//     Record states=normal,focused,pressed,hit id=C depth=D [matrix=...] [cxform=...]
//     Actions Play GoToFrame 3 ...  (DefineButton: one action list per line)
//     Condition when=over_down_to_over_up,... [key=K] actions...  (DefineButton2)
//   EndButton
//   DefineButtonSound id=N [s0=ID] [s1=ID] [s2=ID] [s3=ID]    (code 17)
#include <sstream>
#include <string>
#include <vector>

#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

namespace {

// One action list ended by code 0, written as DoAction writes its line.
bool ActionList(const Line& line, Writer& writer, Body* body, std::string* error) {
    // The actions are passed on as a DoAction line built here. Only the number and the args are
    // copied: the number keeps messages pointing at the source line, and the fields stay behind so
    // that a Condition's when and key never reach the DoAction writer.
    Line list;
    list.number = line.number;
    list.name = "DoAction";
    list.args = line.args;
    const TagKind* doAction = FindTagKind("DoAction");
    return doAction && doAction->write(list, writer, body, error);
}

// Turns a comma-separated field into a bit mask in which a word's place in names is its bit, so
// states=normal,hit gives 1 + 8 = 9. The order of names is therefore part of the file format. Both
// callers fill the field's presence check first, since the value is fetched with at(). A repeated
// word sets the same bit again, and an empty value gives 0 without an error.
bool Words(const Line& line, const std::string& key, const std::vector<std::string>& names, uint32_t* bits,
           std::string* error) {
    *bits = 0;
    std::stringstream words(line.fields.at(key));
    std::string word;
    while (std::getline(words, word, ',')) {
        size_t i = 0;
        while (i < names.size() && names[i] != word) ++i;
        if (i == names.size()) {
            *error = line.Error("\"" + word + "\" is not one of the " + key + " words");
            return false;
        }
        *bits |= 1u << i;
    }
    return true;
}

// Appends one record: a states byte, id, depth and matrix, 29 bytes, and for DefineButton2 also
// the 16 bytes of a colour transform. A failure can leave part of a record in body, which does no
// harm because WriteButton passes a local Body and gives up on the tag.
bool Record(const Line& line, bool second, Body* body, std::string* error) {
    if (!OnlyFields(line, {"states", "id", "depth", "matrix", "cxform"}, error)) return false;
    if (!line.Has("states") || !line.Has("id") || !line.Has("depth")) {
        *error = line.Error("Record needs states, id and depth");
        return false;
    }
    uint32_t states = 0;
    if (!Words(line, "states", {"normal", "focused", "pressed", "hit"}, &states, error)) return false;
    // The record list ends with a zero byte where the next states byte would stand, so a record
    // with no state would read as the end of the list.
    if (states == 0) {
        *error = line.Error("a record shows at least one state");
        return false;
    }
    int64_t id = 0, depth = 0;
    if (!line.Int("id", 0, 0xFFFF, &id, error) || !line.Int("depth", 0, 0xFFFF, &depth, error)) return false;
    std::vector<float> m = {1, 1, 0, 0, 0, 0};
    if (line.Has("matrix") && !FloatList(line, "matrix", 6, &m, error)) return false;
    body->U8(static_cast<uint8_t>(states));
    body->U16(static_cast<uint16_t>(id));
    body->U16(static_cast<uint16_t>(depth));
    body->Matrix(m.data());
    if (second) {
        // DefineButton2 records carry the transform whether or not it was given. These terms
        // change nothing: multiply by 256, which is 1.0, and add 0.
        std::vector<int64_t> t = {256, 256, 256, 256, 0, 0, 0, 0};
        if (line.Has("cxform") && !line.IntList("cxform", 8, -0x8000, 0x7FFF, &t, error)) return false;
        int16_t terms[8];
        for (int i = 0; i < 8; ++i) terms[i] = static_cast<int16_t>(t[i]);
        body->CXForm(terms);
    } else if (line.Has("cxform")) {
        *error = line.Error("only DefineButton2 records have a colour transform");
        return false;
    }
    return true;
}

// Appends one condition: a 16-bit size, two bytes of transitions and key, and the action list.
bool Condition(const Line& line, Writer& writer, Body* body, std::string* error) {
    if (!OnlyFields(line, {"when", "key"}, error)) return false;
    uint32_t when = 0;
    if (line.Has("when") &&
        !Words(line, "when",
               {"idle_to_over_down", "out_down_to_idle", "out_down_to_over_down", "over_down_to_out_down",
                "over_down_to_over_up", "over_up_to_over_down", "over_up_to_idle", "idle_to_over_up",
                "over_down_to_idle"},
               &when, error)) {
        return false;
    }
    int64_t key = 0;
    if (line.Has("key") && !line.Int("key", 0, 127, &key, error)) return false;
    uint8_t first = 0;
    // The first eight words fill this byte from the top bit down, the reverse of their order in
    // the mask: over_down_to_over_up is bit 4 of when and becomes 0x80 >> 4 = 0x08.
    for (int i = 0; i < 8; ++i)
        if (when & (1u << i)) first |= static_cast<uint8_t>(0x80 >> i);
    // The ninth word, over_down_to_idle, takes the lowest bit and the key the seven above it,
    // which is why key stops at 127. With key=13 and that word the byte is 13 * 2 + 1 = 27.
    const uint8_t second = static_cast<uint8_t>((key << 1) | ((when >> 8) & 1));
    // The actions are built apart because their size is written ahead of them.
    Body actions;
    if (!ActionList(line, writer, &actions, error)) return false;
    // The size counts its own two bytes and the two flag bytes as well as the actions: a 10-byte
    // list gives 14.
    body->U16(static_cast<uint16_t>(4 + actions.Data().size()));
    body->U8(first);
    body->U8(second);
    body->Bytes(actions.Data());
    return true;
}

// Reads the block for both button tags; second selects DefineButton2. Nothing is added to body
// until EndButton has been seen and each inner line has been accepted.
bool WriteButton(const Line& line, Writer& writer, Body* body, std::string* error, bool second) {
    if (!OnlyFields(line, {"id"}, error)) return false;
    bool menu = false;
    for (const std::string& word : line.args) {
        if (!second || word != "menu") {
            *error = line.Error(line.name + (second ? " takes the word menu and id=" : " takes id="));
            return false;
        }
        menu = true;
    }
    int64_t id = 0;
    if (!line.Has("id")) {
        *error = line.Error(line.name + " needs an id");
        return false;
    }
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    // Record lines may be mixed with action lines in the source, but the tag holds all its records
    // first, so the two are collected apart.
    Body records, actions;
    Line inner;
    bool closed = false;
    // NextLine returns false at the end of the source and on a failure alike. Clearing the text
    // first lets the check after the loop tell them apart.
    error->clear();
    while (writer.NextLine(&inner, error)) {
        if (inner.name == "EndButton") {
            closed = true;
            break;
        }
        if (inner.name == "Record") {
            if (!Record(inner, second, &records, error)) return false;
        } else if (inner.name == "Actions" && !second) {
            // ActionList drops fields, so a key=value here would vanish without a word if it were
            // let through.
            if (!inner.fields.empty() || inner.args.empty()) {
                *error = inner.Error("Actions takes action names and their operands");
                return false;
            }
            if (!ActionList(inner, writer, &actions, error)) return false;
        } else if (inner.name == "Condition" && second) {
            if (!Condition(inner, writer, &actions, error)) return false;
        } else {
            *error = inner.Error("\"" + inner.name + "\" does not belong in " + line.name);
            return false;
        }
    }
    if (!error->empty()) return false;
    if (!closed) {
        *error = line.Error(line.name + " has no EndButton");
        return false;
    }
    // The block is complete and valid from here on, so the rest only puts the parts in file order.
    body->U16(static_cast<uint16_t>(id));
    if (second) {
        body->U8(menu ? 1 : 0);
        // Only tested for zero by the reader: the offset of the condition actions.
        body->U16(static_cast<uint16_t>(actions.Data().empty() ? 0 : 2 + records.Data().size() + 1));
    }
    body->Bytes(records.Data());
    // Ends the record list, in the place of a states byte.
    body->U8(0);
    body->Bytes(actions.Data());
    if (!second) body->U8(0);  // no further action list
    return true;
}

}  // namespace

bool WriteDefineButton(const Line& line, Writer& writer, Body* body, std::string* error) {
    return WriteButton(line, writer, body, error, false);
}

bool WriteDefineButton2(const Line& line, Writer& writer, Body* body, std::string* error) {
    return WriteButton(line, writer, body, error, true);
}

// Every given sound gets a sound info of flags 0 (played whole, once).
bool WriteDefineButtonSound(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "s0", "s1", "s2", "s3"}, error)) return false;
    int64_t id = 0;
    if (!line.Has("id")) {
        *error = line.Error("DefineButtonSound needs an id");
        return false;
    }
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    body->U16(static_cast<uint16_t>(id));
    // The four slots are written in this fixed order, and a missing one is written as id 0 with no
    // sound info after it. With only s1=5 the body is the button id, 0, 5, a flags byte of 0, 0
    // and 0: 11 bytes.
    for (const char* key : {"s0", "s1", "s2", "s3"}) {
        int64_t sound = 0;
        if (line.Has(key) && !line.Int(key, 0, 0xFFFF, &sound, error)) return false;
        body->U16(static_cast<uint16_t>(sound));
        if (sound) body->U8(0);
    }
    return true;
}

}  // namespace Vxf

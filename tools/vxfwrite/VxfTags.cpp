// The table of tag lines. A tag kind that the player learns to read gets its row here
// and its body writer beside it.
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

namespace {

bool NoWords(const Line& line, size_t args, std::string* error) {
    if (!line.fields.empty() || line.args.size() > args) {
        *error = line.Error(line.name + " takes " + (args ? "one value" : "nothing"));
        return false;
    }
    return true;
}

// "End": the end of a timeline.
bool WriteEnd(const Line& line, Writer&, Body*, std::string* error) { return NoWords(line, 0, error); }

// "ShowFrame [number]": ends a frame; the number counts on from the timeline's last
// ShowFrame unless given.
bool WriteShowFrame(const Line& line, Writer& writer, Body* body, std::string* error) {
    if (!NoWords(line, 1, error)) return false;
    writer.SetShownFrames(writer.ShownFrames() + 1);
    int64_t number = writer.ShownFrames();
    if (!line.args.empty() && !line.ArgInt(0, 0, 0xFFFFFFFFll, &number, error)) return false;
    body->U32(static_cast<uint32_t>(number));
    return true;
}

// "FrameLabel text": names the frame it stands in.
bool WriteFrameLabel(const Line& line, Writer&, Body* body, std::string* error) {
    if (line.args.size() != 1 || !line.fields.empty()) {
        *error = line.Error("FrameLabel takes one text");
        return false;
    }
    if (!body->String(line.args[0])) {
        *error = line.Error("the label is too long");
        return false;
    }
    return true;
}

// "DefineSprite id=N [frames=n]", then the sprite's own timeline up to "EndSprite":
// the id, the frame count (the timeline's ShowFrame lines unless given) and the tags.
bool WriteDefineSprite(const Line& line, Writer& writer, Body* body, std::string* error) {
    if (!line.args.empty()) {
        *error = line.Error("DefineSprite fields are written key=value");
        return false;
    }
    if (!OnlyFields(line, {"id", "frames"}, error)) return false;
    int64_t id = 0, frames = -1;
    if (!line.Has("id")) {
        *error = line.Error("DefineSprite needs an id");
        return false;
    }
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    if (line.Has("frames") && !line.Int("frames", 0, 0xFFFF, &frames, error)) return false;
    std::string tags;
    int shown = 0;
    if (!writer.WriteTimeline("EndSprite", &tags, &shown, error)) return false;
    body->U16(static_cast<uint16_t>(id));
    body->U16(static_cast<uint16_t>(frames >= 0 ? frames : shown));
    body->Bytes(tags);
    return true;
}

// "DoAction action...": one action list, each action by name with its operands as the
// words that follow it (GoToFrame n, GoToLabel text, GetURL url target), ended by code 0.
bool WriteDoAction(const Line& line, Writer&, Body* body, std::string* error) {
    static const struct {
        const char* name;
        uint8_t code;
        int operands;  // 0, or: 1 a frame, 2 a text, 3 two texts
    } kActions[] = {
        {"NextFrame", 0x04, 0}, {"PrevFrame", 0x05, 0}, {"Play", 0x06, 0},       {"Stop", 0x07, 0},
        {"StopSounds", 0x09, 0}, {"GoToFrame", 0x81, 1}, {"GetURL", 0x83, 3}, {"GoToLabel", 0x8C, 2},
    };
    if (!line.fields.empty()) {
        *error = line.Error("DoAction takes action names and their operands");
        return false;
    }
    for (size_t i = 0; i < line.args.size();) {
        const std::string& name = line.args[i++];
        const auto* action = std::find_if(std::begin(kActions), std::end(kActions),
                                          [&](const auto& a) { return name == a.name; });
        if (action == std::end(kActions)) {
            *error = line.Error("no action is called \"" + name + "\"");
            return false;
        }
        body->U8(action->code);
        if (action->code < 0x80) continue;
        const size_t needed = action->operands == 3 ? 2 : 1;
        if (i + needed > line.args.size()) {
            *error = line.Error(name + " needs " + (needed == 2 ? "two texts" : action->operands == 1 ? "a frame" : "a text"));
            return false;
        }
        Body operands;
        if (action->operands == 1) {
            int64_t frame = 0;
            if (!line.ArgInt(i++, 0, 0xFFFF, &frame, error)) return false;
            operands.U16(static_cast<uint16_t>(frame));
        } else {
            for (size_t n = 0; n < needed; ++n) {
                if (!operands.String(line.args[i++])) {
                    *error = line.Error("an operand of " + name + " is too long");
                    return false;
                }
            }
        }
        // Codes from 0x80 carry the length of their operands.
        body->U16(static_cast<uint16_t>(operands.Data().size()));
        body->Bytes(operands.Data());
    }
    body->U8(0);
    return true;
}

const TagKind kTagKinds[] = {
    {"End", 0, &WriteEnd},
    {"ShowFrame", 1, &WriteShowFrame},
    {"DefineShape", 2, &WriteDefineShape},
    {"PlaceObject", 4, &WritePlaceObject},
    {"RemoveObject", 5, &WriteRemoveObject},
    {"DefineBits", 6, &WriteDefineBits},
    {"DefineSound", 14, &WriteDefineSound},
    {"StartSound", 15, &WriteStartSound},
    {"SoundStreamHead2", 45, &WriteSoundStreamHead2},
    {"SetBackgroundColor", 9, &WriteSetBackgroundColor},
    {"DoAction", 12, &WriteDoAction},
    {"DefineShape2", 22, &WriteDefineShape},
    {"PlaceObject2", 26, &WritePlaceObject2},
    {"RemoveObject2", 28, &WriteRemoveObject2},
    {"DefineShape3", 32, &WriteDefineShape},
    {"DefineSprite", 39, &WriteDefineSprite},
    {"FrameLabel", 43, &WriteFrameLabel},
    {"ExportAssets", 56, &WriteExportAssets},
    {"DefineButton", 7, &WriteDefineButton},
    {"DefineButtonSound", 17, &WriteDefineButtonSound},
    {"DefineButton2", 34, &WriteDefineButton2},
    {"DefineText", 11, &WriteDefineText},
    {"DefineText2", 33, &WriteDefineText},
    {"DefineEditText", 37, &WriteDefineEditText},
};

}  // namespace

// Only these fields on the line.
bool OnlyFields(const Line& line, std::initializer_list<const char*> keys, std::string* error) {
    for (const auto& field : line.fields) {
        bool known = false;
        for (const char* key : keys) known = known || field.first == key;
        if (!known) {
            *error = line.Error(line.name + " has no field \"" + field.first + "\"");
            return false;
        }
    }
    return true;
}

bool FloatList(const Line& line, const std::string& key, size_t count, std::vector<float>* out, std::string* error) {
    const std::string& text = line.fields.at(key);
    out->clear();
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        float v = 0.0f;
        if (!ParseFloat(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), &v)) {
            *error = line.Error(key + " holds something that is not a number");
            return false;
        }
        out->push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out->size() != count) {
        *error = line.Error(key + " needs " + std::to_string(count) + " numbers");
        return false;
    }
    return true;
}

const TagKind* FindTagKind(const std::string& name) {
    for (const TagKind& kind : kTagKinds) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

}  // namespace Vxf

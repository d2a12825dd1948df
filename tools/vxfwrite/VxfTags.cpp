// The table of tag lines. A tag kind that the player learns to read gets its row here
// and its body writer beside it.
#include <cstring>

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

const TagKind kTagKinds[] = {
    {"End", 0, &WriteEnd},
    {"ShowFrame", 1, &WriteShowFrame},
    {"FrameLabel", 43, &WriteFrameLabel},
};

}  // namespace

const TagKind* FindTagKind(const std::string& name) {
    for (const TagKind& kind : kTagKinds) {
        if (name == kind.name) return &kind;
    }
    return nullptr;
}

}  // namespace Vxf

/*
 * Builds a movie file from its source. Write takes the optional header line, has WriteTimeline
 * gather the tags, and fills in the binary header last, since the frame count is known only then.
 * WriteTimeline passes each line to WriteTag, which looks up the tag kind and runs its body
 * writer. A body writer may read further lines from the same reader, and a sprite's calls
 * WriteTimeline again, so nested timelines share the reader, the claimed ids and the frame
 * counter. The first failure ends the whole write and leaves *file untouched.
 */
#include "tools/vxfwrite/VxfWriter.h"

#include <vector>

#include "Platform/Host/ByteOrder.h"

namespace Vxf {

namespace {

const uint16_t kEndCode = 0;

}  // namespace

bool Writer::WriteTag(const Line& line, std::string* tags, bool* wasEnd, std::string* error) {
    if (line.name == "tag") {
        // By code, with the body in hexadecimal (any number of words) and, for damaged
        // files, a declared length of its own.
        int64_t code = 0;
        if (!line.ArgInt(0, 0, 0xFFFF, &code, error)) return false;
        std::string body;
        // The words are joined into one body, but each must hold whole pairs by itself: "FF 0000"
        // is three bytes, "F F" is refused.
        for (size_t i = 1; i < line.args.size(); ++i) {
            std::string bytes;
            if (!ParseHex(line.args[i], &bytes)) {
                *error = line.Error("the body is not pairs of hexadecimal digits: \"" + line.args[i] + "\"");
                return false;
            }
            body += bytes;
        }
        // length= changes only the length passed on as declared; the body keeps its real bytes.
        int64_t length = static_cast<int64_t>(body.size());
        if (line.Has("length") && !line.Int("length", 0, 0xFFFFFFFFll, &length, error)) return false;
        // This path skips ClaimCharacter and the body writers, so a ShowFrame written by its code
        // does not add to the frame count.
        AppendTag(tags, static_cast<uint16_t>(code), body, static_cast<uint32_t>(length));
        *wasEnd = code == kEndCode;
        return true;
    }
    const TagKind* kind = FindTagKind(line.name);
    if (!kind) {
        *error = line.Error("no tag is called \"" + line.name + "\"");
        return false;
    }
    // "repeat=yes" lets a definition take an id already defined: a damaged movie written
    // on purpose (the player keeps the first); the field is the writer's, not the tag's.
    Line own = line;
    const auto repeat = own.fields.find("repeat");
    const bool repeated = repeat != own.fields.end() && repeat->second == "yes";
    if (repeat != own.fields.end()) {
        if (!repeated) {
            *error = line.Error("repeat is written repeat=yes");
            return false;
        }
        // Body writers refuse fields they do not know, so repeat must be gone before they see the
        // line. The erase ends the iterator's life, which is why its value was tested earlier.
        own.fields.erase(repeat);
    }
    // The id is claimed before the body is written, so a definition inside a sprite cannot take
    // that sprite's own id. A line with repeat=yes is not recorded.
    if (!repeated && !ClaimCharacter(own, error)) return false;
    Body body;
    if (!kind->write(own, *this, &body, error)) return false;
    AppendTag(tags, kind->code, body.Data());
    *wasEnd = kind->code == kEndCode;
    return true;
}

bool Writer::ClaimCharacter(const Line& line, std::string* error) {
    // DefineButtonSound names the button it gives sounds to; it defines nothing.
    if (line.name.compare(0, 6, "Define") != 0 || line.name == "DefineButtonSound") return true;
    int64_t id = 0;
    // A line without a readable id is refused by its own body writer.
    std::string ignored;
    if (!line.Has("id") || !line.Int("id", 0, 0xFFFF, &id, &ignored)) return true;
    const auto defined = m_definedOn.emplace(id, line.number);
    if (defined.second) return true;
    *error = line.Error("character " + std::to_string(id) + " is already defined on line " +
                        std::to_string(defined.first->second));
    return false;
}

bool Writer::WriteTimeline(const std::string& until, std::string* tags, int* frames, std::string* error) {
    // A sprite's timeline runs in the middle of another one, so the outer count is put aside.
    // After 2 outer frames and a sprite of 5, *frames is 5 and the next outer ShowFrame is number
    // 3.
    const int outer = m_shownFrames;
    m_shownFrames = 0;
    bool lastWasEnd = false;
    bool closed = until.empty();
    Line line;
    error->clear();
    while (m_reader.Next(&line, error)) {
        if (!until.empty() && line.name == until) {
            closed = true;
            break;
        }
        if (line.name == "header") {
            *error = line.Error("the header comes before every tag");
            return false;
        }
        // lastWasEnd tells only of the latest tag, so an End followed by more tags still gets a
        // closing End after them.
        if (!WriteTag(line, tags, &lastWasEnd, error)) return false;
    }
    if (!error->empty()) return false;
    if (!closed) {
        *error = "the source ends before \"" + until + "\"";
        return false;
    }
    if (!lastWasEnd) AppendTag(tags, kEndCode, std::string());
    *frames = m_shownFrames;
    m_shownFrames = outer;
    return true;
}

bool Writer::Write(const std::string& source, std::string* file, std::string* error) {
    Writer writer(source);
    std::string magic = "QB";
    // -1 marks frames as not given; the field itself cannot be negative.
    int64_t version = 2, frames = -1, characters = 0;
    std::vector<int64_t> stage = {0, 0, 640, 480};
    float rate = 25.0f;

    Line line;
    error->clear();
    if (writer.m_reader.Next(&line, error)) {
        if (line.name != "header") {
            // The first line is already a tag, so it is handed back for WriteTimeline to read.
            writer.m_reader.Back();
        } else {
            for (const auto& field : line.fields) {
                const std::string& key = field.first;
                bool ok = true;
                if (key == "magic") {
                    magic = field.second;
                    if (magic.size() != 2) {
                        *error = line.Error("magic is two characters");
                        ok = false;
                    }
                } else if (key == "version") {
                    ok = line.Int(key, 0, 0xFFFF, &version, error);
                } else if (key == "frames") {
                    ok = line.Int(key, 0, 0xFFFF, &frames, error);
                } else if (key == "characters") {
                    ok = line.Int(key, 0, 0xFFFF, &characters, error);
                } else if (key == "rate") {
                    ok = line.Float(key, &rate, error);
                } else if (key == "stage") {
                    ok = line.IntList(key, 4, -0x80000000ll, 0x7FFFFFFFll, &stage, error);
                } else {
                    *error = line.Error("the header has no field \"" + key + "\"");
                    ok = false;
                }
                if (!ok) return false;
            }
            if (!line.args.empty()) {
                *error = line.Error("header fields are written key=value");
                return false;
            }
        }
    } else if (!error->empty()) {
        // Only an unreadable line stops here; a source with no lines of content goes on and yields
        // the header and one End tag.
        return false;
    }

    std::string tags;
    int shown = 0;
    if (!writer.WriteTimeline(std::string(), &tags, &shown, error)) return false;

    // Zeroed first because the stores below leave bytes 4 to 8 and 33 to 40 unset.
    char header[kHeaderSize] = {};
    header[0] = magic[0];
    header[1] = magic[1];
    Host::StoreLE16(header + 2, static_cast<uint16_t>(version));
    for (int i = 0; i < 4; ++i) Host::StoreLE32(header + 9 + 4 * i, static_cast<uint32_t>(stage[i]));
    Host::StoreLEFloat(header + 25, rate);
    // The count covers the main timeline's ShowFrame lines, not those inside sprites; a frames=
    // value replaces it, even 0.
    Host::StoreLE16(header + 29, static_cast<uint16_t>(frames >= 0 ? frames : shown));
    Host::StoreLE16(header + 31, static_cast<uint16_t>(characters));
    // The length is given because the header holds zero bytes, which would cut a plain C string
    // short.
    file->assign(header, kHeaderSize);
    *file += tags;
    return true;
}

}  // namespace Vxf

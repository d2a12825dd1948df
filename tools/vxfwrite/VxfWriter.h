// The writer of menu movies (".vxf", docs/formats/vxf.md) from their text source: the
// header's fields, then one line per tag, by name with its fields or by code with a hex
// body. Tests and fuzz seeds use it as a library; the vxfwrite command wraps it.
//
// Each kind of tag line is a row of the tag table (VxfTags.cpp): its name, its code and
// the function that turns the line into the tag's body. A tag that holds a timeline of
// its own (a sprite) writes it with WriteTimeline, reading on from the same source.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "tools/vxfwrite/VxfBody.h"
#include "tools/vxfwrite/VxfSource.h"

namespace Vxf {

class Writer;

struct TagKind {
    const char* name;
    uint16_t code;
    // Fills the body from the line; false with *error set when the line is wrong.
    bool (*write)(const Line& line, Writer& writer, Body* body, std::string* error);
};

// The kind of tag line with that name (exact letter case), or null.
const TagKind* FindTagKind(const std::string& name);

class Writer {
public:
    static constexpr uint32_t kHeaderSize = 41;

    explicit Writer(const std::string& source) : m_reader(source) {}

    // The whole file from the source; false with "line N: ..." in *error.
    static bool Write(const std::string& source, std::string* file, std::string* error);

    // Writes tags from the next source line on up to a line named until (the end of the
    // source when until is empty; that line is consumed) and closes them with an End tag
    // unless the last one was End. *frames receives the number of ShowFrame tags.
    bool WriteTimeline(const std::string& until, std::string* tags, int* frames, std::string* error);

    // The next line of the source that holds something (false at its end, or with
    // *error set on a line that cannot be read); Back gives it again.
    bool NextLine(Line* line, std::string* error) { return m_reader.Next(line, error); }
    void BackLine() { m_reader.Back(); }

    // The ShowFrame tags written so far in the timeline being written.
    int ShownFrames() const { return m_shownFrames; }
    void SetShownFrames(int frames) { m_shownFrames = frames; }

private:
    bool WriteTag(const Line& line, std::string* tags, bool* wasEnd, std::string* error);
    // A definition line (a "Define..." tag that makes a character) claims its id for the
    // whole movie, sprites' timelines included: the player keeps one character per id, so
    // a second definition would silently stand in for the first or be lost. False, with
    // both lines named, for an id already defined (unless the line says repeat=yes).
    bool ClaimCharacter(const Line& line, std::string* error);

    LineReader m_reader;
    std::map<int64_t, int> m_definedOn;  // character id -> the line that defined it
    int m_shownFrames = 0;
};

// The body writers of the tag kinds that do not hold timelines (VxfDisplayTags.cpp,
// VxfShapeTags.cpp).
bool WriteDefineShape(const Line& line, Writer& writer, Body* body, std::string* error);
bool WritePlaceObject(const Line& line, Writer& writer, Body* body, std::string* error);
bool WritePlaceObject2(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteRemoveObject(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteRemoveObject2(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteSetBackgroundColor(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteExportAssets(const Line& line, Writer& writer, Body* body, std::string* error);
// VxfTextTags.cpp.
bool WriteDefineText(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteDefineEditText(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteDefineBits(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteDefineSound(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteStartSound(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteSoundStreamHead2(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteDefineButton(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteDefineButton2(const Line& line, Writer& writer, Body* body, std::string* error);
bool WriteDefineButtonSound(const Line& line, Writer& writer, Body* body, std::string* error);

// Shared by the body writers: only these fields on the line; a field of comma-separated
// floats, exactly count of them.
bool OnlyFields(const Line& line, std::initializer_list<const char*> keys, std::string* error);
bool FloatList(const Line& line, const std::string& key, size_t count, std::vector<float>* out, std::string* error);

}  // namespace Vxf

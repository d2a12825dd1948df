// Base of the movie parser's tag handlers: the parser and movie they work for, and the
// readers of the value encodings that every tag body uses. A reader takes the address
// of a cursor inside the body of the tag being handled and moves it past what it read;
// nothing is read past the end of that body: a value that does not fit reads as zero
// (a string as null), the cursor stops at the end and the parser notes the overrun.
//
// A handler's Parse answers 1 when it took the tag, 0 when the tag is not its own.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Parser/SQW_ZTagHeader.h"

namespace NOX {
struct GMatrix2D;
}
class CQW_ZBinParser;
class CQW_ZCharacter;
class CQW_ZCharacterMng;
class CQW_ZFlashFile;
struct CQW_ZCXForm;
struct QW_RGB;

class CQW_ZBinBaseParserObj {
public:
    CQW_ZBinBaseParserObj(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : m_poParser(parser), m_poMovie(movie) {}
    virtual ~CQW_ZBinBaseParserObj() {}

    // Takes no tag.
    virtual int Parse(const SQW_ZTagHeader* tag);

    s8 ReadInt8(const u8** cursor) const;
    // Identifiers and counts take the 16 bits as unsigned.
    s16 ReadInt16(const u8** cursor) const;
    s32 ReadInt32(const u8** cursor) const;
    float ReadFloat(const u8** cursor) const;
    // A signed 16-bit byte count n, then n bytes that end with a zero byte: the text,
    // used where it lies in the file image. Null, with the cursor at the body's end, when
    // the count is not positive, the bytes pass the body's end or hold no zero byte.
    const char* ReadString(const u8** cursor) const;
    // Red, green, blue, alpha in the file; blue, green, red, alpha in the record.
    void ReadColor(const u8** cursor, QW_RGB* out) const;
    // Eight signed 16-bit terms: the four multiply terms, then the four add terms.
    void ReadCXForm(const u8** cursor, CQW_ZCXForm* out) const;
    // Six floats: scale x, scale y, skew 0, skew 1, translation x, translation y.
    void ReadMatrix(const u8** cursor, NOX::GMatrix2D* out) const;

    CQW_ZBinParser* GetParser() const { return m_poParser; }
    CQW_ZFlashFile* GetMovie() const { return m_poMovie; }

    CQW_ZBinBaseParserObj(const CQW_ZBinBaseParserObj&) = delete;
    CQW_ZBinBaseParserObj& operator=(const CQW_ZBinBaseParserObj&) = delete;

    // The bytes of the body not read yet.
    u32 Remaining(const u8* cursor) const;
    // A character made for a tag that the table could not take (its user range is
    // full) is destroyed: false then.
    static bool Registered(CQW_ZCharacter* character, CQW_ZCharacterMng* table);

protected:
    // The next n bytes of the body, or null (cursor moved to the body's end) when fewer
    // are left.
    const u8* Take(const u8** cursor, u32 n) const;

    CQW_ZBinParser* m_poParser;
    CQW_ZFlashFile* m_poMovie;
};

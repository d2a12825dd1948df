// Writes record files that CRWStruct reads back into identical structures: the tag, the
// records in the file's encoding (with the version-0 digit in front of every record in
// "TXT0" and "BIN0"), and the numbers and strings callers keep between records. The
// writer knows nothing of files: its bytes go to a sink, so the game writes through a
// game file and the tools into memory.
//
// Text output is lines ending in a carriage return and a line feed: depth tabs, the
// field's name, a tab and the first element; each further element on its own line after
// depth + 1 tabs; then "EndStruct" and an empty line. Hexadecimal fields carry "0x";
// floats are written in plain decimals, as many as the value needs to read back exactly.
// The text form cannot carry some values; they are still written, but the write answers
// false: a non-finite float (written as 0), a character field holding 0, a tab, a
// carriage return or a line feed, and a string holding a line break or starting with a
// blank.
#pragma once
#include "Core/CGrowableArray.h"
#include "IOLib/CRWStruct.h"

class CRecordWriter {
public:
    // Where the bytes go.
    class ISink {
    public:
        virtual ~ISink();
        // True when every byte was taken.
        virtual bool Put(const void* data, int size) = 0;
    };

    // Bytes gathered in memory (engine allocator).
    class CMemorySink : public ISink {
    public:
        bool Put(const void* data, int size) override;
        const unsigned char* Data() const { return m_aBytes.begin(); }
        int Size() const { return static_cast<int>(m_aBytes.size()); }
        void Clear() { m_aBytes.clear(); }

    private:
        NOX::CGrowableArray<unsigned char> m_aBytes;
    };

    // format: one of the four tagged formats (0 to 3).
    CRecordWriter(ISink& sink, int format);

    // The file's four-character tag.
    bool WriteTag();
    // One record with its version-0 digit (depth tabs and "0" and a line end for
    // "TXT0", the character '1' for "BIN0"), in the format's encoding.
    bool Write(const void* record, const CRWStruct::SStruct* descriptor, int depth = 0);
    // One record in one encoding, without a digit (nested records get theirs).
    bool WriteText(const void* record, const CRWStruct::SStruct* descriptor, int depth = 0);
    bool WriteBinary(const void* record, const CRWStruct::SStruct* descriptor, int depth = 0);
    // What CRWStruct::ReadInt and ReadStr read.
    bool WriteInt(int value);
    bool WriteStr(const char* text);

    int GetFormat() const { return m_iFormat; }

private:
    bool Put(const void* data, int size);
    bool PutText(const char* text);
    bool PutTabs(int count);
    bool PutFloat(float value);
    bool WriteTextElement(const unsigned char* record, const CRWStruct::SStruct& descriptor,
                          const CRWStruct::SField& field, int index, int depth);
    bool WriteBinaryField(const unsigned char* record, const CRWStruct::SStruct& descriptor,
                          const CRWStruct::SField& field, int depth);

    ISink& m_rSink;
    int m_iFormat;
    bool m_bOk;  // every byte taken and every value carried so far
};

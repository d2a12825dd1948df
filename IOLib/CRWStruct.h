// Record files: much of the game's tuning data (cars, templates, the speedometer,
// manufacturers, bonus values, sound scripts, texture libraries, the language table,
// save icons) is kept as records whose fields the program describes with static
// descriptor tables. CRWStruct reads such records straight into memory structures, in a
// keyword text form or a raw binary form, from files that start with one of four tags:
//
//   "TXT0", "BIN0"  version 0: every record (nested ones too) is preceded by a digit,
//                   0 for text and 1 for binary; a file without a tag reads the same way
//   "TXT1", "BIN1"  version 1: records follow one another without digits
//
// A text record is a list of lines "name<tab>values", in any order, ended by the word
// "EndStruct"; unknown words skip their line, fields the file does not name keep what the
// structure held. A binary record is every field in descriptor order, numbers big-endian.
// docs/formats/records.md describes both encodings.
//
// Records are written by CRecordWriter; CRWStruct can also open a file for writing and
// write records through a handle.
#pragma once
#include "Core/GMem.h"

class CEnFile;

class CRWStruct {
public:
    static constexpr int kNumHandles = 10;
    static constexpr int kNameSize = 32;
    // Words of the text form are read into buffers of this size; longer words are cut.
    static constexpr int kWordSize = 200;
    // ReadStr: a text line holds at most kTextStrSize - 1 characters; a binary string is
    // exactly kBinaryStrSize bytes.
    static constexpr int kTextStrSize = 2000;
    static constexpr int kBinaryStrSize = 261;
    // Nested records deeper than this are refused.
    static constexpr int kMaxDepth = 32;

    // OpenRead results besides a handle.
    static constexpr int kNoFreeHandle = -1;
    static constexpr int kCannotOpen = -2;

    // A handle's format: the index of the file's tag, or -1 without a tag. Version-0
    // files replace it with the digit of each record read.
    enum EFormat {
        eFormat_None = -1,
        eFormat_TXT0 = 0,
        eFormat_BIN0 = 1,
        eFormat_TXT1 = 2,
        eFormat_BIN1 = 3,
    };

    // Field kinds: what one element is in memory / in a binary record / in a text record.
    enum EKind {
        eKind_Hex = 0,      // int32 / 4 bytes / "0x1f"
        eKind_Int = 1,      // int32 / 4 bytes / "-12"
        eKind_Float = 2,    // float / 4 bytes / "3.25"
        eKind_Bool = 3,     // 1 byte 0 or 1 / 1 byte / one character, '0' false
        eKind_Char = 4,     // 1 byte / 1 byte / one character
        eKind_Short = 5,    // int16 / 2 bytes / decimal
        eKind_Byte = 6,     // int8 / 1 byte / decimal
        eKind_String = 7,   // chars in place / bytes and a zero / the rest of the line
        eKind_Vector3 = 8,  // 3 floats / 12 bytes / three decimals
        eKind_Vector4 = 9,  // 4 floats / 16 bytes / four decimals
        eKind_Record = 10,  // embedded record of the sub-descriptor / nested record / nested record
        eKind_Pointer = 11, // pointer to a record / flag byte and a nested record / "NULL" or a word and one
        eKind_Count
    };

    struct SStruct;

    // One field: element j lies at offset + j * (element size), element sizes being 4, 4,
    // 4, 1, 1, 2, 1, -, 12, 16, the sub-descriptor's record size and a pointer's size.
    // A string (kind 7) is one element whose room is count bytes when count is above 1;
    // with count 1 it reaches to the next field's offset (or the record's end). Strings
    // longer than their room are cut, always zero-terminated.
    struct SField {
        char name[kNameSize];
        int kind;
        int offset;
        const SStruct* sub;  // kinds 10 and 11
        int count;
    };

    struct SStruct {
        int size;  // bytes of the structure a record fills
        int count;
        const SField* fields;
    };

    static const char s_aszTags[4][5];

    CRWStruct();
    // Releases every open file.
    ~CRWStruct();
    CRWStruct(const CRWStruct&) = delete;
    CRWStruct& operator=(const CRWStruct&) = delete;

    // Opens a record file (binary mode, default lookup order, RAM drive allowed) and
    // reads its tag. Answers the handle, kNoFreeHandle, or kCannotOpen when the file
    // cannot be opened. With retry the open is tried again after a pause, a bounded
    // number of times (SetOpenRetry), before it fails with a log line.
    int OpenRead(const char* name, bool retry);
    // Creates a plain file for writing records in a format (0 to 3) and writes its tag.
    // Answers the handle, kNoFreeHandle, or kCannotOpen (also for another format).
    int OpenWrite(const char* name, int format);
    // Releases the file and frees the handle.
    void Close(int handle);
    bool IsOpen(int handle) const;
    // The handle's format, or eFormat_None for a free handle.
    int GetFormat(int handle) const;

    // Reads one record into the structure. Version-0 handles first skip to the record's
    // digit. With keepPosition, a text record is read and the file is then set back to
    // where it began (after its digit). False when the handle is not open, the descriptor
    // is not sound, the nesting is too deep, or the file ends inside the record; what was
    // read until then stays in the structure.
    //
    // Pointer fields (kind 11) own their blocks: a missing block is allocated (zero
    // filled) from the engine allocator, and a null in the file releases the block the
    // field held. ReleaseRecord frees them all.
    bool Read(int handle, void* record, const SStruct* descriptor, bool keepPosition = false);
    bool ReadText(int handle, void* record, const SStruct* descriptor, bool keepPosition = false);
    bool ReadBinary(int handle, void* record, const SStruct* descriptor);

    // Writes one record in the handle's format, with the version-0 digit in front for
    // "TXT0" and "BIN0". depth indents text records. False when the handle is not open,
    // the descriptor is not sound, the file refused bytes, or a value cannot be carried
    // by the text form (see CRecordWriter); everything else is written regardless.
    bool Write(int handle, const void* record, const SStruct* descriptor, int depth = 0);
    bool WriteText(int handle, const void* record, const SStruct* descriptor, int depth = 0);
    bool WriteBinary(int handle, const void* record, const SStruct* descriptor, int depth = 0);

    // A number stored between records (often the count of records that follow): in the
    // text formats a decimal read as text (the line's end after it is taken too),
    // otherwise 4 bytes big-endian. 0 when nothing could be read.
    int ReadInt(int handle);
    bool WriteInt(int handle, int value);
    // A string stored between records. Text formats: one line, without its line ending,
    // into kTextStrSize characters. Otherwise exactly kBinaryStrSize bytes taken as they
    // are, except that the last one is always made a zero. False when nothing (text) or
    // not all bytes (binary) could be read.
    bool ReadStr(int handle, char* buffer);
    // The counterpart: a line, or the text padded with zeros to kBinaryStrSize bytes.
    // False for a text that does not fit or holds a line break.
    bool WriteStr(int handle, const char* text);
    // Reads strings until one equals text; false when the file ends first.
    bool SearchStr(int handle, const char* text);

    // True when every field lies inside the record, has a known kind, a positive count,
    // a terminated name and, for kinds 10 and 11, a sub-descriptor (nested descriptors
    // are checked when they are read or written).
    static bool IsValid(const SStruct* descriptor);
    // Frees every block behind the pointer fields of the record (and of the records
    // nested in it) and sets those pointers to null.
    static void ReleaseRecord(void* record, const SStruct* descriptor);
    // Bytes of one element of a kind (a string's room is not an element size: 1).
    static int ElementSize(const SField& field);
    // Room of a string field, in bytes (terminator included).
    static int StringRoom(const SStruct& descriptor, const SField& field);
    // Text formats read numbers and strings between records as text.
    static bool IsTextFormat(int format);

    // How OpenRead with retry waits for a file: attempts in all (at least 1) and the
    // pause between two attempts. The default is 20 attempts 50 ms apart.
    static void SetOpenRetry(int attempts, unsigned int pauseMilliseconds);

private:
    CEnFile* File(int handle) const;
    // Read at a nesting depth (0 for a caller's record).
    bool ReadAt(int handle, void* record, const SStruct* descriptor, bool keepPosition, int depth);
    bool ReadTextRecord(int handle, unsigned char* record, const SStruct* descriptor, bool keepPosition, int depth);
    bool ReadBinaryRecord(int handle, unsigned char* record, const SStruct* descriptor, int depth);
    bool ReadTextField(int handle, unsigned char* record, const SStruct& descriptor, const SField& field,
                       bool lineEnded, int depth);
    bool ReadBinaryField(int handle, unsigned char* record, const SStruct& descriptor, const SField& field, int depth);
    bool ReadPointer(int handle, unsigned char* slot, const SStruct* sub, int depth);

    NOX::GMem m_oMem;  // keeps the engine allocator alive for the files still open at exit
    CEnFile* m_apFiles[kNumHandles];
    int m_aiFormats[kNumHandles];

    static int s_iOpenAttempts;
    static unsigned int s_uiOpenPauseMs;
};

// The program's shared instance.
extern CRWStruct g_oRWStruct;

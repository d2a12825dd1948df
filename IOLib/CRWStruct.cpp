/*
 * Fills memory structures from record files and writes them back, steered by tables that give each
 * field's name, kind and offset. Opening puts a file into a table of handles and notes its format;
 * later calls look both up by handle. Reading goes through ReadAt, which picks the text or binary
 * reader, and both return to ReadAt, one level deeper, for nested records and pointer targets. The
 * format is shared state: in version 0 a record's digit replaces it, and numbers and strings
 * between records follow it. Writing passes file and format to CRecordWriter through a small sink.
 */
#include "IOLib/CRWStruct.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "Core/CLog.h"
#include "Core/IAllocator.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CRecordWriter.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/OS/OS.h"

// The order must match EFormat, because OpenRead stores the index of the matching tag as the
// handle's format: "BIN1" at index 3 becomes eFormat_BIN1.
const char CRWStruct::s_aszTags[4][5] = {"TXT0", "BIN0", "TXT1", "BIN1"};
int CRWStruct::s_iOpenAttempts = 20;
unsigned int CRWStruct::s_uiOpenPauseMs = 50;

CRWStruct g_oRWStruct;

namespace {

const char kBlanks[] = " \t";
const char kWhite[] = " \t\r\n";
const char kEndWord[] = "EndStruct";
// Binary numbers are converted through a stack buffer this many bytes at a time.
const int kChunk = 256;

// The second character is looked at only when the first one matches, so an empty word is never
// read past its terminator.
bool IsComment(const char* word) {
    return (word[0] == '/' && word[1] == '/') || (word[0] == '@' && word[1] == '@');
}

bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        // tolower is undefined for negative values other than EOF, hence the cast of a possibly
        // signed char.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    }
    // The loop also stops when one word ends first; "NUL" against "NULL" then compares a zero with
    // 'L' and is unequal.
    return *a == *b;
}

// Skips the rest of the line, its line feed included.
void SkipLine(CEnFile& file) {
    int c;
    do {
        file.SkipText("\n", false);
        c = file.GetChar();
    } while (c >= 0 && c != '\n');
}

// Consumes the character that ended a word, and the line feed of a carriage return and
// line feed. True when that ended the line (or the file).
bool ConsumeAfterWord(CEnFile& file) {
    const int c = file.GetChar();
    if (c == '\r') {
        const int next = file.GetChar();
        // A lone carriage return also counts as a line end; the character after it belongs to the
        // next line and is put back.
        if (next >= 0 && next != '\n') file.Seek(-1, 1);
        return true;
    }
    return c == '\n' || c < 0;
}

// Slots are copied bytewise here and in Load and Store, because a field's offset comes from a
// table and nothing checks that it is aligned for its type.
void* LoadPointer(const unsigned char* slot) {
    void* p;
    std::memcpy(&p, slot, sizeof p);
    return p;
}

void StorePointer(unsigned char* slot, void* p) { std::memcpy(slot, &p, sizeof p); }

void ReleaseBlock(unsigned char* slot, const CRWStruct::SStruct* sub) {
    void* block = LoadPointer(slot);
    if (!block) return;
    // The blocks owned by this block go first, since their pointers are stored inside it and are
    // lost once it is freed.
    CRWStruct::ReleaseRecord(block, sub);
    NOX::IAllocator::Instance()->Dealloc(block, "", 0, "", NOX::eAllocType_Object);
    // Clearing the slot keeps a second release from freeing the block again and lets ReadPointer
    // allocate a new one.
    StorePointer(slot, nullptr);
}

template <class T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Store(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// Lets CRecordWriter write into an open file. It keeps only a reference, so the file must stay
// open for as long as the sink is used.
class CEnFileSink : public CRecordWriter::ISink {
public:
    explicit CEnFileSink(CEnFile& file) : m_rFile(file) {}
    // An empty piece succeeds without touching the file; otherwise a short write counts as
    // failure.
    bool Put(const void* data, int size) override { return size <= 0 || m_rFile.Write(data, 1, size) == size; }

private:
    CEnFile& m_rFile;
};

}  // namespace

// ---- descriptors ------------------------------------------------------------------------

int CRWStruct::ElementSize(const SField& field) {
    switch (field.kind) {
    case eKind_Hex:
    case eKind_Int:
    case eKind_Float:
        return 4;
    case eKind_Bool:
    case eKind_Char:
    case eKind_Byte:
    case eKind_String:
        return 1;
    case eKind_Short:
        return 2;
    case eKind_Vector3:
        return 12;
    case eKind_Vector4:
        return 16;
    case eKind_Record:
        return field.sub ? field.sub->size : 0;
    // The size follows the platform, so the offsets of fields placed after a pointer must do so
    // too.
    case eKind_Pointer:
        return static_cast<int>(sizeof(void*));
    default:
        return 0;
    }
}

// The next field is the one with the nearest larger offset, wherever it stands in the table. With
// count 1, a string at offset 8 and other fields at 0, 24 and 40, the room is 24 - 8 = 16 bytes:
// 15 characters and the zero.
int CRWStruct::StringRoom(const SStruct& descriptor, const SField& field) {
    if (field.count > 1) return field.count;
    int next = descriptor.size;
    for (int i = 0; i < descriptor.count; ++i) {
        const int offset = descriptor.fields[i].offset;
        if (offset > field.offset && offset < next) next = offset;
    }
    return next - field.offset;
}

// The readers index memory by offset and count without further checks, so each descriptor has to
// pass here before it is used.
bool CRWStruct::IsValid(const SStruct* descriptor) {
    if (!descriptor || descriptor->size <= 0 || descriptor->count < 0) return false;
    if (descriptor->count > 0 && !descriptor->fields) return false;
    for (int i = 0; i < descriptor->count; ++i) {
        const SField& field = descriptor->fields[i];
        // ReadTextRecord compares names with strcmp, which needs the terminator inside the array.
        if (!std::memchr(field.name, 0, sizeof field.name)) return false;
        if (field.kind < 0 || field.kind >= eKind_Count || field.offset < 0 || field.count < 1) return false;
        if ((field.kind == eKind_Record || field.kind == eKind_Pointer) && !field.sub) return false;
        if (field.kind == eKind_Record && field.sub->size <= 0) return false;
        // Computed in 64 bits, so that a huge count cannot wrap around and seem to fit. Once this
        // has passed, the int products in the readers stay within the record's size.
        const long long extent = field.kind == eKind_String ? StringRoom(*descriptor, field)
                                                             : static_cast<long long>(ElementSize(field)) * field.count;
        if (extent < 1 || field.offset + extent > descriptor->size) return false;
    }
    return true;
}

// Values of 4 and more come from version-0 digits, whose records ReadAt takes as text.
// eFormat_None is not text, so before the first record of a file without a tag, numbers and
// strings are read in their binary form.
bool CRWStruct::IsTextFormat(int format) { return format == eFormat_TXT0 || format == eFormat_TXT1 || format >= 4; }

// Embedded records are walked in place, as their memory belongs to the outer record; only blocks
// behind pointer fields are freed. The record itself stays with the caller.
void CRWStruct::ReleaseRecord(void* record, const SStruct* descriptor) {
    if (!record || !IsValid(descriptor)) return;
    unsigned char* base = static_cast<unsigned char*>(record);
    for (int i = 0; i < descriptor->count; ++i) {
        const SField& field = descriptor->fields[i];
        unsigned char* at = base + field.offset;
        if (field.kind == eKind_Record) {
            for (int j = 0; j < field.count; ++j) ReleaseRecord(at + j * field.sub->size, field.sub);
        } else if (field.kind == eKind_Pointer) {
            for (int j = 0; j < field.count; ++j) ReleaseBlock(at + j * sizeof(void*), field.sub);
        }
    }
}

// The settings are static, so they apply to every instance. Fewer than one attempt is raised to
// one, which keeps OpenRead trying at least once.
void CRWStruct::SetOpenRetry(int attempts, unsigned int pauseMilliseconds) {
    s_iOpenAttempts = attempts < 1 ? 1 : attempts;
    s_uiOpenPauseMs = pauseMilliseconds;
}

// ---- handles -------------------------------------------------------------------------------

CRWStruct::CRWStruct() {
    for (int i = 0; i < kNumHandles; ++i) {
        m_apFiles[i] = nullptr;
        m_aiFormats[i] = eFormat_None;
    }
}

CRWStruct::~CRWStruct() {
    for (int i = 0; i < kNumHandles; ++i) Close(i);
}

// The range check for the public calls: a handle out of range and a free one both give null, so
// callers need a single test.
CEnFile* CRWStruct::File(int handle) const {
    return handle >= 0 && handle < kNumHandles ? m_apFiles[handle] : nullptr;
}

bool CRWStruct::IsOpen(int handle) const { return File(handle) != nullptr; }

int CRWStruct::GetFormat(int handle) const { return File(handle) ? m_aiFormats[handle] : eFormat_None; }

// Takes the lowest free handle. The table entry is filled only after the file has opened, so a
// failure leaves the handle free.
int CRWStruct::OpenRead(const char* name, bool retry) {
    int handle = 0;
    while (handle < kNumHandles && m_apFiles[handle]) ++handle;
    if (handle == kNumHandles) return kNoFreeHandle;
    m_aiFormats[handle] = eFormat_None;
    if (!name) return kCannotOpen;

    CEnFile* file = CreateEnFileInstance();
    if (!file) return kCannotOpen;
    // Data the game cannot run without is asked for with retry: a disc that cannot be
    // read at once may be read a moment later, but a missing file never appears, so the
    // waiting ends.
    const int attempts = retry ? s_iOpenAttempts : 1;
    int opened = 0;
    for (int attempt = 0; attempt < attempts && !opened; ++attempt) {
        // The pause comes before each attempt but the first: 20 attempts 50 ms apart wait 19
        // times, about 950 ms, before giving up.
        if (attempt > 0) OSSleepMilliseconds(s_uiOpenPauseMs);
        opened = file->Open(name, "rb", CEnFile::eAP_Default, false);
    }
    if (!opened) {
        file->Release();
        if (retry) NOX::CLog::OnConsole("CRWStruct: %s could not be opened after %d attempts\n", name, attempts);
        return kCannotOpen;
    }
    m_apFiles[handle] = file;

    char tag[4];
    if (file->Read(tag, 1, 4) == 4) {
        for (int i = 0; i < 4; ++i) {
            if (std::memcmp(tag, s_aszTags[i], 4) == 0) m_aiFormats[handle] = i;
        }
    }
    // Without a tag the bytes just read already belong to the first record, so reading starts
    // over. The format stays -1, which ReadAt treats as version 0.
    if (m_aiFormats[handle] == eFormat_None) file->Seek(0, 0);
    return handle;
}

int CRWStruct::OpenWrite(const char* name, int format) {
    int handle = 0;
    while (handle < kNumHandles && m_apFiles[handle]) ++handle;
    if (handle == kNumHandles) return kNoFreeHandle;
    if (!name || format < eFormat_TXT0 || format > eFormat_BIN1) return kCannotOpen;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return kCannotOpen;
    if (!file->Open(name, "wb", CEnFile::eAP_FileOnly, true)) {
        file->Release();
        return kCannotOpen;
    }
    CEnFileSink sink(*file);
    // A file whose tag cannot be written is released at once and never gets a handle.
    if (!CRecordWriter(sink, format).WriteTag()) {
        file->Release();
        return kCannotOpen;
    }
    m_apFiles[handle] = file;
    m_aiFormats[handle] = format;
    return handle;
}

// Closing a free handle or one out of range does nothing, which lets the destructor run through
// the whole table.
void CRWStruct::Close(int handle) {
    CEnFile* file = File(handle);
    if (!file) return;
    file->Release();
    m_apFiles[handle] = nullptr;
    m_aiFormats[handle] = eFormat_None;
}

// ---- reading records ----------------------------------------------------------------------

bool CRWStruct::Read(int handle, void* record, const SStruct* descriptor, bool keepPosition) {
    return ReadAt(handle, record, descriptor, keepPosition, 0);
}

// The common entry for a caller's record and for nested ones. Descriptor and depth are checked
// here at each level, because IsValid does not look into sub-descriptors.
bool CRWStruct::ReadAt(int handle, void* record, const SStruct* descriptor, bool keepPosition, int depth) {
    CEnFile* file = File(handle);
    if (!file || !record) return false;
    if (!IsValid(descriptor)) {
        NOX::CLog::OnConsole("CRWStruct: unsound record descriptor\n");
        return false;
    }
    if (depth > kMaxDepth) {
        NOX::CLog::OnConsole("CRWStruct: records nested deeper than %d in %s\n", kMaxDepth, file->FullName());
        return false;
    }
    unsigned char* base = static_cast<unsigned char*>(record);
    int format = m_aiFormats[handle];
    if (format < eFormat_TXT1) {
        // Version 0: the record's digit tells its encoding, and may switch the handle to
        // a version-1 form for what follows.
        int c;
        // Anything before the digit is passed over, such as the line break left after the previous
        // record or field name.
        do {
            c = file->GetChar();
        } while (c >= 0 && (c < '0' || c > '9'));
        if (c < 0) return false;
        format = c - '0';
        // Kept on the handle because ReadInt and ReadStr go by the last digit read, a nested
        // record's included. A digit 2 makes later reads expect no digits at all.
        m_aiFormats[handle] = format;
        if (format == eFormat_BIN0) return ReadBinaryRecord(handle, base, descriptor, depth);
        return ReadTextRecord(handle, base, descriptor, keepPosition, depth);
    }
    if (format == eFormat_BIN1) return ReadBinaryRecord(handle, base, descriptor, depth);
    return ReadTextRecord(handle, base, descriptor, keepPosition, depth);
}

// Looks for no digit and ignores the handle's format for this record. Nested records still go
// through ReadAt and so follow that format; the same holds for ReadBinary.
bool CRWStruct::ReadText(int handle, void* record, const SStruct* descriptor, bool keepPosition) {
    if (!File(handle) || !record || !IsValid(descriptor)) return false;
    return ReadTextRecord(handle, static_cast<unsigned char*>(record), descriptor, keepPosition, 0);
}

bool CRWStruct::ReadBinary(int handle, void* record, const SStruct* descriptor) {
    if (!File(handle) || !record || !IsValid(descriptor)) return false;
    return ReadBinaryRecord(handle, static_cast<unsigned char*>(record), descriptor, 0);
}

bool CRWStruct::ReadTextRecord(int handle, unsigned char* record, const SStruct* descriptor, bool keepPosition,
                               int depth) {
    CEnFile& file = *m_apFiles[handle];
    // Taken before comments are skipped, so that keepPosition brings them back as well.
    const int start = file.GetPos();
    char word[kWordSize];
    for (;;) {
        if (!file.ReadString(word, kWordSize)) return false;  // the file ends before the record
        if (!IsComment(word)) break;
        SkipLine(file);
    }
    // Remembers whether the name was the last thing on its line. Without it, an unknown word
    // standing alone would skip the following line, and an empty string would swallow it.
    bool lineEnded = ConsumeAfterWord(file);

    while (std::strcmp(word, kEndWord) != 0) {
        const SField* field = nullptr;
        for (int i = 0; i < descriptor->count && !field; ++i) {
            // Names match exactly, case included, and the first match in the table wins. A comment
            // line after the first word needs no test of its own: it matches no field and is
            // skipped as unknown.
            if (std::strcmp(descriptor->fields[i].name, word) == 0) field = &descriptor->fields[i];
        }
        if (!field) {
            // An unknown word skips its line, unless it stood alone on it.
            if (!lineEnded) SkipLine(file);
        } else {
            file.SkipText(kBlanks, true);
            if (!ReadTextField(handle, record, *descriptor, *field, lineEnded, depth)) return false;
        }
        // The next field name ends at a blank or a line break.
        file.SkipText(kWhite, true);
        if (file.ReadText(word, kWordSize, kWhite, false, false) == 0) return false;  // no "EndStruct"
        lineEnded = ConsumeAfterWord(file);
    }
    // Reached only after "EndStruct"; a failed read leaves the file where it stopped.
    if (keepPosition) file.Seek(start, 0);
    return true;
}

// Stores the values of one named field and leaves the file behind the last one. The caller skips
// the white space that follows, so values need not end their line.
bool CRWStruct::ReadTextField(int handle, unsigned char* record, const SStruct& descriptor, const SField& field,
                              bool lineEnded, int depth) {
    CEnFile& file = *m_apFiles[handle];
    unsigned char* at = record + field.offset;
    // Each element starts from what the structure holds: a reader that finds no number
    // (a sign alone) leaves it.
    switch (field.kind) {
    case eKind_Hex:
    case eKind_Int:
        for (int j = 0; j < field.count; ++j) {
            int v = Load<int32_t>(at + 4 * j);
            if (!(field.kind == eKind_Hex ? file.ReadHex(&v) : file.ReadInt(&v))) return false;
            Store<int32_t>(at + 4 * j, v);
        }
        return true;
    case eKind_Float:
    case eKind_Vector3:
    case eKind_Vector4: {
        // Vectors are read as a flat run of floats: two elements of kind eKind_Vector3 give 2 * 12
        // / 4 = 6.
        const int floats = field.count * ElementSize(field) / 4;
        for (int j = 0; j < floats; ++j) {
            float v = Load<float>(at + 4 * j);
            if (!file.ReadFloat(&v)) return false;
            Store<float>(at + 4 * j, v);
        }
        return true;
    }
    case eKind_Bool:
    case eKind_Char:
        for (int j = 0; j < field.count; ++j) {
            char c;
            if (!file.ReadChar(&c)) return false;
            // A boolean byte holds 0 or 1 only: the character '0' is false, any other true.
            at[j] = field.kind == eKind_Bool ? (c == '0' ? 0 : 1) : static_cast<unsigned char>(c);
        }
        return true;
    case eKind_Short:
        for (int j = 0; j < field.count; ++j) {
            int v = Load<int16_t>(at + 2 * j);
            if (!file.ReadInt(&v)) return false;
            Store<int16_t>(at + 2 * j, static_cast<int16_t>(v));
        }
        return true;
    case eKind_Byte:
        for (int j = 0; j < field.count; ++j) {
            // The sign is extended so that a value left unchanged goes back as the same byte: 0xFF
            // becomes -1 and is stored as 0xFF.
            int v = static_cast<signed char>(at[j]);
            if (!file.ReadInt(&v)) return false;
            at[j] = static_cast<unsigned char>(v);
        }
        return true;
    case eKind_String: {
        // The rest of the line without carriage returns, cut to the field's room.
        const int room = StringRoom(descriptor, field);
        int stored = 0;
        while (!lineEnded) {
            const int c = file.GetChar();
            if (c < 0 || c == '\n') break;
            // Characters beyond the room are still consumed, so the next field name is looked for
            // on the next line. A room of 8 keeps 7 characters.
            if (c != '\r' && stored < room - 1) at[stored++] = static_cast<unsigned char>(c);
        }
        at[stored] = 0;
        return true;
    }
    case eKind_Record:
        for (int j = 0; j < field.count; ++j) {
            // The position is not kept, as the next element follows directly in the file.
            if (!ReadAt(handle, at + j * field.sub->size, field.sub, false, depth + 1)) return false;
        }
        return true;
    case eKind_Pointer:
        for (int j = 0; j < field.count; ++j) {
            char word[kWordSize];
            if (!file.ReadString(word, kWordSize)) return false;
            unsigned char* slot = at + j * sizeof(void*);
            // Any other word only announces that a record follows; its text is not used.
            if (EqualNoCase(word, "NULL")) {
                ReleaseBlock(slot, field.sub);
            } else if (!ReadPointer(handle, slot, field.sub, depth)) {
                return false;
            }
        }
        return true;
    default:
        return false;
    }
}

// Nothing in the data names the fields, so table order, kinds and counts must match the file
// exactly; one difference shifts everything read after it.
bool CRWStruct::ReadBinaryRecord(int handle, unsigned char* record, const SStruct* descriptor, int depth) {
    for (int i = 0; i < descriptor->count; ++i) {
        if (!ReadBinaryField(handle, record, *descriptor, descriptor->fields[i], depth)) return false;
    }
    return true;
}

bool CRWStruct::ReadBinaryField(int handle, unsigned char* record, const SStruct& descriptor, const SField& field,
                                int depth) {
    CEnFile& file = *m_apFiles[handle];
    unsigned char* at = record + field.offset;
    switch (field.kind) {
    case eKind_Hex:
    case eKind_Int:
    case eKind_Float:
    case eKind_Vector3:
    case eKind_Vector4:
    case eKind_Short:
    case eKind_Bool:
    case eKind_Char:
    case eKind_Byte: {
        // Numbers are big-endian words of 1, 2 or 4 bytes.
        const int word = field.kind == eKind_Short ? 2 : (ElementSize(field) == 1 ? 1 : 4);
        const int total = field.count * ElementSize(field);
        unsigned char chunk[kChunk];
        for (int done = 0; done < total;) {
            // Thirty elements of kind eKind_Vector3 are 360 bytes and are read as 256 and then
            // 104.
            const int n = total - done < kChunk ? total - done : kChunk;
            if (file.Read(chunk, 1, n) != n) return false;
            for (int k = 0; k < n; k += word) {
                unsigned char* to = at + done + k;
                if (word == 4) {
                    Store<uint32_t>(to, Host::LoadBE32(chunk + k));
                } else if (word == 2) {
                    Store<uint16_t>(to, Host::LoadBE16(chunk + k));
                } else {
                    *to = field.kind == eKind_Bool ? (chunk[k] != 0 ? 1 : 0) : chunk[k];
                }
            }
            done += n;
        }
        return true;
    }
    case eKind_String: {
        // The bytes up to a zero, cut to the field's room.
        const int room = StringRoom(descriptor, field);
        int stored = 0;
        for (;;) {
            unsigned char c;
            if (file.Read(&c, 1, 1) != 1) {
                // The string is terminated even when the file ends inside it, since the structure
                // keeps what was read.
                at[stored] = 0;
                return false;
            }
            if (c == 0) break;
            // Surplus bytes are read and dropped, because the next field starts only after the
            // zero.
            if (stored < room - 1) at[stored++] = c;
        }
        at[stored] = 0;
        return true;
    }
    case eKind_Record:
        for (int j = 0; j < field.count; ++j) {
            if (!ReadAt(handle, at + j * field.sub->size, field.sub, false, depth + 1)) return false;
        }
        return true;
    case eKind_Pointer:
        for (int j = 0; j < field.count; ++j) {
            unsigned char flag;
            if (file.Read(&flag, 1, 1) != 1) return false;
            unsigned char* slot = at + j * sizeof(void*);
            if (flag == 0) {
                ReleaseBlock(slot, field.sub);
            } else if (!ReadPointer(handle, slot, field.sub, depth)) {
                return false;
            }
        }
        return true;
    default:
        return false;
    }
}

bool CRWStruct::ReadPointer(int handle, unsigned char* slot, const SStruct* sub, int depth) {
    // Checked before anything is allocated, so a refused record leaves the slot as it was. A
    // target at depth 32 is still read; one at 33 is refused.
    if (!IsValid(sub) || depth + 1 > kMaxDepth) {
        NOX::CLog::OnConsole("CRWStruct: pointer record refused (descriptor or nesting)\n");
        return false;
    }
    void* block = LoadPointer(slot);
    // A block already present is reused, so fields that a text record does not name keep their
    // values there too.
    if (!block) {
        block = NOX::IAllocator::Instance()->Alloc(static_cast<unsigned long>(sub->size), "", 0, "",
                                                   NOX::eAllocType_Object);
        if (!block) return false;
        // Pointer fields inside the new block must start as null, or reading and releasing would
        // take stray bytes for blocks.
        std::memset(block, 0, static_cast<size_t>(sub->size));
        // Stored before the record is read: if that fails, the block already belongs to the
        // structure and ReleaseRecord can free it.
        StorePointer(slot, block);
    }
    return ReadAt(handle, block, sub, false, depth + 1);
}

// ---- numbers and strings between records ----------------------------------------------------

int CRWStruct::ReadInt(int handle) {
    CEnFile* file = File(handle);
    if (!file) return 0;
    if (IsTextFormat(m_aiFormats[handle])) {
        int value = 0;
        file->ReadInt(&value);
        // A number alone on its line takes the line's end with it, so that a string read
        // next is the following line.
        file->SkipText(kBlanks, true);
        const int c = file->GetChar();
        if (c == '\r') {
            const int next = file->GetChar();
            if (next >= 0 && next != '\n') file->Seek(-1, 1);
        } else if (c != '\n' && c >= 0) {
            // Something else follows on the line, so its first character is put back: after "5
            // name" the next read starts at 'n'.
            file->Seek(-1, 1);
        }
        return value;
    }
    unsigned char bytes[4];
    if (file->Read(bytes, 1, 4) != 4) return 0;
    return static_cast<int>(Host::LoadBE32(bytes));
}

// The buffer is given without a size. It must hold kTextStrSize characters for text formats and
// kBinaryStrSize bytes otherwise, so the larger size serves both.
bool CRWStruct::ReadStr(int handle, char* buffer) {
    CEnFile* file = File(handle);
    if (!file || !buffer) return false;
    if (IsTextFormat(m_aiFormats[handle])) {
        if (!file->GetString(buffer, kTextStrSize)) return false;
        size_t length = std::strlen(buffer);
        while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n')) buffer[--length] = '\0';
        return true;
    }
    const int n = file->Read(buffer, 1, kBinaryStrSize);
    // A negative result counts as no bytes, so the fill below never starts before the buffer.
    const int got = n < 0 ? 0 : n;
    std::memset(buffer + got, 0, static_cast<size_t>(kBinaryStrSize - got));
    // Leaves at most 260 characters of text, whatever the last byte in the file was.
    buffer[kBinaryStrSize - 1] = '\0';
    return got == kBinaryStrSize;
}

// Searches forward from the current position and stops right behind the match, ready for what
// follows it. In binary formats it moves in steps of kBinaryStrSize bytes, so it must start at the
// beginning of a string.
bool CRWStruct::SearchStr(int handle, const char* text) {
    if (!text) return false;
    char buffer[kTextStrSize];
    while (ReadStr(handle, buffer)) {
        if (std::strcmp(buffer, text) == 0) return true;
    }
    return false;
}

// ---- writing ------------------------------------------------------------------------------

bool CRWStruct::Write(int handle, const void* record, const SStruct* descriptor, int depth) {
    CEnFile* file = File(handle);
    if (!file) return false;
    CEnFileSink sink(*file);
    return CRecordWriter(sink, m_aiFormats[handle]).Write(record, descriptor, depth);
}

bool CRWStruct::WriteText(int handle, const void* record, const SStruct* descriptor, int depth) {
    CEnFile* file = File(handle);
    if (!file) return false;
    CEnFileSink sink(*file);
    return CRecordWriter(sink, m_aiFormats[handle]).WriteText(record, descriptor, depth);
}

bool CRWStruct::WriteBinary(int handle, const void* record, const SStruct* descriptor, int depth) {
    CEnFile* file = File(handle);
    if (!file) return false;
    CEnFileSink sink(*file);
    return CRecordWriter(sink, m_aiFormats[handle]).WriteBinary(record, descriptor, depth);
}

bool CRWStruct::WriteInt(int handle, int value) {
    CEnFile* file = File(handle);
    if (!file) return false;
    CEnFileSink sink(*file);
    return CRecordWriter(sink, m_aiFormats[handle]).WriteInt(value);
}

bool CRWStruct::WriteStr(int handle, const char* text) {
    CEnFile* file = File(handle);
    if (!file) return false;
    CEnFileSink sink(*file);
    return CRecordWriter(sink, m_aiFormats[handle]).WriteStr(text);
}

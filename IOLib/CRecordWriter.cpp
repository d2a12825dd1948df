/*
 * Turns records laid out in memory into tagged text or binary bytes, walking a CRWStruct
 * descriptor field by field. Write picks the encoding and puts the version-0 digit in front, then
 * hands over to WriteText or WriteBinary, whose field handlers call Write again for embedded and
 * pointed-to records with depth raised by one. All bytes pass through Put to the sink, and a
 * refused put or a value the encoding can't hold clears m_bOk for good while output continues.
 * Callers write the tag first, then records, integers and strings in the order they will be read.
 */
#include "IOLib/CRecordWriter.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/CLog.h"
#include "Platform/Host/ByteOrder.h"

namespace {

typedef CRWStruct::SField SField;
typedef CRWStruct::SStruct SStruct;

// The most decimals a float is ever written with (the smallest subnormal needs 54).
const int kMaxDecimals = 80;
// Text buffer of one element; the reader takes numbers of at most 127 characters.
const int kElementText = 128;

// Copies the bytes instead of casting the pointer, so a field may sit at an offset that isn't
// aligned for T.
template <class T>
T Load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// What CRWStruct's reader makes of a decimal text.
float ReadBack(const char* text) {
    const double v = std::strtod(text, nullptr);
    // The range is tested before the cast because converting a double beyond float's range is
    // undefined.
    if (v > FLT_MAX) return HUGE_VALF;
    if (v < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(v);
}

// Plain decimals (the reader takes no exponent), six at least and more until the text
// reads back as the same float. False for a value without such a text.
bool FormatFloat(float value, char (&text)[kElementText]) {
    if (!std::isfinite(value)) {
        std::snprintf(text, sizeof text, "0.000000");
        return false;
    }
    // 0.1f stops at "0.100000", while 1e-7f prints as zero with six decimals, fails the comparison
    // and stops at "0.0000001".
    for (int decimals = 6; decimals <= kMaxDecimals; ++decimals) {
        const int n = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        // snprintf answers the length it wanted without the terminator, so 128 or more means the
        // text was cut.
        if (n <= 0 || n >= kElementText) break;
        const float back = ReadBack(text);
        // Comparing bits rather than values keeps the sign of zero: -0.0f must read back from
        // "-0.000000", and 0.0f would not do.
        if (std::memcmp(&back, &value, sizeof value) == 0) return true;
    }
    return false;
}

// A character the text form carries: ReadChar skips zeros, tabs and line breaks.
bool IsTextCharacter(unsigned char c) { return c != 0 && c != '\t' && c != '\r' && c != '\n'; }

}  // namespace

CRecordWriter::ISink::~ISink() {}

bool CRecordWriter::CMemorySink::Put(const void* data, int size) {
    if (size <= 0) return true;
    if (!data) return false;
    const unsigned long old = m_aBytes.size();
    const unsigned long wanted = old + static_cast<unsigned long>(size);
    // The total stays within a positive int because Size() answers one. It also keeps old plus
    // size from wrapping where unsigned long has 32 bits.
    if (wanted > 0xFFFFFFFFul || wanted > 0x7FFFFFFFul) return false;
    if (wanted > m_aBytes.capacity()) {
        // Doubling keeps many small puts cheap: the first byte reserves 256, byte 257 makes it
        // 512, and a put larger than the doubled room reserves just what it needs.
        unsigned long grown = 2 * m_aBytes.capacity();
        if (grown < 256) grown = 256;
        if (grown < wanted) grown = wanted;
        m_aBytes.reserve(grown);
    }
    m_aBytes.resize(wanted);
    // The size is checked before copying, so a resize that did not happen fails here instead of
    // writing past the array.
    if (m_aBytes.size() != wanted) return false;
    std::memcpy(m_aBytes.begin() + old, data, static_cast<size_t>(size));
    return true;
}

// The sink is held by reference and must outlive the writer. Nothing sets m_bOk back to true, so a
// new attempt needs a new writer.
CRecordWriter::CRecordWriter(ISink& sink, int format) : m_rSink(sink), m_iFormat(format), m_bOk(true) {}

// Answers the state of the whole output, not of this put: after one failure later bytes still go
// to the sink, but the answer stays false.
bool CRecordWriter::Put(const void* data, int size) {
    if (!m_rSink.Put(data, size)) m_bOk = false;
    return m_bOk;
}

bool CRecordWriter::PutText(const char* text) { return Put(text, static_cast<int>(std::strlen(text))); }

bool CRecordWriter::PutTabs(int count) {
    for (int i = 0; i < count; ++i) Put("\t", 1);
    return m_bOk;
}

bool CRecordWriter::PutFloat(float value) {
    char text[kElementText];
    // FormatFloat fills the buffer even when it fails, so there is a number to write and the line
    // keeps its shape.
    if (!FormatFloat(value, text)) {
        NOX::CLog::OnConsole("CRecordWriter: the float %g cannot be written as text\n", static_cast<double>(value));
        m_bOk = false;
    }
    return PutText(text);
}

bool CRecordWriter::WriteTag() {
    if (m_iFormat < CRWStruct::eFormat_TXT0 || m_iFormat > CRWStruct::eFormat_BIN1) return false;
    return Put(CRWStruct::s_aszTags[m_iFormat], 4);
}

bool CRecordWriter::Write(const void* record, const SStruct* descriptor, int depth) {
    // The depth limit bounds the recursion through Write, so pointers that lead back to their own
    // record can't descend forever.
    if (!record || !CRWStruct::IsValid(descriptor) || depth < 0 || depth > CRWStruct::kMaxDepth) return false;
    switch (m_iFormat) {
    case CRWStruct::eFormat_None:
        return false;
    case CRWStruct::eFormat_TXT0:
        PutTabs(depth);
        PutText("0\r\n");
        return WriteText(record, descriptor, depth);
    case CRWStruct::eFormat_BIN0:
        // Unlike the text digit, this one is a bare character with no tabs or line end.
        Put("1", 1);
        return WriteBinary(record, descriptor, depth);
    case CRWStruct::eFormat_BIN1:
        return WriteBinary(record, descriptor, depth);
    default:
        return WriteText(record, descriptor, depth);
    }
}

bool CRecordWriter::WriteText(const void* record, const SStruct* descriptor, int depth) {
    if (!record || !CRWStruct::IsValid(descriptor) || depth < 0 || depth > CRWStruct::kMaxDepth) return false;
    const unsigned char* base = static_cast<const unsigned char*>(record);
    for (int i = 0; i < descriptor->count; ++i) {
        const SField& field = descriptor->fields[i];
        PutTabs(depth);
        PutText(field.name);
        Put("\t", 1);
        // A string is one element whatever its count.
        const int elements = field.kind == CRWStruct::eKind_String ? 1 : field.count;
        for (int j = 0; j < elements; ++j) {
            // At depth 1 a three-element field gives one tab, the name, a tab and element 0, then
            // elements 1 and 2 behind two tabs each.
            if (j > 0) PutTabs(depth + 1);
            WriteTextElement(base, *descriptor, field, j, depth);
        }
    }
    PutTabs(depth);
    PutText("EndStruct\r\n\r\n");
    return m_bOk;
}

bool CRecordWriter::WriteTextElement(const unsigned char* record, const SStruct& descriptor, const SField& field,
                                     int index, int depth) {
    // With an element size of 12, index 2 starts 24 bytes past the field's offset. A string is
    // asked for only with index 0.
    const unsigned char* at = record + field.offset + index * CRWStruct::ElementSize(field);
    char text[kElementText];
    switch (field.kind) {
    case CRWStruct::eKind_Hex:
        std::snprintf(text, sizeof text, "0x%x\r\n", Load<uint32_t>(at));
        return PutText(text);
    case CRWStruct::eKind_Int:
        std::snprintf(text, sizeof text, "%d\r\n", Load<int32_t>(at));
        return PutText(text);
    case CRWStruct::eKind_Float:
    case CRWStruct::eKind_Vector3:
    case CRWStruct::eKind_Vector4: {
        // A vector is one element on one line, its numbers parted by single spaces; a plain float
        // takes the same path with one number.
        const int floats = CRWStruct::ElementSize(field) / 4;
        for (int k = 0; k < floats; ++k) {
            if (k > 0) Put(" ", 1);
            PutFloat(Load<float>(at + 4 * k));
        }
        return PutText("\r\n");
    }
    case CRWStruct::eKind_Bool:
        return PutText(*at ? "1\r\n" : "0\r\n");
    case CRWStruct::eKind_Char:
        if (!IsTextCharacter(*at)) {
            NOX::CLog::OnConsole("CRecordWriter: character %d of %s cannot be written as text\n", *at, field.name);
            m_bOk = false;
        }
        Put(at, 1);
        return PutText("\r\n");
    case CRWStruct::eKind_Short:
        std::snprintf(text, sizeof text, "%d\r\n", static_cast<int>(Load<int16_t>(at)));
        return PutText(text);
    case CRWStruct::eKind_Byte:
        // The byte is written signed: 0xFF comes out as -1.
        std::snprintf(text, sizeof text, "%d\r\n", static_cast<int>(static_cast<signed char>(*at)));
        return PutText(text);
    case CRWStruct::eKind_String: {
        const int room = CRWStruct::StringRoom(descriptor, field);
        const char* s = reinterpret_cast<const char*>(at);
        // The search stops at the field's room, so a string without a terminator isn't read past
        // its end; length equal to room then marks that case.
        int length = static_cast<int>(strnlen(s, static_cast<size_t>(room)));
        bool carried = length < room && !std::memchr(s, '\r', static_cast<size_t>(length)) &&
                       !std::memchr(s, '\n', static_cast<size_t>(length)) && s[0] != ' ' && s[0] != '\t';
        // An unterminated string is cut to leave space for a terminator: 16 characters in a room
        // of 16 are written as 15.
        if (length >= room) length = room - 1;
        if (!carried) {
            NOX::CLog::OnConsole("CRecordWriter: the string of %s cannot be written as text\n", field.name);
            m_bOk = false;
        }
        Put(s, length);
        return PutText("\r\n");
    }
    case CRWStruct::eKind_Record:
        PutText("\r\n");
        // Goes through Write rather than WriteText so that the nested record gets its own digit in
        // "TXT0".
        return Write(at, field.sub, depth + 1) && m_bOk;
    case CRWStruct::eKind_Pointer: {
        const void* p = Load<const void*>(at);
        if (!p) return PutText("NULL\r\n");
        // The address is never written, only whether there is a target; the record it points to
        // follows in place.
        PutText("ALLOCATE\r\n");
        return Write(p, field.sub, depth + 1) && m_bOk;
    }
    default:
        m_bOk = false;
        return false;
    }
}

// Nothing in the output names or delimits the fields, so reading it back depends on a descriptor
// with the same order, kinds and counts.
bool CRecordWriter::WriteBinary(const void* record, const SStruct* descriptor, int depth) {
    if (!record || !CRWStruct::IsValid(descriptor) || depth < 0 || depth > CRWStruct::kMaxDepth) return false;
    const unsigned char* base = static_cast<const unsigned char*>(record);
    for (int i = 0; i < descriptor->count; ++i) WriteBinaryField(base, *descriptor, descriptor->fields[i], depth);
    return m_bOk;
}

// Handles all elements of the field in one call, where the text counterpart takes one element at a
// time.
bool CRecordWriter::WriteBinaryField(const unsigned char* record, const SStruct& descriptor, const SField& field,
                                     int depth) {
    const unsigned char* at = record + field.offset;
    unsigned char bytes[4];
    switch (field.kind) {
    case CRWStruct::eKind_Hex:
    case CRWStruct::eKind_Int:
    case CRWStruct::eKind_Float:
    case CRWStruct::eKind_Vector3:
    case CRWStruct::eKind_Vector4: {
        const int total = field.count * CRWStruct::ElementSize(field);
        for (int k = 0; k < total; k += 4) {
            // Floats are moved as raw 32-bit patterns, so infinities and NaNs, which text can't
            // hold, pass unchanged. Two 12-byte vectors make six such words.
            Host::StoreBE32(bytes, Load<uint32_t>(at + k));
            Put(bytes, 4);
        }
        return m_bOk;
    }
    case CRWStruct::eKind_Short:
        for (int j = 0; j < field.count; ++j) {
            Host::StoreBE16(bytes, Load<uint16_t>(at + 2 * j));
            Put(bytes, 2);
        }
        return m_bOk;
    case CRWStruct::eKind_Bool:
        for (int j = 0; j < field.count; ++j) {
            // Any non-zero byte in memory is written as 1.
            bytes[0] = at[j] ? 1 : 0;
            Put(bytes, 1);
        }
        return m_bOk;
    case CRWStruct::eKind_Char:
    case CRWStruct::eKind_Byte:
        return Put(at, field.count);
    case CRWStruct::eKind_String: {
        const int room = CRWStruct::StringRoom(descriptor, field);
        int length = static_cast<int>(strnlen(reinterpret_cast<const char*>(at), static_cast<size_t>(room)));
        if (length >= room) {
            NOX::CLog::OnConsole("CRecordWriter: the string of %s has no terminator\n", field.name);
            m_bOk = false;
            length = room - 1;
        }
        // The terminator is not part of length and follows separately, so "abc" takes four bytes
        // whatever the field's room.
        Put(at, length);
        bytes[0] = 0;
        return Put(bytes, 1);
    }
    case CRWStruct::eKind_Record:
        for (int j = 0; j < field.count; ++j) {
            // Write can refuse a record without touching m_bOk, for example when it is nested too
            // deep, so the failure is recorded here.
            if (!Write(at + j * field.sub->size, field.sub, depth + 1)) m_bOk = false;
        }
        return m_bOk;
    case CRWStruct::eKind_Pointer:
        for (int j = 0; j < field.count; ++j) {
            const void* p = Load<const void*>(at + j * sizeof(void*));
            // The flag comes directly before its record: a set, a null and a set pointer give 1,
            // record, 0, 1, record.
            bytes[0] = p ? 1 : 0;
            Put(bytes, 1);
            if (p && !Write(p, field.sub, depth + 1)) m_bOk = false;
        }
        return m_bOk;
    default:
        m_bOk = false;
        return false;
    }
}

bool CRecordWriter::WriteInt(int value) {
    if (m_iFormat == CRWStruct::eFormat_None) return false;
    if (CRWStruct::IsTextFormat(m_iFormat)) {
        char text[32];
        std::snprintf(text, sizeof text, "%d\r\n", value);
        return PutText(text);
    }
    unsigned char bytes[4];
    Host::StoreBE32(bytes, static_cast<uint32_t>(value));
    return Put(bytes, 4);
}

bool CRecordWriter::WriteStr(const char* text) {
    if (!text || m_iFormat == CRWStruct::eFormat_None) return false;
    const size_t length = std::strlen(text);
    if (CRWStruct::IsTextFormat(m_iFormat)) {
        // A refused string writes nothing and leaves m_bOk as it was, so the caller learns of it
        // only from this answer.
        if (length >= static_cast<size_t>(CRWStruct::kTextStrSize) || std::strpbrk(text, "\r\n")) return false;
        Put(text, static_cast<int>(length));
        return PutText("\r\n");
    }
    if (length >= static_cast<size_t>(CRWStruct::kBinaryStrSize)) return false;
    // The block has a fixed size whatever the text; the zero fill pads it, and the strict length
    // test leaves at least one zero at the end.
    unsigned char bytes[CRWStruct::kBinaryStrSize] = {};
    std::memcpy(bytes, text, length);
    return Put(bytes, CRWStruct::kBinaryStrSize);
}

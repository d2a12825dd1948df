// Building blocks of the XML binary cache (".bml"): strings, attribute records, node
// types, and the checks that every record passes before the loader trusts it.
//
// In the file every word and every character is big-endian. In memory, a 16-bit image
// keeps its words big-endian but holds its characters in host order, so that elements
// can hand out pointers to them; the loader turns a file into that form and the saver
// turns a copy back (SwapImageStrings). An image with 32-bit characters stays in file
// order: it is only ever written, never answered from.
#pragma once
#include <cstddef>
#include <cstdint>

#include "XMLLib/CQW_XmlChunkHeader.h"
#include "GenericLib/QWChar.h"

class CQW_XmlChunkUtil {
public:
    static const uint32_t kFileHeaderSize = 12;  // reserved, root offset, record count
    static const uint32_t kRootOffset = 12;
    static const uint32_t kAttrHeaderSize = 8;   // size, reserved
    // Deepest record nesting the loader follows (and the writer produces).
    static const uint32_t kMaxDepth = 1024;

    // libxml2's node type as stored in a record: 1..20 stay, anything else is 0.
    static uint32_t ConvertToXmlElType(int type);

    // Bytes a string takes (length word included) for `units` 16-bit units of text.
    static uint32_t StringSize(const QWchar* text, size_t units, bool wide32);
    // Writes a string at out when it fits in capacity; returns the bytes written or 0.
    // 16-bit characters are written in host order (the in-memory form), 32-bit ones
    // big-endian.
    static uint32_t WriteString(uint8_t* out, size_t capacity, const QWchar* text, size_t units, bool wide32);

    // The characters of a checked string at `offset` from `base`; null for offset 0.
    static const QWchar* StringChars(const uint8_t* base, uint32_t offset);

    // One attribute record of a checked element record.
    struct SAttribute {
        const QWchar* name;
        const QWchar* value;
        uint32_t size;
    };
    static SAttribute ReadAttribute(const uint8_t* attr);

    // The layout of one record that its checks established.
    struct SRecord {
        CQW_XmlChunkHeader header;
        uint32_t childStart;  // offset of the first child record (or of the end)
    };
    // Checks the record's own fields (header, name, attributes, text) against the avail
    // bytes from its start to the end of its parent's extent, and that its own fields
    // lie one after the other as the writer lays them out; children are checked one by
    // one by the caller. With swapStrings, the characters of its strings are turned
    // between file order and host order once the checks passed.
    static bool CheckRecord(uint8_t* record, uint32_t avail, bool swapStrings, SRecord& out);

    // Turns every string of a well-formed 16-bit image between file and host order.
    // Returns false (the image partly turned) when the image is not well formed.
    static bool SwapImageStrings(uint8_t* image, uint32_t size);

private:
    static bool CheckString(uint8_t* base, uint32_t offset, uint32_t end, uint32_t& next, bool swap);
    static bool SwapRecordTree(uint8_t* record, uint32_t avail, uint32_t depth);
};

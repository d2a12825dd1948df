// Vertex declarations: a vertex layout is an array of four-byte elements (offset in the
// vertex, stored type, usage, usage index) closed by the end marker. The 92 stored types
// and their codecs make one table, g_VBDeclTypeInfoTable.
#pragma once
#include "Engine/Render/VertexCodecs.h"
#include "Platform/Types.h"

namespace NOX {

// Stored types. Rows 0-87: type = 8 x group + (count - 1), count 1 to 8:
//   group 0 signed bytes, 1 unsigned bytes, 2 signed shorts, 3 unsigned shorts, 4 signed
//   ints, 5 unsigned ints (all read as integers); 6 signed bytes, 7 unsigned bytes, 8
//   signed shorts, 9 unsigned shorts, 10 floats (all read as floats).
// Rows 88-91: packed colours of one component, exchanged as four floats.
enum eDECLTYPE {
    DECLTYPE_BYTE1 = 0,
    DECLTYPE_UBYTE1 = 8,
    DECLTYPE_UBYTE4 = 11,
    DECLTYPE_SHORT1 = 16,
    DECLTYPE_USHORT1 = 24,
    DECLTYPE_INT1 = 32,
    DECLTYPE_UINT1 = 40,
    DECLTYPE_BYTE1N = 48,
    DECLTYPE_UBYTE1N = 56,
    DECLTYPE_SHORT1N = 64,
    DECLTYPE_USHORT1N = 72,
    DECLTYPE_FLOAT1 = 80,
    DECLTYPE_FLOAT2 = 81,
    DECLTYPE_FLOAT3 = 82,
    DECLTYPE_FLOAT4 = 83,
    DECLTYPE_COLOR5650 = 88,
    DECLTYPE_COLOR5551 = 89,
    DECLTYPE_COLOR4444 = 90,
    DECLTYPE_COLOR8888 = 91,
    DECLTYPE_COUNT = 92,
    DECLTYPE_UNUSED = 255,  // the end marker's type
};

enum eDECLUSAGE {
    DECLUSAGE_POSITION = 0,
    DECLUSAGE_BLENDWEIGHT = 1,
    DECLUSAGE_BLENDINDICES = 2,
    DECLUSAGE_NORMAL = 3,
    DECLUSAGE_PSIZE = 4,  // no accessor, no graphics attribute
    DECLUSAGE_COLOR = 5,
    DECLUSAGE_TEXCOORD = 6,
    DECLUSAGE_TANGENT = 7,
    DECLUSAGE_BINORMAL = 8,
    DECLUSAGE_OTHER = 9,  // no accessor, no graphics attribute
    DECLUSAGE_COUNT = 10,
    DECLUSAGE_UNUSED = 255,  // the end marker's usage
};

// Usage indices a declaration may use: 0 to 15.
constexpr unsigned int kDeclUsageIndexCount = 16;
// Elements a declaration keeps before its end marker.
constexpr unsigned int kMaxDeclarationElements = 32;
// The widest vertex the graphics processor can step through (its array stride is a byte).
constexpr unsigned int kMaxVertexSize = 255;

struct SVertexElement {
    u8 m_uiOffset;
    u8 m_uiType;        // eDECLTYPE
    u8 m_uiUsage;       // eDECLUSAGE
    u8 m_uiUsageIndex;

    // Leaves the bytes as they are.
    SVertexElement() {}
    SVertexElement(unsigned int offset, unsigned int type, unsigned int usage, unsigned int usageIndex)
        : m_uiOffset(static_cast<u8>(offset)),
          m_uiType(static_cast<u8>(type)),
          m_uiUsage(static_cast<u8>(usage)),
          m_uiUsageIndex(static_cast<u8>(usageIndex)) {}

    // The one end marker: offset 0, type 255, usage 255, usage index 0.
    static const SVertexElement& DeclarationEnd();
    // All four bytes equal the end marker's.
    bool IsEnd() const;
    // Type, usage and usage index inside the tables.
    bool IsValid() const;
};
static_assert(sizeof(SVertexElement) == 4, "a declaration element is four bytes");

// One row of the declaration-type table.
struct SVBDeclTypeInfo {
    u32 count;      // components the codecs exchange (1 for the packed colours)
    u32 size;       // bytes of the element
    u32 alignment;  // bytes of one stored component
    VertexGetFunc get;
    VertexSetFunc set;
};

extern const SVBDeclTypeInfo g_VBDeclTypeInfoTable[DECLTYPE_COUNT];

// Elements before the end marker, at most limit (and never more than
// kMaxDeclarationElements: an unterminated declaration is cut there); 0 for null. limit
// bounds the look at a declaration held in an array of that many elements.
unsigned int CountDeclarationElements(const SVertexElement* declaration,
                                      unsigned long limit = kMaxDeclarationElements);
// Bytes of one vertex: the largest element end, raised to a multiple of the largest
// component alignment, over the elements CountDeclarationElements counts; 0 for null.
// Elements of a type outside the table count for nothing.
unsigned int ComputeVertexSize(const SVertexElement* declaration, unsigned long limit = kMaxDeclarationElements);
// Every element counted valid, and the vertex no wider than kMaxVertexSize.
bool IsValidDeclaration(const SVertexElement* declaration, unsigned long limit = kMaxDeclarationElements);

}  // namespace NOX

/*
 * Holds the table that maps a stored vertex type to its sizes and codecs, and the functions that
 * measure and check a declaration with it. Counting comes first: it fixes how many elements lie
 * before the end marker or the limit, and both the size and the validity check work on that count.
 * A declaration is accepted when its elements are in range and the vertex fits the widest stride.
 */
#include "Engine/Render/VertexDeclaration.h"

namespace NOX {

namespace {

template <class Stored, class Value, unsigned int N>
constexpr SVBDeclTypeInfo Row() {
    return SVBDeclTypeInfo{N, static_cast<u32>(N * sizeof(Stored)), static_cast<u32>(sizeof(Stored)),
                           &VertexGet<Stored, Value, N>, &VertexSet<Stored, Value, N>};
}

// The count is 1 because a packed colour is one stored unit, though the codec signature of 8888
// exchanges four floats. Its alignment is the whole word, not a byte.
template <class Word, unsigned int Packing>
constexpr SVBDeclTypeInfo ColorRow() {
    return SVBDeclTypeInfo{1, static_cast<u32>(sizeof(Word)), static_cast<u32>(sizeof(Word)),
                           &VertexGetColor<Word, Packing>, &VertexSetColor<Word, Packing>};
}

}  // namespace

#define NOX_DECL_GROUP(Stored, Value)                                                                           \
    Row<Stored, Value, 1>(), Row<Stored, Value, 2>(), Row<Stored, Value, 3>(), Row<Stored, Value, 4>(),         \
        Row<Stored, Value, 5>(), Row<Stored, Value, 6>(), Row<Stored, Value, 7>(), Row<Stored, Value, 8>()

// Indexed directly by the type byte, so groups must stay in eDECLTYPE order. Type 82 is 8 x 10 +
// 2: the third float row, with 3 components, 12 bytes and alignment 4.
const SVBDeclTypeInfo g_VBDeclTypeInfoTable[DECLTYPE_COUNT] = {
    NOX_DECL_GROUP(signed char, int),          // 0-7
    NOX_DECL_GROUP(unsigned char, unsigned int),  // 8-15
    NOX_DECL_GROUP(short, int),                // 16-23
    NOX_DECL_GROUP(unsigned short, unsigned int),  // 24-31
    NOX_DECL_GROUP(int, int),                  // 32-39
    NOX_DECL_GROUP(unsigned int, unsigned int),   // 40-47
    NOX_DECL_GROUP(signed char, float),        // 48-55
    NOX_DECL_GROUP(unsigned char, float),      // 56-63
    NOX_DECL_GROUP(short, float),              // 64-71
    NOX_DECL_GROUP(unsigned short, float),     // 72-79
    NOX_DECL_GROUP(float, float),              // 80-87
    ColorRow<unsigned short, 5650>(),          // 88
    ColorRow<unsigned short, 5551>(),          // 89
    ColorRow<unsigned short, 4444>(),          // 90
    ColorRow<unsigned int, 8888>(),            // 91
};

#undef NOX_DECL_GROUP

const SVertexElement& SVertexElement::DeclarationEnd() {
    static const SVertexElement s_End(0, DECLTYPE_UNUSED, DECLUSAGE_UNUSED, 0);
    return s_End;
}

bool SVertexElement::IsEnd() const {
    // All four bytes must match. An element of type 255 at offset 4 is no end marker: it is
    // counted, and IsValid then rejects it.
    const SVertexElement& end = DeclarationEnd();
    return m_uiOffset == end.m_uiOffset && m_uiType == end.m_uiType && m_uiUsage == end.m_uiUsage &&
           m_uiUsageIndex == end.m_uiUsageIndex;
}

bool SVertexElement::IsValid() const {
    return m_uiType < DECLTYPE_COUNT && m_uiUsage < DECLUSAGE_COUNT && m_uiUsageIndex < kDeclUsageIndexCount;
}

unsigned int CountDeclarationElements(const SVertexElement* declaration, unsigned long limit) {
    if (!declaration) return 0;
    if (limit > kMaxDeclarationElements) limit = kMaxDeclarationElements;
    // The limit is tested before the element is read, so an array of exactly limit elements needs
    // no marker.
    unsigned int n = 0;
    while (n < limit && !declaration[n].IsEnd()) ++n;
    return n;
}

unsigned int ComputeVertexSize(const SVertexElement* declaration, unsigned long limit) {
    const unsigned int n = CountDeclarationElements(declaration, limit);
    unsigned int size = 0, alignment = 0;
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = declaration[i];
        // Skipped because a type such as 200 would index past the table's 92 rows.
        if (e.m_uiType >= DECLTYPE_COUNT) continue;
        const SVBDeclTypeInfo& row = g_VBDeclTypeInfoTable[e.m_uiType];
        // Takes the furthest end, not a sum, so elements may come in any order, overlap or leave
        // gaps.
        if (e.m_uiOffset + row.size > size) size = e.m_uiOffset + row.size;
        if (row.alignment > alignment) alignment = row.alignment;
    }
    // Three floats at 0 and three shorts at 12 end at 18, which alignment 4 raises to 20. The
    // alignment is 0 when no element counted, and the test keeps it out of the division.
    if (alignment && size % alignment) size += alignment - size % alignment;
    return size;
}

bool IsValidDeclaration(const SVertexElement* declaration, unsigned long limit) {
    const unsigned int n = CountDeclarationElements(declaration, limit);
    for (unsigned int i = 0; i < n; ++i) {
        if (!declaration[i].IsValid()) return false;
    }
    // The padded size is compared: a float at 0 and one byte at 252 end at 253, become 256 and are
    // refused. A null or empty declaration has size 0 and passes.
    return ComputeVertexSize(declaration, limit) <= kMaxVertexSize;
}

}  // namespace NOX

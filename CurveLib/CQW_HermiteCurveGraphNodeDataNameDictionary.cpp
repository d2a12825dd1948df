/*
 * Keeps the names and types of a graph's data cells in fixed arrays and translates between type
 * codes and the words used for them in files. The stored count is separate from the entries:
 * setting an entry does not raise it, and a lookup by name sees no entry beyond it. Access by
 * index goes by the array bounds instead, so an entry can be filled before the count is set.
 */
#include "CurveLib/CQW_HermiteCurveGraphNodeDataNameDictionary.h"

#include <strings.h>

#include <cstring>

namespace {

// Null counts as an empty text. The length stops at size - 1, which leaves room for the
// terminator, so size must be at least 1.
void CopyCut(char* destination, int size, const char* source) {
    const size_t length = source ? strnlen(source, static_cast<size_t>(size) - 1) : 0;
    if (length) std::memcpy(destination, source, length);
    destination[length] = '\0';
}

}  // namespace

CQW_HermiteCurveGraphNodeDataNameDictionary::CQW_HermiteCurveGraphNodeDataNameDictionary() : m_iCount(0) {
    std::memset(m_aEntries, 0, sizeof m_aEntries);
    m_szGraphName[0] = '\0';
}

CQW_HermiteCurveGraphNodeDataNameDictionary::~CQW_HermiteCurveGraphNodeDataNameDictionary() {}

int CQW_HermiteCurveGraphNodeDataNameDictionary::GetIndexOfName(const char* name) const {
    if (!name) return -1;
    // SetCount stores whatever it is given, so the count is capped here to keep the search inside
    // the array.
    const int count = m_iCount < kMaxEntries ? m_iCount : kMaxEntries;
    for (int i = 0; i < count; ++i) {
        if (strcasecmp(m_aEntries[i].m_szName, name) == 0) return i;
    }
    return -1;
}

const char* CQW_HermiteCurveGraphNodeDataNameDictionary::GetEntryName(int index) const {
    return index >= 0 && index < kMaxEntries ? m_aEntries[index].m_szName : "";
}

int32_t CQW_HermiteCurveGraphNodeDataNameDictionary::GetEntryType(int index) const {
    // The upper half of the stored word is dropped: 0x00010002 gives type 2.
    return index >= 0 && index < kMaxEntries ? static_cast<int32_t>(m_aEntries[index].m_uiType & 0xFFFFu) : 0;
}

void CQW_HermiteCurveGraphNodeDataNameDictionary::SetEntry(int index, const char* name, int32_t type) {
    if (index < 0 || index >= kMaxEntries) return;
    CopyCut(m_aEntries[index].m_szName, kNameSize, name);
    m_aEntries[index].m_uiType = static_cast<uint32_t>(type);
}

void CQW_HermiteCurveGraphNodeDataNameDictionary::SetGraphName(const char* name) {
    CopyCut(m_szGraphName, kNameSize, name);
}

// Null also ends up as Int. An unknown word becomes Int here, while WordOfType turns an unknown
// code into "Float", so the two are inverse only for the known types.
int32_t CQW_HermiteCurveGraphNodeDataNameDictionary::TypeOfWord(const char* word) {
    if (word && strcasecmp(word, "Float") == 0) return CQW_CurveNodeData::eFloat;
    if (word && strcasecmp(word, "Bool") == 0) return CQW_CurveNodeData::eBool;
    return CQW_CurveNodeData::eInt;
}

const char* CQW_HermiteCurveGraphNodeDataNameDictionary::WordOfType(int32_t type) {
    switch (type) {
    case CQW_CurveNodeData::eBool:
        return "Bool";
    case CQW_CurveNodeData::eInt:
        return "Int";
    default:
        return "Float";
    }
}

int32_t CQW_HermiteCurveGraphNodeDataNameDictionary::DefaultTypeOfEntry(int index) {
    if (index == 0 || index == 1 || index == 3) return CQW_CurveNodeData::eBool;
    if (index == 4) return CQW_CurveNodeData::eInt;
    return CQW_CurveNodeData::eFloat;
}

// What the data cells of a graph's nodes mean: up to 32 named, typed entries (entry k
// describes cell k), and the graph's name. One per graph.
#pragma once
#include <cstdint>

#include "CurveLib/CQW_CurveNodeData.h"

class CQW_HermiteCurveGraphNodeDataNameDictionary {
public:
    static constexpr int kMaxEntries = 32;
    // Entry names and the graph name, terminator included.
    static constexpr int kNameSize = 256;

    // Count 0, every name empty, every type Bool (0).
    CQW_HermiteCurveGraphNodeDataNameDictionary();
    virtual ~CQW_HermiteCurveGraphNodeDataNameDictionary();

    // The index of the first of the `count` entries whose name equals name ignoring
    // letter case, else -1.
    int GetIndexOfName(const char* name) const;

    int GetCount() const { return m_iCount; }
    void SetCount(int count) { m_iCount = count; }
    // Name and type of entry index (0..31); "" and 0 outside.
    const char* GetEntryName(int index) const;
    // The type code: the low 16 bits of the stored word (CQW_CurveNodeData::EType).
    int32_t GetEntryType(int index) const;
    // Stores the entry (the name cut to 255 characters); nothing outside 0..31.
    void SetEntry(int index, const char* name, int32_t type);

    // The type a word names in the file forms: "Float", "Bool" (in any letter case), any
    // other word Int.
    static int32_t TypeOfWord(const char* word);
    // The word the file forms write for a type: "Bool", "Int" or "Float" (Float for a
    // code of no known type).
    static const char* WordOfType(int32_t type);
    // The type an entry has when the file names none: entries 0, 1 and 3 Bool, entry 4
    // Int, all others Float.
    static int32_t DefaultTypeOfEntry(int index);

    const char* GetGraphName() const { return m_szGraphName; }
    // Cut to 255 characters.
    void SetGraphName(const char* name);

private:
    struct SEntry {
        uint32_t m_uiType;
        char m_szName[kNameSize];
    };

    int32_t m_iCount;
    SEntry m_aEntries[kMaxEntries];
    char m_szGraphName[kNameSize];
};

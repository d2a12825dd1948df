// The shape every career data table shares: a count and up to Capacity records, owned,
// appended in file order and never removed. Load reads each child element of a file's
// root as one record, its position in the file as its id; once the table is full the
// rest of the file is dropped.
#pragma once
#include <cstdint>
#include <cstring>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

template <class Record, int Capacity>
class TQW_RPG_Table {
public:
    static constexpr int kCapacity = Capacity;

    TQW_RPG_Table() = default;
    ~TQW_RPG_Table() {
        for (int i = 0; i < m_iCount; ++i) NOX::NOX_SAFE_DELETE(m_apoRecords[i]);
    }
    TQW_RPG_Table(const TQW_RPG_Table&) = delete;
    TQW_RPG_Table& operator=(const TQW_RPG_Table&) = delete;

protected:
    // read(element, record, id) fills one new record. False when the document cannot be
    // loaded (the table stays as it was).
    template <class Read>
    bool Load(const char* fileName, Read read) {
        CQW_RPG_XmlFile file(fileName);
        if (!file.Root()) return false;
        int id = 0;
        for (CQW_AbsXmlElement* e = CQW_RPG_XmlFile::FirstChild(file.Root()); e && m_iCount < Capacity;
             e = CQW_RPG_XmlFile::Next(e), ++id) {
            Record* record = NOX_NEW Record();
            if (!record) break;
            read(e, *record, id);
            m_apoRecords[m_iCount++] = record;
        }
        return true;
    }
    Record* At(int position) const { return position >= 0 && position < m_iCount ? m_apoRecords[position] : nullptr; }
    // The first record whose tag (szTag) is tag, null when none.
    Record* FindRecordByTag(const char* tag) const {
        if (!tag) return nullptr;
        for (int i = 0; i < m_iCount; ++i) {
            if (std::strcmp(m_apoRecords[i]->szTag, tag) == 0) return m_apoRecords[i];
        }
        return nullptr;
    }
    // The id of that record, -1 when none.
    int FindIdByTag(const char* tag) const {
        const Record* r = FindRecordByTag(tag);
        return r ? r->iId : -1;
    }

    int32_t m_iCount = 0;
    Record* m_apoRecords[Capacity] = {};
};

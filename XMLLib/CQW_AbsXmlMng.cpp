/*
 * Releases documents, picks how one is loaded or saved, and runs a resumable tag search over an
 * element and its direct children. The search lives in static members, so the process has just
 * one: Search1stElemByTagname stores the name, the element and a child index, and SearchNextElem
 * carries on from them. A new first search discards the one before it.
 */
#include "XMLLib/CQW_AbsXmlMng.h"

#include "Core/NoxNew.h"
#include "GenericLib/QWString.h"
#include <strings.h>

#include <cstring>

#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"

bool CQW_AbsXmlMng::s_bUnicode = true;
bool CQW_AbsXmlMng::s_bEnableComments = false;
QWchar CQW_AbsXmlMng::s_szStringToSearch[kSearchNameUnits] = {};
bool CQW_AbsXmlMng::s_bSearchByTagName = true;
CQW_AbsXmlElement* CQW_AbsXmlMng::s_poSearchElement = nullptr;
int CQW_AbsXmlMng::s_iSearchChildNr = 0;

void CQW_AbsXmlMng::Close(CQW_AbsXmlDoc* doc) {
    if (!doc) return;
    // The search holds a bare pointer to an element that dies with its document, so it is dropped
    // before the delete.
    if (s_poSearchElement && s_poSearchElement->m_poDoc == doc) {
        s_poSearchElement = nullptr;
        s_iSearchChildNr = 0;
    }
    doc->SetOpenMode(CQW_AbsXmlDoc::OM_NONE);
    NOX::NoxDelete(doc, NOX::gmem, "", 0, "");
}

bool CQW_AbsXmlMng::DoSerialize(CQW_AbsXmlDoc* doc, bool report) {
    if (!doc) return false;
    if (doc->GetOpenMode() == CQW_AbsXmlDoc::OM_WRITE) return Write(doc, report);
    // A failed parse falls through to the cache under its default name.
    if ((m_uOptions & OPTION_PARSE_XML_FIRST) && Read(doc, report)) return true;
    return doc->LoadBinaryData(nullptr);
}

bool CQW_AbsXmlMng::TagMatches(CQW_AbsXmlElement* element) {
    const QWchar* tag = element->GetTagName(nullptr, 0);
    // The stored name is in the mode of the first search, so s_bUnicode must not change until the
    // search ends.
    if (s_bUnicode) return QWwcsicmp(tag, s_szStringToSearch) == 0;
    return strcasecmp(reinterpret_cast<const char*>(tag), reinterpret_cast<const char*>(s_szStringToSearch)) == 0;
}

CQW_AbsXmlElement* CQW_AbsXmlMng::Search1stElemByTagname(const QWchar* name, CQW_AbsXmlElement* start) {
    // Cleared before the checks, so after a refused call SearchNextElem returns null instead of
    // continuing the old search.
    s_poSearchElement = nullptr;
    s_iSearchChildNr = 0;
    s_szStringToSearch[0] = 0;
    if (!name || !start) return nullptr;
    if (s_bUnicode) {
        const size_t len = QWwcslen(name);
        if (len >= size_t(kSearchNameUnits)) return nullptr;
        std::memcpy(s_szStringToSearch, name, (len + 1) * sizeof(QWchar));
    } else {
        const char* narrow = reinterpret_cast<const char*>(name);
        const size_t len = std::strlen(narrow);
        if (len >= sizeof(s_szStringToSearch)) return nullptr;
        std::memcpy(s_szStringToSearch, narrow, len + 1);
    }
    s_bSearchByTagName = true;
    s_poSearchElement = start;
    // A match here leaves the index at 0, so the next search step begins with the first child.
    if (TagMatches(start)) return start;
    return RecSearchElement(start);
}

CQW_AbsXmlElement* CQW_AbsXmlMng::SearchNextElem() { return RecSearchElement(s_poSearchElement); }

CQW_AbsXmlElement* CQW_AbsXmlMng::RecSearchElement(CQW_AbsXmlElement* parent) {
    if (!parent) return nullptr;
    for (int i = s_iSearchChildNr; i < parent->m_iChildCount; ++i) {
        // Stored before the test so that the next call resumes behind a match: a hit at child 2
        // leaves 3.
        s_iSearchChildNr = i + 1;
        CQW_AbsXmlElement* child = parent->GetChild(i);
        if (child && TagMatches(child)) return child;
    }
    return nullptr;
}

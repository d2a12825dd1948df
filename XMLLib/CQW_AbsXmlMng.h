// The XML manager interface: opens, loads or saves, and closes documents, and searches
// an element's children by tag name.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;

class CQW_AbsXmlMng {
public:
    // Option word bits.
    enum {
        OPTION_PARSE_XML_FIRST = 0x1,    // try the XML text before the binary cache
        OPTION_CALLER_OWNS_CACHE = 0x8,  // cache buffers are supplied and kept by the caller
    };
    // The search name holds 260 wide or 520 narrow characters, terminator included.
    static const int kSearchNameUnits = 260;

    // Character mode: wide text (true) or 8-bit Latin-1 (false), process-wide.
    static bool s_bUnicode;
    // Keep comment nodes when a parsed tree is imported.
    static bool s_bEnableComments;
    static QWchar s_szStringToSearch[kSearchNameUnits];
    static bool s_bSearchByTagName;
    static CQW_AbsXmlElement* s_poSearchElement;
    static int s_iSearchChildNr;

    CQW_AbsXmlMng() {}
    virtual ~CQW_AbsXmlMng() {}

    virtual CQW_AbsXmlDoc* OpenWrite(const char* fileName, const char* rootName) = 0;
    virtual CQW_AbsXmlDoc* OpenRead(const char* fileName) = 0;
    // Sets mode 0, destroys and frees the document; a search running in it ends.
    virtual void Close(CQW_AbsXmlDoc* doc);
    virtual bool Write(CQW_AbsXmlDoc* doc, bool report) = 0;
    virtual bool Read(CQW_AbsXmlDoc* doc, bool report) = 0;

    // Saves a document opened for writing; loads any other one (XML text first only with
    // OPTION_PARSE_XML_FIRST, else straight from its binary cache).
    bool DoSerialize(CQW_AbsXmlDoc* doc, bool report);
    // The start element itself when its tag matches name (any letter case), else its
    // first matching direct child. A name too long for the search buffer matches nothing.
    CQW_AbsXmlElement* Search1stElemByTagname(const QWchar* name, CQW_AbsXmlElement* start);
    // The next matching direct child of the same search, or null.
    CQW_AbsXmlElement* SearchNextElem();
    CQW_AbsXmlElement* RecSearchElement(CQW_AbsXmlElement* parent);

    uint32_t GetOptions() const { return m_uOptions; }
    void SetOptions(uint32_t options) { m_uOptions = options; }

protected:
    uint32_t m_uOptions = 0;

private:
    static bool TagMatches(CQW_AbsXmlElement* element);
};

// Small helpers for XML layer tests: parse a text through the manager, build and reload
// cache images, and an RAII guard for the process-wide modes.
#pragma once
#include <string>
#include <vector>

#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/XMLLib/XmlTestFiles.h"

namespace XmlTest {

// Restores the character mode, the comment switch and the option word.
class ModeScope {
public:
    ModeScope()
        : m_unicode(CQW_AbsXmlMng::s_bUnicode),
          m_comments(CQW_AbsXmlMng::s_bEnableComments),
          m_options(CQW_XmlMng::s_oMe.GetOptions()) {}
    ~ModeScope() {
        CQW_AbsXmlMng::s_bUnicode = m_unicode;
        CQW_AbsXmlMng::s_bEnableComments = m_comments;
        CQW_XmlMng::s_oMe.SetOptions(m_options);
    }

private:
    bool m_unicode, m_comments;
    uint32_t m_options;
};

// Closes a document when it goes out of scope.
struct DocCloser {
    void operator()(CQW_AbsXmlDoc* d) const { CQW_XmlMng::s_oMe.Close(d); }
};

// Parses xml (stored as the file name) into a new document; null when it does not parse.
CQW_XmlDoc* Parse(MemoryFiles& files, const std::string& xml, const char* name = "Data\\Test.xml");
// The cache image of a document, in file byte order (empty when it cannot be built).
std::vector<uint8_t> CacheImage(CQW_AbsXmlDoc* doc);
// A new document loaded from a cache image; ok receives LoadBinaryDataFromMemory's answer.
CQW_XmlDoc* LoadImage(const std::vector<uint8_t>& image, bool* ok = nullptr);

// A tree written out as text, one element per line, for comparing two trees: tag, kind,
// text or comment, and the listed attributes.
std::string Describe(CQW_AbsXmlElement* e, const std::vector<std::u16string>& attributes = {});
// Number of elements in a tree.
int CountTree(CQW_AbsXmlElement* e);

}  // namespace XmlTest

/*
 * Moves test documents between XML text, element trees and cache images, and prints trees as text
 * for comparison. All documents come from the shared manager, and the caller has to close the ones
 * it is given. Parse depends on a live MemoryFiles, whose hooks serve the text it stores.
 */
#include "tests/XMLLib/XmlTestDocs.h"

#include "XMLLib/CQW_XmlTextConv.h"

namespace XmlTest {

// The text is stored first because Read fetches it by name through the open hook. A document that
// fails is closed here, so null leaves the caller nothing to free.
CQW_XmlDoc* Parse(MemoryFiles& files, const std::string& xml, const char* name) {
    files.files[name] = xml;
    CQW_AbsXmlDoc* doc = CQW_XmlMng::s_oMe.OpenRead(name);
    if (!doc) return nullptr;
    if (!CQW_XmlMng::s_oMe.Read(doc, false)) {
        CQW_XmlMng::s_oMe.Close(doc);
        return nullptr;
    }
    return static_cast<CQW_XmlDoc*>(doc);
}

std::vector<uint8_t> CacheImage(CQW_AbsXmlDoc* doc) {
    std::vector<uint8_t> image;
    if (doc->PrecomputeBinaryData(false, nullptr, 0)) static_cast<CQW_XmlDoc*>(doc)->GetBinaryFileImage(image);
    return image;
}

// The document is returned even when loading fails, so a test can inspect it, and it still has to
// be closed. The name is only a label; the data comes from the image.
CQW_XmlDoc* LoadImage(const std::vector<uint8_t>& image, bool* ok) {
    CQW_XmlDoc* doc = static_cast<CQW_XmlDoc*>(CQW_XmlMng::s_oMe.OpenRead("Data\\Test.xml"));
    const bool loaded = doc->LoadBinaryDataFromMemory(image.data(), uint32_t(image.size()));
    if (ok) *ok = loaded;
    return doc;
}

namespace {

std::string Narrow(const QWchar* w) { return CQW_XmlTextConv::WideToUtf8(w); }

void DescribeInto(CQW_AbsXmlElement* e, int depth, const std::vector<std::u16string>& attributes, std::string& out) {
    out += std::string(size_t(depth) * 2, ' ');
    out += Narrow(e->GetTagName(nullptr, 0));
    if (e->IsText()) out += " text=[" + Narrow(e->GetText(nullptr, 0)) + "]";
    if (e->IsComment()) out += " comment=[" + Narrow(e->GetComment(nullptr, 0)) + "]";
    for (const std::u16string& a : attributes) {
        const std::string v = Narrow(e->GetAttribute(a.c_str(), nullptr, 0));
        // A missing attribute and an empty one look the same in the output.
        if (!v.empty()) out += " " + Narrow(a.c_str()) + "=" + v;
    }
    // Prints the stored count beside the children actually linked, so a disagreement between the
    // two is visible.
    out += " children=" + std::to_string(e->m_iChildCount) + "\n";
    for (CQW_AbsXmlElement* c = e->GetFirstChild(); c; c = c->m_poNextSibling) DescribeInto(c, depth + 1, attributes, out);
}

}  // namespace

// A null tree gives an empty string.
std::string Describe(CQW_AbsXmlElement* e, const std::vector<std::u16string>& attributes) {
    std::string out;
    if (e) DescribeInto(e, 0, attributes, out);
    return out;
}

// Text and comment elements count too: <a><b>1</b></a> gives 3.
int CountTree(CQW_AbsXmlElement* e) {
    if (!e) return 0;
    int n = 1;
    for (CQW_AbsXmlElement* c = e->GetFirstChild(); c; c = c->m_poNextSibling) n += CountTree(c);
    return n;
}

}  // namespace XmlTest

/*
 * Hands the engine opaque handles that are simply the addresses of the XML layer's own document
 * and element objects, cast there and back. Open has the manager create and load a document, and
 * the element calls then walk the tree from its root. Names and texts come from the layer's
 * accessors in the current character mode and are copied as 8-bit text into the caller's buffer. A
 * null handle gives null, zero or an empty text.
 */
#include "XMLLib/CQW_XmlEngineReader.h"

#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

// The casts adjust no address, so a handle has to be made from a pointer of exactly this base
// type, as Open and Handle do.
CQW_AbsXmlDoc* Doc(NOX::IXmlReader::Document* document) { return reinterpret_cast<CQW_AbsXmlDoc*>(document); }
CQW_AbsXmlElement* Elem(NOX::IXmlReader::Element* element) { return reinterpret_cast<CQW_AbsXmlElement*>(element); }
NOX::IXmlReader::Element* Handle(CQW_AbsXmlElement* element) {
    return reinterpret_cast<NOX::IXmlReader::Element*>(element);
}

// A result of the layer's accessors as 8-bit text (it is wide text in wide mode).
void Narrow(const QWchar* text, char* out, u32 size) {
    if (!out || size == 0) return;
    // Terminated before text is looked at, so a null element still leaves the caller an empty
    // string.
    out[0] = 0;
    if (!text) return;
    if (CQW_AbsXmlMng::s_bUnicode)
        CQW_XmlTextConv::WideToLatin1(out, size, text);
    else
        CQW_XmlTextConv::CopyNarrow(out, size, reinterpret_cast<const char*>(text));
}

}  // namespace

CQW_XmlEngineReader& CQW_XmlEngineReader::Instance() {
    static CQW_XmlEngineReader reader;
    return reader;
}

NOX::IXmlReader::Document* CQW_XmlEngineReader::Open(const char* fileName) {
    CQW_AbsXmlDoc* doc = CQW_XmlMng::s_oMe.OpenRead(fileName);
    if (!doc) return nullptr;
    // OpenRead only creates an empty document; this call loads it. A document that fails to load
    // is closed here.
    if (!CQW_XmlMng::s_oMe.DoSerialize(doc, false)) {
        CQW_XmlMng::s_oMe.Close(doc);
        return nullptr;
    }
    return reinterpret_cast<Document*>(doc);
}

void CQW_XmlEngineReader::Close(Document* document) {
    if (document) CQW_XmlMng::s_oMe.Close(Doc(document));
}

NOX::IXmlReader::Element* CQW_XmlEngineReader::GetRootElement(Document* document) {
    return document ? Handle(Doc(document)->m_poRoot) : nullptr;
}

int CQW_XmlEngineReader::GetChildCount(Element* element) { return element ? Elem(element)->m_iChildCount : 0; }

NOX::IXmlReader::Element* CQW_XmlEngineReader::GetChild(Element* element, int index) {
    return element ? Handle(Elem(element)->GetChild(index)) : nullptr;
}

void CQW_XmlEngineReader::GetTagName(Element* element, char* out, u32 size) {
    Narrow(element ? Elem(element)->GetTagName(nullptr, 0) : nullptr, out, size);
}

void CQW_XmlEngineReader::GetText(Element* element, char* out, u32 size) {
    Narrow(element ? Elem(element)->GetString(nullptr, nullptr, 0) : nullptr, out, size);
}

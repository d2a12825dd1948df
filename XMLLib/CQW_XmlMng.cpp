/*
 * Creates, parses and saves documents through libxml2, whose parser settings and error handler are
 * global state that is set again before each parse or save. Reading takes two steps: OpenRead
 * makes an empty document, then Read parses the file, reserves pool elements for the counted nodes
 * and mirrors the node tree in elements. OpenWrite instead starts from a new libxml2 document with
 * one root node, which Write later saves under the document's file name.
 */
#include "XMLLib/CQW_XmlMng.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <libxml/catalog.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "XMLLib/CQW_XmlDoc.h"
#include "XMLLib/CQW_XmlElement.h"
#include "XMLLib/CQW_XmlEngineReader.h"
#include "XMLLib/CQW_XmlTextConv.h"
#include "XMLLib/xmliowrap.h"

CQW_XmlMng CQW_XmlMng::s_oMe;

namespace {

// Swaps libxml2's generic error handler for the length of one call.
class CErrorScope {
public:
    // Handler and context are saved as a pair before either is replaced, because
    // xmlSetGenericErrorFunc sets both at once.
    explicit CErrorScope(bool report) : m_context(xmlGenericErrorContext), m_handler(xmlGenericError) {
        if (report)
            xmlSetGenericErrorFunc(nullptr, CQW_XmlMng::XmlErrorCallback);
        else
            xmlSetGenericErrorFunc(nullptr, CQW_XmlMng::XmlEmptyErrorCallback);
    }
    ~CErrorScope() { xmlSetGenericErrorFunc(m_context, m_handler); }

private:
    void* m_context;
    xmlGenericErrorFunc m_handler;
};

}  // namespace

CQW_XmlMng::CQW_XmlMng() {
    m_uOptions = 0;
    xmlInitParser();
    ApplyParserSettings();
    // Resource names are game file names: never look them up in the system's catalogs.
    xmlCatalogSetDefaults(XML_CATA_ALLOW_NONE);
    xmliowrap::InstallGameFileHooks();
    xmliowrap::RegisterWithLibxml();
    // The engine reads its XML (the sound libraries' wave packs) through this layer.
    NOX::SetXmlReader(&CQW_XmlEngineReader::Instance());
}

CQW_XmlMng::~CQW_XmlMng() {
    // Uninstalls the reader only while it is still this one; a reader installed by someone else
    // later stays in place.
    if (NOX::GetXmlReader() == &CQW_XmlEngineReader::Instance()) NOX::SetXmlReader(nullptr);
    xmlCleanupParser();
    xmliowrap::InstallGameFileHooks();
}

// Read and Write call this each time, since libxml2 keeps these values per thread and the
// constructor set them only for the thread it ran on.
void CQW_XmlMng::ApplyParserSettings() {
    xmlKeepBlanksDefault(0);  // also turns indentation of saved trees on
    xmlIndentTreeOutput = 1;
    xmlSubstituteEntitiesDefault(0);
    xmlLoadExtDtdDefaultValue = 0;
    xmlDoValidityCheckingDefaultValue = 0;
    xmlSetGenericErrorFunc(nullptr, XmlErrorCallback);
}

void CQW_XmlMng::XmlErrorCallback(void* /*context*/, const char* format, ...) {
    if (!format || !NOX::CLog::IsEnabled()) return;
    char message[512];
    va_list args;
    va_start(args, format);
    // Cuts a message at 511 characters plus the terminator.
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    NOX::CLog::OnConsole("libxml2: %s", message);
}

void CQW_XmlMng::XmlEmptyErrorCallback(void* /*context*/, const char* /*format*/, ...) {}

// ---- documents -------------------------------------------------------------------------

CQW_AbsXmlDoc* CQW_XmlMng::OpenRead(const char* fileName) {
    // The length must stay below kFileNameSize so that the terminator fits as well.
    if (!fileName || std::strlen(fileName) >= size_t(CQW_AbsXmlDoc::kFileNameSize)) return nullptr;
    CQW_XmlDoc* doc = new (NOX::gmem, "", 0, "") CQW_XmlDoc;
    if (!doc) return nullptr;
    doc->SetFileName(fileName);
    doc->SetOpenMode(CQW_AbsXmlDoc::OM_READ);
    return doc;
}

CQW_AbsXmlDoc* CQW_XmlMng::OpenWrite(const char* fileName, const char* rootName) {
    if (!fileName || std::strlen(fileName) >= size_t(CQW_AbsXmlDoc::kFileNameSize)) return nullptr;
    std::string root;
    if (rootName) {
        root = CQW_XmlTextConv::Latin1ToUtf8(rootName);
    } else {
        // The file's base name: without directory and extension.
        const char* base = fileName;
        for (const char* p = fileName; *p; ++p)
            if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
        // Searches for the first dot after the last separator, so "ui\main.v2.xml" gives the root
        // name "main". A name such as ".xml" gives an empty root name, which the validation below
        // rejects.
        const char* dot = std::strchr(base, '.');
        root = CQW_XmlTextConv::Latin1ToUtf8(std::string(base, dot ? size_t(dot - base) : std::strlen(base)).c_str());
    }
    const xmlChar* rootUtf8 = reinterpret_cast<const xmlChar*>(root.c_str());
    // xmlValidateName returns 0 for a valid name; the second argument allows no surrounding
    // blanks.
    if (xmlValidateName(rootUtf8, 0) != 0) return nullptr;

    xmlDocPtr xdoc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!xdoc) return nullptr;
    xmlNodePtr rootNode = xmlNewDocRawNode(xdoc, nullptr, rootUtf8, nullptr);
    if (!rootNode) {
        xmlFreeDoc(xdoc);
        return nullptr;
    }
    xmlDocSetRootElement(xdoc, rootNode);

    CQW_XmlDoc* doc = new (NOX::gmem, "", 0, "") CQW_XmlDoc;
    if (!doc) {
        // Nothing owns xdoc yet, so each failure up to here has to free it.
        xmlFreeDoc(xdoc);
        return nullptr;
    }
    doc->SetFileName(fileName);
    // The qualified name picks the base class's SetWrappedDoc even if CQW_XmlDoc has its own. The
    // root element is made on the next line.
    doc->CQW_AbsXmlDoc::SetWrappedDoc(xdoc);
    doc->m_poRoot = doc->newXmlElement(rootNode, true);
    doc->SetOpenMode(CQW_AbsXmlDoc::OM_WRITE);
    if (!doc->m_poRoot) {
        // doc holds xdoc by now, so the failure goes through Close and not through xmlFreeDoc.
        Close(doc);
        return nullptr;
    }
    return doc;
}

bool CQW_XmlMng::Write(CQW_AbsXmlDoc* doc, bool report) {
    if (!doc || !doc->GetWrappedDoc()) return false;
    ApplyParserSettings();
    CErrorScope errors(report);
    // xmlSaveFormatFileEnc returns the number of bytes written, or -1 on failure.
    return xmlSaveFormatFileEnc(doc->GetFileName(), doc->GetWrappedDoc(), nullptr, 1) != -1;
}

bool CQW_XmlMng::Read(CQW_AbsXmlDoc* doc, bool report) {
    // Refuses a document that already has a tree, so a second Read cannot replace nodes that
    // existing elements point to.
    if (!doc || doc->m_poRoot || doc->GetWrappedDoc()) return false;
    ApplyParserSettings();
    xmlDocPtr parsed;
    {
        // The inner block ends the scope right after parsing, which restores the previous handler
        // before the tree is built.
        CErrorScope errors(report);
        // The 0 turns recovery off: a malformed file gives null and not a partial tree.
        parsed = xmlSAXParseFileWithData(nullptr, doc->GetFileName(), 0, nullptr);
    }
    if (!parsed) return false;

    // Comments, processing instructions and a DTD may stand before the root element at document
    // level, so the first child need not be the root.
    xmlNodePtr rootNode = parsed->children;
    while (rootNode && rootNode->type != XML_ELEMENT_NODE) rootNode = rootNode->next;
    if (!rootNode) {
        xmlFreeDoc(parsed);
        return false;
    }
    // The count is an upper bound. For <a>x<!--c--><b/></a> it is 4, while with comments disabled
    // the import makes only two elements below the root. Attributes are not among a node's
    // children and are not counted.
    const int count = RecCountElement(rootNode);
    if (!doc->GetXmlElemPrealloc()->AddBlock(unsigned(count))) {
        xmlFreeDoc(parsed);
        return false;
    }
    // Until this call the parsed tree is freed here on failure; afterwards it belongs with doc.
    doc->SetWrappedDoc(parsed);
    if (!doc->m_poRoot) return false;
    RecImportElement(rootNode, doc->m_poRoot, doc);
    return true;
}

// The children of an entity reference belong to the entity's declaration, not to the
// document; they are neither counted nor imported (and so never walked once per
// reference).
int CQW_XmlMng::RecCountElement(xmlNodePtr node) {
    int n = 1;
    if (node->type != XML_ENTITY_REF_NODE)
        for (xmlNodePtr c = node->children; c; c = c->next) n += RecCountElement(c);
    return n;
}

void CQW_XmlMng::RecImportElement(xmlNodePtr node, CQW_AbsXmlElement* parent, CQW_AbsXmlDoc* doc) {
    // The reference itself already has its element, made by the caller's loop; only its children
    // are left out.
    if (node->type == XML_ENTITY_REF_NODE) return;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type == XML_COMMENT_NODE && !s_bEnableComments) continue;
        CQW_AbsXmlElement* e = doc->newXmlElement(c, true);
        if (!e) return;
        // The subtree of e is complete before e is appended to its parent. Siblings are appended
        // in document order.
        RecImportElement(c, e, doc);
        parent->AppendChild(e);
    }
}

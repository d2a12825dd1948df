// The XML manager over libxml2. Its one instance, s_oMe, sets libxml2 up for the game
// when the library is initialised: blank text between elements dropped, indented output,
// errors kept away from the console, entity substitution and external DTD loading off,
// and every file libxml2 reads or writes routed through the game's own file hooks.
#pragma once
#include <cstdarg>

#include <libxml/tree.h>

#include "XMLLib/CQW_AbsXmlMng.h"

class CQW_XmlMng : public CQW_AbsXmlMng {
public:
    static CQW_XmlMng s_oMe;

    CQW_XmlMng();
    ~CQW_XmlMng() override;

    // A new document for writing, holding a libxml2 document whose root element is
    // rootName (Latin-1; null: the file's base name). Null for a file name of 260
    // characters or more, or a root name that is not a valid XML name.
    CQW_AbsXmlDoc* OpenWrite(const char* fileName, const char* rootName) override;
    // A new, empty document for reading; the file is not touched.
    CQW_AbsXmlDoc* OpenRead(const char* fileName) override;
    // Saves the libxml2 document to the document's file as indented XML.
    bool Write(CQW_AbsXmlDoc* doc, bool report) override;
    // Parses the document's XML file and builds its element tree. False for a missing
    // or malformed file, a document without root, or a document that already has a tree.
    bool Read(CQW_AbsXmlDoc* doc, bool report) override;

    // Nodes in the subtree of node, every kind counted.
    static int RecCountElement(xmlNodePtr node);
    // Makes elements for the children of node below parent, depth first.
    static void RecImportElement(xmlNodePtr node, class CQW_AbsXmlElement* parent, CQW_AbsXmlDoc* doc);
    // libxml2's generic error handlers: the first sends the message to the engine log,
    // the second drops it.
    static void XmlErrorCallback(void* context, const char* format, ...);
    static void XmlEmptyErrorCallback(void* context, const char* format, ...);

private:
    // The per-thread parser settings the layer relies on.
    static void ApplyParserSettings();
};

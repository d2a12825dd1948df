// One career data file, read the way every career reader reads: the XML layer is put in
// 8-bit mode for the whole read and back in wide mode when the file is closed; records
// are the root's child elements (text and comments between them are not records); values
// are 8-bit texts, integers and floats of an element or of its attributes. Wide texts
// ("Name" of teams and talents) are read in wide mode for the one call.
//
// A reader meets texts and enumerations it does not expect; it composes "Tag not valid: "
// or "Id not valid: " with the text and leaves the field as it was. The message goes to
// the console log only: no player ever sees it.
#pragma once
#include <cstddef>
#include <string>

#include "GenericLib/QWChar.h"

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;

class CQW_RPG_XmlFile {
public:
    // Opens and loads the file (its cache, or its XML text where the layer parses text).
    explicit CQW_RPG_XmlFile(const char* fileName);
    ~CQW_RPG_XmlFile();
    CQW_RPG_XmlFile(const CQW_RPG_XmlFile&) = delete;
    CQW_RPG_XmlFile& operator=(const CQW_RPG_XmlFile&) = delete;

    // The root element; null when the document could not be loaded.
    CQW_AbsXmlElement* Root() const { return m_poRoot; }

    // The first and next child elements (tags only).
    static CQW_AbsXmlElement* FirstChild(CQW_AbsXmlElement* parent);
    static CQW_AbsXmlElement* Next(CQW_AbsXmlElement* element);
    // The index-th child element (from 0), or null.
    static CQW_AbsXmlElement* Child(CQW_AbsXmlElement* parent, int index);

    static std::string Tag(CQW_AbsXmlElement* element);
    // The element's text: its first child when that is a text node, else empty.
    static std::string Text(CQW_AbsXmlElement* element);
    // The element's text read by the XML layer's integer and float getters (0 without text).
    static int Int(CQW_AbsXmlElement* element);
    static float Float(CQW_AbsXmlElement* element);
    // An attribute as 8-bit text (empty when absent), and converted as a decimal integer
    // or number (0 when absent or not a number).
    static std::string Attribute(CQW_AbsXmlElement* element, const char* name);
    static int AttributeInt(CQW_AbsXmlElement* element, const char* name);
    static float AttributeFloat(CQW_AbsXmlElement* element, const char* name);
    // A wide attribute copied into units 16-bit units, cut to fit and always terminated.
    static void WideAttribute(CQW_AbsXmlElement* element, const char* name, QWchar* out, size_t units);
    // The element's text, read wide, copied the same way.
    static void WideText(CQW_AbsXmlElement* element, QWchar* out, size_t units);

    // Copies 8-bit text into a field of size bytes, cut to fit and always terminated.
    static void CopyText(char* field, size_t size, const std::string& text);
    // The index of text in a table of names (exact match), -1 when it is none of them.
    static int IndexOf(const std::string& text, const char* const* names, int count);
    // "Tag not valid: " + text and "Id not valid: " + text, to the console log.
    static void TagNotValid(const std::string& text);
    static void IdNotValid(const std::string& text);

private:
    CQW_AbsXmlDoc* m_poDoc = nullptr;
    CQW_AbsXmlElement* m_poRoot = nullptr;
};

// How the engine reads an XML document through the game's XML layer, which lies above
// the engine (it reads the game's files, archives and binary caches). The layer installs
// its reader when it starts; without one, nothing the engine reads as XML this way can
// be read. The wave packs of the sound libraries are read through it.
//
// Documents and elements are the layer's own objects, handed through opaque pointers.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class IXmlReader {
public:
    struct Document;
    struct Element;

    virtual ~IXmlReader() {}
    // Opens and parses a document: null when it is missing or cannot be parsed.
    virtual Document* Open(const char* fileName) = 0;
    virtual void Close(Document* document) = 0;
    virtual Element* GetRootElement(Document* document) = 0;
    // The element's children, in document order; GetChild is null out of range.
    virtual int GetChildCount(Element* element) = 0;
    virtual Element* GetChild(Element* element, int index) = 0;
    // The tag, and the element's text, as 8-bit text cut to fit size bytes with the
    // terminating zero (an empty text when there is none).
    virtual void GetTagName(Element* element, char* out, u32 size) = 0;
    virtual void GetText(Element* element, char* out, u32 size) = 0;
};

// The reader in use, or null; SetXmlReader returns the one it replaces.
IXmlReader* GetXmlReader();
IXmlReader* SetXmlReader(IXmlReader* reader);

}  // namespace NOX

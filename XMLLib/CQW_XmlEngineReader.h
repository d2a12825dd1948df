// The XML layer as the engine reads XML through it (NOX::IXmlReader): documents opened
// and loaded by the manager (XML text or binary cache, as the manager's options say), and
// texts handed over as 8-bit Latin-1. The manager installs it when it is built.
#pragma once
#include "Engine/Base/IXmlReader.h"

class CQW_XmlEngineReader : public NOX::IXmlReader {
public:
    static CQW_XmlEngineReader& Instance();

    Document* Open(const char* fileName) override;
    void Close(Document* document) override;
    Element* GetRootElement(Document* document) override;
    int GetChildCount(Element* element) override;
    Element* GetChild(Element* element, int index) override;
    void GetTagName(Element* element, char* out, u32 size) override;
    // The element's string (its first text, without enclosing quotes).
    void GetText(Element* element, char* out, u32 size) override;
};

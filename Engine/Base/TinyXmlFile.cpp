#include "Engine/Base/TinyXmlFile.h"

#include <tinyxml.h>

#include "Core/CGrowableArray.h"
#include "Core/FileApi.h"

namespace NOX {

namespace {

// Zero bytes after a file's text.
constexpr unsigned long kTextPadding = 16;

// An upper bound of the elements in text: every '<' that may open one.
u32 CountElementStarts(const char* text, u32 size) {
    u32 n = 0;
    for (u32 i = 0; i + 1 < size; ++i) {
        if (text[i] != '<') continue;
        const unsigned char c = static_cast<unsigned char>(text[i + 1]);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80) ++n;
    }
    return n;
}

}  // namespace

bool ReadTinyXmlFile(const char* path, TiXmlDocument& document, u32 maxBytes, u32 maxElements) {
    if (!path) return false;
    GFile* f = NOX::fopen(path, "rb");
    if (!f) return false;
    const u64 size = NOX::fsize(f);
    bool ok = size <= maxBytes;
    CGrowableArray<char> text;
    if (ok) {
        // The parser steps over a whole UTF-8 sequence at a time, also when a lead
        // byte is the last of the text: zeros past the end keep its steps inside.
        text.resize(static_cast<unsigned long>(size) + kTextPadding, '\0');
        ok = text.size() == size + kTextPadding &&
             (size == 0 || NOX::fread(text.begin(), 1, static_cast<unsigned long>(size), f) == size);
    }
    NOX::fclose(f);
    if (!ok) return false;
    if (CountElementStarts(text.begin(), static_cast<u32>(size)) > maxElements) return false;
    document.Parse(text.begin(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

}  // namespace NOX

// XML files the engine and the game read with TinyXML (action maps, a track's scene
// settings), taken whole through the engine's file API: a file larger than maxBytes, or
// with more elements than maxElements, is refused before it is parsed, since the parser
// recurses once per level of nesting.
#pragma once
#include "Platform/Types.h"

class TiXmlDocument;

namespace NOX {

// Reads path into document. False when the file cannot be opened or read whole, breaks a
// limit, or does not parse.
bool ReadTinyXmlFile(const char* path, TiXmlDocument& document, u32 maxBytes, u32 maxElements);

}  // namespace NOX

// The memory of one loaded archive that the menus keep (a font's glyph page, a graphics
// library's texture archive): an empty archive memory of the engine's kind, made
// through the engine allocator. Its image holds live textures the render device may
// still be drawing from this frame, so it is never destroyed where its user lets it go:
// HandBack gives it to the engine, which destroys it when the next frame starts.
//
// NOX_FreeArchive and NOX_FreeArchiveArray are the game's names for handing memories back.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Render/CWIIArchiveMemory.h"

namespace NOX {

class CArchiveMemory : public CWIIArchiveMemory {
public:
    CArchiveMemory() {}
    ~CArchiveMemory() override {}

    // A new empty memory from the engine allocator, or null when the heap has no room.
    static CArchiveMemory* Create();
    // Gives memory (null is harmless) to the engine's list of memories freed at the start
    // of the next frame, under that list's lock. Without an engine (tools, tests that
    // run none) nothing draws, and the memory is destroyed at once.
    static void HandBack(GArchiveMemory* memory);
    // Hands back every memory of the array in order, under one lock of the engine's list
    // (destroyed at once without an engine), and empties the array; its storage stays.
    static void HandBack(CGrowableArray<GArchiveMemory*>& memories);
};

}  // namespace NOX

// One memory handed back (null is harmless).
inline void NOX_FreeArchive(NOX::GArchiveMemory* memory) { NOX::CArchiveMemory::HandBack(memory); }
// Every memory of the array handed back; the array is left empty.
inline void NOX_FreeArchiveArray(NOX::CGrowableArray<NOX::GArchiveMemory*>& memories) {
    NOX::CArchiveMemory::HandBack(memories);
}

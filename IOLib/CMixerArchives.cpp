/*
 * Gives the game file object one shared way into the archive cache: most calls go straight to
 * static functions of CMixerRTLib, and CreateMixerWrapper makes the readers.
 */
#include "IOLib/CMixerArchives.h"

#include "Core/NoxNew.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CMixerWrapper.h"

CMixerArchives& CMixerArchives::Instance() {
    static CMixerArchives s_oInstance;
    return s_oInstance;
}

CMixerRTLib* CMixerArchives::FindInCachedLibs(const char* entryName) {
    return CMixerRTLib::FindInCachedLibs(entryName);
}

CMixerRTLib* CMixerArchives::GetLib(const char* archivePath) { return CMixerRTLib::GetLib(archivePath); }

IFileWrapper* CMixerArchives::CreateMixerWrapper(CMixerRTLib* library, const char* entryName) {
    if (!library) return nullptr;
    CAbsMixerLib::SRTFileInfo* entry = library->GetEntry(entryName);
    // A missing entry gives null, so no wrapper is made without an entry behind it.
    if (!entry) return nullptr;
    return NOX_NEW CMixerWrapper(entryName, library, entry);
}

void CMixerArchives::ResetCache() { CMixerRTLib::ResetCache(); }

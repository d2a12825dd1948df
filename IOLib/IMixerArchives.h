// What the game file object needs of the ".mix" archive layer: the archive that holds a
// name, the archive that covers a path, and a reader over one entry. The archive layer
// (CMixerArchives) is installed by default; CEnFile::SetMixerArchives replaces it, and
// while none is installed no file is found in archives.
#pragma once

class CMixerRTLib;  // one open archive, owned by the archive layer
class IFileWrapper;

class IMixerArchives {
public:
    virtual ~IMixerArchives();

    // The first cached archive, in cache order, whose directory holds entryName, or null.
    // Entry names are directories, file name and extension: no drive, no leading separator.
    virtual CMixerRTLib* FindInCachedLibs(const char* entryName) = 0;
    // The archive file at archivePath: the cached one (names compared ignoring case) or
    // newly opened and cached; null when it cannot be opened or kept.
    virtual CMixerRTLib* GetLib(const char* archivePath) = 0;
    // A read-only reader at position 0 over entryName of library, which raises the
    // library's count of open entries until it is released; null when library has no
    // such entry.
    virtual IFileWrapper* CreateMixerWrapper(CMixerRTLib* library, const char* entryName) = 0;
    // Closes every cached archive (the game file layer is being torn down).
    virtual void ResetCache() = 0;
};

// The ".mix" archive layer as the game file object reaches it: the cached archives, the
// archive covering a path, and readers of single entries.
#pragma once
#include "IOLib/IMixerArchives.h"

class CMixerArchives : public IMixerArchives {
public:
    // The one instance the game file object is bound to.
    static CMixerArchives& Instance();

    CMixerRTLib* FindInCachedLibs(const char* entryName) override;
    CMixerRTLib* GetLib(const char* archivePath) override;
    IFileWrapper* CreateMixerWrapper(CMixerRTLib* library, const char* entryName) override;
    void ResetCache() override;
};

// What the game file object needs of the RAM drive: the bytes of a file held in memory
// under a name. Every open looks here before any disc access. Names are matched with
// CEnFile::IsSameFileName, so the drive and the file object agree on device prefixes,
// letter case and separators.
#pragma once

class IRamDrive {
public:
    virtual ~IRamDrive();

    // The first loaded file (in the drive's order) whose name matches name: true with its
    // bytes and size; false when there is none or its data is not complete.
    virtual bool FindFileData(const char* name, const void** data, int* size) = 0;
};

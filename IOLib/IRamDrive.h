// What the game file object needs of the RAM drive: the bytes of a file held in memory
// under a name. Every open looks here before any disc access. Names are matched with
// CEnFile::IsSameFileName, so the drive and the file object agree on device prefixes,
// letter case and separators.
#pragma once

class IRamDrive {
public:
    // A hold on the bytes of one file: they stay readable, whatever the drive later does
    // with the name (a newer load replacing it, a removal, the drive's end), until the
    // hold is released.
    class IHold {
    public:
        virtual void Release() = 0;

    protected:
        virtual ~IHold();
    };

    virtual ~IRamDrive();

    // The first loaded file (in the drive's order) whose name matches name: true with its
    // bytes and size; false when there is none or its data is not complete.
    virtual bool FindFileData(const char* name, const void** data, int* size) = 0;

    // The same, and a hold on the bytes in *hold for a reader that keeps them past the
    // call (a game file opened over them); the reader releases it when done. A drive whose
    // bytes never go away while readers may use them answers no hold (null), which is
    // what this default does.
    virtual bool HoldFileData(const char* name, const void** data, int* size, IHold** hold);
};

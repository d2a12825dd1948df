// The file hooks of the XML layer over the game file object: every file libxml2 reads
// or writes is a CEnFile, found by the game's own lookup (RAM drive, archives, plain
// files of the game's devices). The manager installs these as xmliowrap's hooks.
#pragma once
#include <cstdarg>

class CQW_XmlWrapIo {
public:
    static CQW_XmlWrapIo s_oMe;
    virtual ~CQW_XmlWrapIo() {}

    // A new game file opened with the mode, or null (the object is released then).
    static void* OpenFile(const char* name, const char* mode);
    // Closes and releases the file; 0.
    static int CloseFile(void* file);
    static int ReadFileBuffer(void* buffer, int size, int count, void* file);
    static int WriteBufferToFile(const void* buffer, int size, int count, void* file);
    static int Seek(void* file, int offset, int origin);
    static int CurFilePos(void* file);
    // Not supported: -1.
    static int FFlush(void* file);
    static int FPrintf(void* file, const char* format, va_list args);
    // One byte through the file's Write: the character, or -1 when it was not written.
    static int FPutc(int character, void* file);
    // One byte through the file's Read, or -1 at the end of the file.
    static int FGetc(void* file);
};

// What a game file object asks of the source it reads: a stream plus its name, its
// read-only and open states, whether it is an archive entry and whether that entry is
// packed, and the underlying handle. Wrappers are made with NOX_NEW: Release gives them
// back to the engine allocator.
#pragma once
#include <cstdarg>

#include "IOLib/IQW_Stream.h"

class IFileWrapper : public IQW_Stream {
public:
    // Destroys the wrapper and gives its memory back.
    virtual void Release();
    virtual const char* FullName() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool IsOpen();
    // The source is an entry of a ".mix" archive.
    virtual bool IsMixed();
    // The archive entry is LZW-packed.
    virtual bool IsPacked();
    virtual void* GetStream();
    virtual void* GetRWHandle();
    // Formatted and character output is not supported by any wrapper: these answer
    // 0, -1, -1 and -1.
    virtual int Delete();
    // Cuts the source at its current position; 1 on success, 0 when not supported.
    virtual int Truncate();
    virtual int PutString(const char* text);
    virtual int PutChar(int character);
    virtual int Printf(const char* format, va_list arguments);
};

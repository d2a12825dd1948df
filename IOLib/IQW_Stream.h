// The raw byte stream that game files, archive entries and read caches are built on.
#pragma once

class IQW_Stream {
public:
    virtual ~IQW_Stream();
    // Positions the stream at an absolute byte offset; 1 on success.
    virtual int StreamSeek(int position) = 0;
    // Reads up to length bytes; answers the bytes read.
    virtual int StreamRead(void* destination, int length) = 0;
    // Writes up to length bytes; answers the bytes written.
    virtual int StreamWrite(const void* source, int length) = 0;
    virtual int StreamGetPos() = 0;
    virtual int StreamGetSize() = 0;
};

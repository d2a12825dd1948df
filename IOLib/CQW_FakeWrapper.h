// The stream of every closed game file: reads, writes and seeks nothing.
#pragma once
#include "IOLib/IFileWrapper.h"

class CQW_FakeWrapper : public IFileWrapper {
public:
    int StreamSeek(int position) override;
    int StreamRead(void* destination, int length) override;
    int StreamWrite(const void* source, int length) override;
    int StreamGetPos() override;
    int StreamGetSize() override;
    // The shared instance lives for the whole program: releasing it does nothing.
    void Release() override;
    const char* FullName() override;
    bool IsReadOnly() override;
};

// One sound sample as the engine's voices play it: a sample entry of the sound-table
// library with either an open single sound file behind it or a place in a loaded wave
// bank. The console's wave is CWIIWave.
#pragma once
#include "Core/GString.h"
#include "Core/Object.h"
#include "Platform/SP/SP.h"

namespace NOX {

class IAllocator;

class IWave : public Object {
public:
    // Mode 1 opens the file for reading; any other mode opens nothing.
    virtual int Open(const char* name, const SPSoundEntry* entry, unsigned int mode, IAllocator* allocator) = 0;
    virtual int OpenFromMemory(unsigned char* data, unsigned int size, const SPSoundEntry* entry, unsigned int mode,
                               IAllocator* allocator) = 0;
    virtual int Close() = 0;
    virtual int Read(unsigned char* buffer, unsigned int size, unsigned int* read) = 0;
    virtual int Write(unsigned int size, unsigned char* buffer, unsigned int* written) = 0;
    virtual unsigned int GetSize() const = 0;
    virtual int ResetFile() = 0;
    virtual void SetName(const GString& name) = 0;
    virtual const GString& GetName() const = 0;
};

}  // namespace NOX

// An index buffer: vertex indices for the render device's indexed draws.
#pragma once
#include "Core/Object.h"
#include "Core/TRegistry.h"
#include "Engine/Render/LockMode.h"

namespace NOX {

class IIndexBuffer;

// The index-buffer registry's create functions take the number of indices.
template <>
struct TRegistryCreateFunc<IIndexBuffer> {
    typedef IIndexBuffer* (*Type)(unsigned int count);
};

class IIndexBuffer : public Object {
public:
    enum eInternalMode {
        INTERNALMODE_0 = 0,
        INTERNALMODE_1 = 1,
        INTERNALMODE_2 = 2,
    };
    // GetType of 16-bit indices.
    static constexpr unsigned int kType16 = 1;

    IIndexBuffer();
    ~IIndexBuffer() override;

    // The interface part of the record: the object header alone.
    unsigned int Serialize(GArchive& archive) override;

    virtual int SetIndexBuffer() const = 0;
    virtual void* LockData(eLOCKMODE mode) = 0;
    virtual const void* LockData(eLOCKMODE mode) const = 0;
    virtual void UnlockData() = 0;
    virtual void UnlockData() const = 0;
    virtual unsigned int GetNumElements() const = 0;
    virtual unsigned int GetType() const = 0;
    // Bytes of one index; 0 in the interface.
    virtual unsigned int GetElementSize() const;
    // Nothing in the interface.
    virtual void GetIndex(unsigned int i, unsigned int* out) const;
    virtual void SetIndex(unsigned int i, unsigned int value);
    virtual int Copy(IIndexBuffer& target) const = 0;
    // Stores nothing; 1.
    virtual int SetInternalMode(eInternalMode mode);
    // 2.
    virtual eInternalMode GetInternalMode() const;
    // Stores 0 through size when given; null.
    virtual void* GetPrivateData(void* data, unsigned int* size) const;
};

}  // namespace NOX

// A vertex buffer: a number of vertices of one layout (a declaration, see
// Engine/Render/VertexDeclaration.h), and the typed access layer over them. While the buffer is
// locked, every accessor finds its element through the lock's access table
// (Engine/Render/CVBStreamEditorManager.h) and converts through the element's codecs, so code
// that builds or inspects geometry never needs to know how a buffer is packed.
//
// Accessors are bound to a (usage, usage index) pair; the Has tests also to a component
// count (HasC to the 8-8-8-8 colour). An accessor on an unlocked buffer, for a pair the
// declaration does not name or for a vertex beyond the count does nothing: a getter
// leaves its outputs as they were. A getter writes only the values it hands out (the
// element may have more components than that), a setter passes the element's codec
// only values of its own, zeros beyond its arguments.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/Object.h"
#include "Engine/Render/LockMode.h"
#include "Engine/Render/VertexDeclaration.h"

namespace NOX {

class CVBLockedDataEditor;
struct GPlane;
struct ClipVertex;

class IVertexBuffer : public Object {
public:
    typedef CGrowableArray<SVertexElement> Declaration;

    IVertexBuffer();
    // Hands a held access table back; the declaration storage is freed unless it lies
    // in a loaded archive image.
    ~IVertexBuffer() override;

    // The interface part of the buffer's record: stride, count, declaration, and the two
    // lock pointers, which read back null.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override;

    virtual int SetStream(unsigned int stream) const;
    virtual unsigned int GetNumElements() const;
    virtual unsigned int GetSize__() const;
    virtual unsigned int GetElementSize() const;
    virtual const Declaration* GetVertexDeclaration() const;
    virtual void SetVertexDeclaration(unsigned int count, void* declaration);

    virtual bool HasXYZ() const;
    virtual bool HasC() const;
    virtual bool HasN() const;
    virtual bool HasU0V0() const;
    virtual bool HasU1V1() const;
    virtual bool HasU2V2() const;
    virtual bool HasU3V3() const;
    virtual bool HasU4V4() const;
    virtual bool HasU5V5() const;
    virtual bool HasU6V6() const;
    virtual bool HasU7V7() const;
    virtual bool HasT0() const;
    virtual bool HasT1() const;
    virtual bool HasT2() const;
    virtual bool HasT3() const;
    virtual bool HasB0() const;
    virtual bool HasB1() const;
    virtual bool HasB2() const;
    virtual bool HasB3() const;
    virtual bool HasW() const;
    virtual bool HasI() const;
    virtual bool HasXYZW() const;

    virtual void GetXYZ(unsigned int v, float& x, float& y, float& z) const;
    virtual void GetN(unsigned int v, float& x, float& y, float& z) const;
    virtual void GetC(unsigned int v, float& r, float& g, float& b, float& a) const;
    virtual void GetU0V0(unsigned int v, float& s, float& t) const;
    virtual void GetU1V1(unsigned int v, float& s, float& t) const;
    virtual void GetU2V2(unsigned int v, float& s, float& t) const;
    virtual void GetU3V3(unsigned int v, float& s, float& t) const;
    virtual void GetU4V4(unsigned int v, float& s, float& t) const;
    virtual void GetU5V5(unsigned int v, float& s, float& t) const;
    virtual void GetU6V6(unsigned int v, float& s, float& t) const;
    virtual void GetU7V7(unsigned int v, float& s, float& t) const;
    virtual void GetT0(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetT1(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetT2(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetT3(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetB0(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetB1(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetB2(unsigned int v, float& x, float& y, float& z, float& w) const;
    virtual void GetB3(unsigned int v, float& x, float& y, float& z, float& w) const;
    // Four weights into weights[0..3].
    virtual void GetW(unsigned int v, float* weights) const;
    // Four indices into indices[0..3].
    virtual void GetI(unsigned int v, unsigned char* indices) const;
    virtual void GetXYZW(unsigned int v, float& x, float& y, float& z, float& w) const;

    virtual void SetXYZ(unsigned int v, float x, float y, float z);
    virtual void SetN(unsigned int v, float x, float y, float z);
    virtual void SetC(unsigned int v, float r, float g, float b, float a);
    virtual void SetU0V0(unsigned int v, float s, float t);
    virtual void SetU1V1(unsigned int v, float s, float t);
    virtual void SetU2V2(unsigned int v, float s, float t);
    virtual void SetU3V3(unsigned int v, float s, float t);
    virtual void SetU4V4(unsigned int v, float s, float t);
    virtual void SetU5V5(unsigned int v, float s, float t);
    virtual void SetU6V6(unsigned int v, float s, float t);
    virtual void SetU7V7(unsigned int v, float s, float t);
    virtual void SetT0(unsigned int v, float x, float y, float z, float w);
    virtual void SetT1(unsigned int v, float x, float y, float z, float w);
    virtual void SetT2(unsigned int v, float x, float y, float z, float w);
    virtual void SetT3(unsigned int v, float x, float y, float z, float w);
    virtual void SetB0(unsigned int v, float x, float y, float z, float w);
    virtual void SetB1(unsigned int v, float x, float y, float z, float w);
    virtual void SetB2(unsigned int v, float x, float y, float z, float w);
    virtual void SetB3(unsigned int v, float x, float y, float z, float w);
    // Four weights from weights[0..3].
    virtual void SetW(unsigned int v, const float* weights);
    // Four indices from indices[0..3].
    virtual void SetI(unsigned int v, const unsigned char* indices);
    virtual void SetXYZW(unsigned int v, float x, float y, float z, float w);

    // Stores the count, the stride of the declaration and a copy of its elements (at
    // most 32) closed by the end marker (only the marker for null). 0, with the buffer
    // emptied (count 0, only the marker), for a declaration with a type, usage or usage
    // index outside the tables or a vertex wider than 255 bytes, or when there is no
    // memory for the copy.
    virtual int Init(unsigned int count, const SVertexElement* declaration);
    virtual void* LockData(eLOCKMODE mode) = 0;
    virtual const void* LockData(eLOCKMODE mode) const = 0;
    virtual void UnlockData() = 0;
    virtual void UnlockData() const = 0;
    // The target takes the stride, the count and a copy of the declaration; its lock
    // ends. 1, or 0 when there is no memory for the declaration.
    virtual int Copy(IVertexBuffer& target) const;
    virtual int Instance(IVertexBuffer& target) const;
    virtual int CopyToClipVertexFormat(ClipVertex* out, unsigned int a, unsigned int b, unsigned int c) const;
    virtual int ClipVertexBuffer(ClipVertex* out, bool flag, const GPlane* plane, unsigned int count) const;
    virtual void* GetPrivateData(void* data, unsigned int* size) const;
    virtual const void* GetNativeVertexBuffer() const;
    virtual void* GetNativeVertexBuffer();

    // Generic forms. Has: any element of the pair, whatever its type. Get: the element's
    // values (integers or floats as its type reads) into out, at most capacity of them.
    // Set: the element's values from values, count of them (zeros beyond).
    bool Has(unsigned int usage, unsigned int usageIndex) const;
    void Get(unsigned int usage, unsigned int usageIndex, unsigned int v, unsigned int* out,
             unsigned int capacity = 4) const;
    void Get(unsigned int usage, unsigned int usageIndex, unsigned int v, float* out, unsigned int capacity = 4) const;
    void Set(unsigned int usage, unsigned int usageIndex, unsigned int v, const float* values,
             unsigned int count = 4) const;

    bool IsLocked() const { return m_pLockedData != nullptr; }

protected:
    // Lock bookkeeping for the platform classes: takes an access table for data (null
    // when all are in use), and hands it back.
    bool AcquireEditor(void* data) const;
    void ReleaseHeldEditor() const;
    // After an archive read: a declaration that is not a valid one closed by its end
    // marker, or a stride that is not the declaration's, empties the buffer (count 0,
    // only the marker). False when it did.
    bool CheckLoadedDeclaration();
    // Empties the buffer: count 0, stride 0, only the end marker.
    void MakeEmpty();

    u32 m_uiElementSize;  // stride
    u32 m_uiNumElements;  // vertex count
    Declaration m_Declaration;
    mutable void* m_pLockedData;
    mutable CVBLockedDataEditor* m_pEditor;

private:
    // The element's address in vertex v and its entry, or null.
    unsigned char* Element(unsigned int usage, unsigned int usageIndex, unsigned int v, VertexGetFunc* get,
                           VertexSetFunc* set, unsigned int* count) const;
    bool HasCount(unsigned int usage, unsigned int usageIndex, unsigned int count) const;
    // Up to n values of the pair's element (raw 32-bit words) into out.
    bool GetWords(unsigned int usage, unsigned int usageIndex, unsigned int v, void* out, unsigned int n) const;
    // n values (raw 32-bit words) into the pair's element, zeros beyond.
    void SetWords(unsigned int usage, unsigned int usageIndex, unsigned int v, const void* values,
                  unsigned int n) const;
    void Get2(unsigned int usage, unsigned int usageIndex, unsigned int v, float& a, float& b) const;
    void Get3(unsigned int usage, unsigned int usageIndex, unsigned int v, float& a, float& b, float& c) const;
    void Get4(unsigned int usage, unsigned int usageIndex, unsigned int v, float& a, float& b, float& c,
              float& d) const;
    void Set4(unsigned int usage, unsigned int usageIndex, unsigned int v, float a, float b, float c, float d,
              unsigned int n) const;
};

}  // namespace NOX

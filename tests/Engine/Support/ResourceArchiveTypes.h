// Stored classes and helpers for the resource-archive tests, the ".res" fuzz target and
// the load benchmark: a set holding a vertex buffer, an index buffer and blobs (plain
// objects owning a block of external memory through a resource reference), and a
// shelf of many such sets.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CGrowableArray.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/SWIIExtMemSer.h"
#include "tests/Support/MemoryFileSystem.h"

namespace ResourceTest {

constexpr u32 kBlobId = 0xA5C20001u;
constexpr u32 kSetId = 0xA5C20002u;
constexpr u32 kShelfId = 0xA5C20003u;

// Owns one block of external memory through its reference, as a texture does.
class Blob : public NOX::Object {
public:
    NOX::SWIIExtMemSer m_Ref;

    Blob() : m_Ref(2) {}
    ~Blob() override { NOX::CExtMemAllocatorBase::Free(m_Ref.m_pData, "", 0, ""); }
    unsigned int GetClassId() const override { return kBlobId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) total += ar >> m_Ref;
        return NOX::SERIALIZE_END(ar, total, start, this);
    }

    // A blob of kind holding bytes.
    static Blob* Make(u8 kind, const std::string& bytes) {
        Blob* blob = NOX_NEW Blob;
        blob->m_Ref.m_uiKind = kind;
        blob->m_Ref.m_pData = NOX::CExtMemAllocatorBase::Malloc(bytes.size(), 32, "", 0, "");
        blob->m_Ref.m_uiSize = static_cast<u32>(bytes.size());
        if (!bytes.empty()) std::memcpy(blob->m_Ref.m_pData, bytes.data(), bytes.size());
        return blob;
    }
    std::string Bytes() const {
        return m_Ref.m_pData ? std::string(static_cast<const char*>(m_Ref.m_pData), m_Ref.m_uiSize) : std::string();
    }
};

// One of each kind of resource holder; owns a reference on each, taken again on loading.
class Set : public NOX::Object {
public:
    NOX::IVertexBuffer* m_pVertices = nullptr;
    NOX::IIndexBuffer* m_pIndices = nullptr;
    Blob* m_pBlob = nullptr;
    Blob* m_pOutside = nullptr;
    NOX::ITexture* m_pTexture = nullptr;

    ~Set() override {
        if (m_pVertices) NOX::Release(m_pVertices);
        if (m_pIndices) NOX::Release(m_pIndices);
        if (m_pBlob) NOX::Release(m_pBlob);
        if (m_pOutside) NOX::Release(m_pOutside);
        if (m_pTexture) NOX::Release(m_pTexture);
    }
    unsigned int GetClassId() const override { return kSetId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_pVertices;
            total += ar >> m_pIndices;
            total += ar >> m_pBlob;
            total += ar >> m_pOutside;
            total += ar >> m_pTexture;
            if (ar.IsReading()) {
                NOX::AddRefIfNotNull(m_pVertices);
                NOX::AddRefIfNotNull(m_pIndices);
                NOX::AddRefIfNotNull(m_pBlob);
                NOX::AddRefIfNotNull(m_pOutside);
                NOX::AddRefIfNotNull(m_pTexture);
            }
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

// Many sets, each held with a reference.
class Shelf : public NOX::Object {
public:
    NOX::CGrowableArray<Set*> m_Sets;

    ~Shelf() override {
        for (unsigned long i = 0; i < m_Sets.size(); ++i) {
            if (m_Sets[i]) NOX::Release(m_Sets[i]);
        }
    }
    unsigned int GetClassId() const override { return kShelfId; }
    unsigned int Serialize(NOX::GArchive& ar) override {
        unsigned int start = NOX::SERIALIZE_START(ar, this);
        unsigned int total = Object::Serialize(ar);
        if (ar.IsWalking()) {
            total += ar >> m_Sets;
            if (ar.IsReading()) std::for_each(m_Sets.begin(), m_Sets.end(), NOX::AddRefIfNotNullSTL());
        }
        return NOX::SERIALIZE_END(ar, total, start, this);
    }
};

inline void RegisterTypes() {
    NOX::CWIIVertexBuffer::Registerer vertices;
    NOX::CWIIIndexBuffer16::Registerer indices;
    NOX::CWIIArchive::Registerer archive;
    NOX::CWIITexture2d::Registerer texture;
    NOX::CSerializationRegistry* registry = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    registry->Register<Blob>(kBlobId);
    registry->Register<Set>(kSetId);
    registry->Register<Shelf>(kShelfId);
}

inline const NOX::SVertexElement* PositionColour() {
    static const NOX::SVertexElement declaration[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                                      {12, NOX::DECLTYPE_COLOR8888, NOX::DECLUSAGE_COLOR, 0},
                                                      NOX::SVertexElement::DeclarationEnd()};
    return declaration;
}

// A vertex buffer of count vertices at (seed + v, 2 v, -v) with colour (1, 0.5, 0, 1).
inline NOX::IVertexBuffer* MakeVertices(unsigned int count, float seed) {
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, count, PositionColour());
    if (!vb) return nullptr;
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < count; ++v) {
        vb->SetXYZ(v, seed + v, 2.0f * v, -1.0f * v);
        vb->SetC(v, 1.0f, 0.5f, 0.0f, 1.0f);
    }
    vb->UnlockData();
    return vb;
}

// An index buffer of count indices i * 3 + seed.
inline NOX::IIndexBuffer* MakeIndices(unsigned int count, unsigned int seed) {
    NOX::IIndexBuffer* ib = NOX::CWIIIndexBuffer16::Create(count);
    if (!ib) return nullptr;
    ib->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int i = 0; i < count; ++i) ib->SetIndex(i, i * 3 + seed);
    ib->UnlockData();
    return ib;
}

// An RGBA8 texture with its whole mipmap chain, every texel byte value.
inline NOX::ITexture* MakeTexture(unsigned int width, unsigned int height, u8 value) {
    NOX::CWIITexture2d* texture = NOX_NEW NOX::CWIITexture2d;
    if (!texture) return nullptr;
    if (texture->Initialize(width, height, 0, NOX::eTEXTUREFORMAT_A8R8G8B8, NOX::ePALETTEFORMAT_NONE,
                            NOX::eTEXTUREMEMPOOL_DEFAULT, 0, 0, NOX::eMultisampleType_None) != 1) {
        NOX::ITexture* t = texture;
        NOX::Release(t);
        return nullptr;
    }
    const u8* block = static_cast<const u8*>(texture->GetResourceReference().m_pData);
    u8* texels = static_cast<u8*>(texture->GetNativeSurface(0, 0));
    std::memset(texels, value, texture->GetResourceReference().m_uiSize - static_cast<u32>(texels - block));
    return texture;
}

// The archive the ".res" fuzz target loads and its seeds come from: a set with a
// vertex buffer, an index buffer, a blob, an outside file and a texture, written beside
// name ("host:fuzz.bin" and so on); the outside file is "host:o.tpl".
inline void WriteCanonical(TestSupport::MemoryFileSystem& fs, const char* name) {
    RegisterTypes();
    Set* set = NOX_NEW Set;
    set->m_pVertices = MakeVertices(3, 1.0f);
    set->m_pIndices = MakeIndices(6, 0);
    set->m_pBlob = Blob::Make(2, "some bytes");
    set->m_pOutside = Blob::Make(1, "outside");
    set->m_pTexture = MakeTexture(8, 4, 0x3C);
    NOX::CWIIArchive writer;
    writer.StartWrite();
    writer.SetOutsideFile(set->m_pOutside->m_Ref.m_pData, "o.tpl");
    writer.AddRoot(set);
    if (writer.EndWrite() != NOX::ARCHIVE_OK || writer.SaveFiles(name) != NOX::ARCHIVE_OK) std::abort();
    fs.Put("host:o.tpl", set->m_pOutside->Bytes());
    NOX::Release(set);
}

inline u32 FreeHeap() {
    NOX::CExtMemAllocatorBase::Init();
    return MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
}

}  // namespace ResourceTest

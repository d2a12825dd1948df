// What the drawing tests share: a recorder of the drawings the program sends (primitive,
// vertex count and the vertex bytes, GXHost::SetDrawObserver), buffers built from plain
// arrays, and the registrations of the classes they make.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Platform/GX/GXHost.h"
#include "tests/Support/MemoryFileSystem.h"

namespace DrawTest {

struct Draw {
    u32 primitive;
    u32 format;
    u32 count;
    std::vector<u8> bytes;

    // The bytes read as 16-bit indices.
    std::vector<u16> Indices() const {
        std::vector<u16> out(bytes.size() / 2);
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    // Every copies-th index (the first of each vertex's copies), after checking that the
    // copies of each vertex agree.
    std::vector<u16> Vertices(u32 copies) const {
        std::vector<u16> all = Indices(), out;
        EXPECT_EQ(all.size() % copies, 0u);
        for (size_t i = 0; i + copies <= all.size(); i += copies) {
            for (u32 c = 1; c < copies; ++c) EXPECT_EQ(all[i + c], all[i]) << "vertex " << i / copies;
            out.push_back(all[i]);
        }
        return out;
    }
    template <class T>
    T Read(size_t at) const {
        T v;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        return v;
    }
};

class DrawRecorder {
public:
    DrawRecorder() { GXHost::SetDrawObserver(&Record, this); }
    ~DrawRecorder() { GXHost::SetDrawObserver(nullptr, nullptr); }
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    const std::vector<Draw>& Draws() const { return m_draws; }
    void Clear() { m_draws.clear(); }

private:
    static void Record(void* user, u32 primitive, u32 format, u32 count, const u8* data, u32 size) {
        static_cast<DrawRecorder*>(user)->m_draws.push_back(Draw{primitive, format, count, std::vector<u8>(data, data + size)});
    }
    std::vector<Draw> m_draws;
};

// Every time: an engine destroyed by an earlier test takes its registries with it.
inline void RegisterDrawingClasses() {
    NOX::CWIIVertexBuffer::Registerer vertices;
    NOX::CWIIIndexBuffer16::Registerer indices;
    NOX::CWIITexture2d::Registerer textures;
    NOX::CWIISkinningLightingMaterial::Register();
}

// A buffer of count vertices of the declaration, its bytes from data (count x stride).
inline NOX::IVertexBuffer* MakeVertices(u32 count, const NOX::SVertexElement* declaration, const void* data = nullptr) {
    RegisterDrawingClasses();
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, count, declaration);
    if (!vb) return nullptr;
    void* bytes = vb->LockData(NOX::LOCKMODE_DISCARD);
    if (bytes) {
        if (data) {
            std::memcpy(bytes, data, static_cast<size_t>(count) * vb->GetElementSize());
        } else {
            std::memset(bytes, 0, static_cast<size_t>(count) * vb->GetElementSize());
        }
    }
    vb->UnlockData();
    return vb;
}

inline NOX::IIndexBuffer* MakeIndices(const std::vector<u16>& indices) {
    RegisterDrawingClasses();
    NOX::IIndexBuffer* ib =
        NOX::CIndexBufferManager::Create(NOX::CWIIIndexBuffer16::kClassId, static_cast<unsigned int>(indices.size()));
    if (!ib) return nullptr;
    void* bytes = ib->LockData(NOX::LOCKMODE_DISCARD);
    if (bytes && !indices.empty()) std::memcpy(bytes, indices.data(), indices.size() * 2);
    ib->UnlockData();
    return ib;
}

// A 32-bit colour texture of the given texels (rows of RGBA bytes), sampled nearest.
NOX::CWIITexture2d* MakeTexture(u32 width, u32 height, const std::vector<u8>& rgba);
// A colour-indexed texture with 32-bit palette entries (two palettes, two maps) of the
// texels, read from a texture file the project's writer wrote into the file system.
NOX::CWIITexture2d* MakeTwoPaletteTexture(TestSupport::MemoryFileSystem& fs, u32 width, u32 height,
                                          const std::vector<u8>& rgba);

// 0, 1, ..., n - 1.
inline std::vector<u16> Sequence(u32 from, u32 n) {
    std::vector<u16> out(n);
    for (u32 i = 0; i < n; ++i) out[i] = static_cast<u16>(from + i);
    return out;
}

}  // namespace DrawTest

// Fuzz target of the resource file (".res") beside an archive: the input is the resource
// file of a fixed archive (a vertex buffer, an index buffer, blobs, an outside file and
// a texture, written by the archive writer). A load either fails and keeps nothing, or
// gives objects whose every access stays inside their blocks; afterwards the external
// heap holds exactly what it held before.
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Platform/GX/GX.h"
#include "Platform/TPL/TPL.h"
#include "tests/Engine/Support/ResourceArchiveTypes.h"

using namespace ResourceTest;

namespace {

struct Canonical {
    TestSupport::MemoryFileSystem fs;
    Canonical() {
        GXInit(nullptr, 0);
        WriteCanonical(fs, "host:fuzz.bin");
    }
};

unsigned long Use(Set* set) {
    unsigned long sum = 0;
    if (NOX::IVertexBuffer* vb = set->m_pVertices) {
        vb->LockData(NOX::LOCKMODE_READONLY);
        for (unsigned int v = 0; v < vb->GetNumElements(); ++v) {
            float x = 0, y = 0, z = 0, r = 0, g = 0, b = 0, a = 0;
            vb->GetXYZ(v, x, y, z);
            vb->GetC(v, r, g, b, a);
            // Fold the bits, not the value: damaged data reads as NaN or huge floats.
            const float values[7] = {x, y, z, r, g, b, a};
            for (float value : values) {
                u32 bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                sum += bits;
            }
        }
        vb->UnlockData();
        vb->SetStream(0);
    }
    if (NOX::IIndexBuffer* ib = set->m_pIndices) {
        ib->LockData(NOX::LOCKMODE_READONLY);
        for (unsigned int i = 0; i < ib->GetNumElements(); ++i) {
            unsigned int index = 0;
            ib->GetIndex(i, &index);
            sum += index;
        }
        ib->UnlockData();
    }
    for (Blob* blob : {set->m_pBlob, set->m_pOutside}) {
        if (blob) {
            for (char c : blob->Bytes()) sum += static_cast<unsigned char>(c);
        }
    }
    if (NOX::CWIITexture2d* texture = static_cast<NOX::CWIITexture2d*>(set->m_pTexture)) {
        sum += texture->GetWidth(0) + texture->GetNumMipmapLevels() + texture->GetFormat();
        texture->TextureGXInit();
        if (TPLDescriptor* d = texture->GetTPL() ? TPLGet(texture->GetTPL(), 0) : nullptr) {
            for (u32 i = 0; i < d->textureHeader->dataSize; ++i) sum += d->textureHeader->data[i];
            if (d->CLUTHeader) {
                for (u32 i = 0; i < d->CLUTHeader->dataSize; ++i) sum += d->CLUTHeader->data[i];
            }
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    if (size > (1u << 20)) return 0;
    const u32 before = FreeHeap();
    canonical.fs.Put("host:fuzz.res", data, size);
    {
        NOX::CWIIArchiveMemory memory;
        {
            NOX::CWIIArchive archive;
            if (archive.StartLoad("host:fuzz.bin", memory) == NOX::ARCHIVE_OK) {
                Set* root = nullptr;
                archive.GetDeserializedData(root);
                volatile unsigned long sum = root ? Use(root) : 0;
                (void)sum;
            }
            archive.EndLoad();
        }
        memory.ReleaseMemory();
    }
    // Every block went back: none kept by a failed load, none freed twice.
    if (FreeHeap() != before) std::abort();
    return 0;
}

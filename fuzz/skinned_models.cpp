// Fuzz target of skinned models read from world archives: the model of
// tests/Engine/Support/SkinnedModelRig.h (its skeleton, mesh, skin data with its records,
// weights and targets, output buffers and stream lists), written by the archive writer
// with its resource file, edited, loaded in place, then used the way the engine uses it:
// the palette compiled and every mesh skinned through the locked cache, the skin data
// copied, the model copied into a world and instanced, and the copies skinned.
//
// Input: 4-byte edit records after a first byte: flags (value modulo 4: 0 the image, 1
// the pointer file, 2 the resource file; bit 2: cut the file at the offset instead of
// writing a byte), a little-endian 16-bit offset (modulo the file's size), a byte value.
// Bit 0 of the first byte puts the node's world matrix in slot 0.
#include <cstdint>
#include <string>

#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"
#include "Platform/OS/OS.h"
#include "fuzz/FuzzParts.h"
#include "tests/Engine/Support/SkinnedModelRig.h"

namespace {

struct Canonical {
    SkinnedModelRig::Files files;
    Canonical() {
        SkinnedModelRig::RegisterClasses();
        NOX::RegisterSceneNodeClasses();
        LCEnable();
        files = SkinnedModelRig::Write();
    }
};

float Skin(const NOX::CAnimatedModel3d& model) {
    model.CompileSkinMatrixPalette();
    float sum = 0.0f;
    const NOX::CObject3d::MeshArray& meshes = *model.GetMeshArray();
    for (unsigned long i = 0; i < meshes.size() && i < model.GetOutputBuffers().size(); ++i) {
        NOX::IVertexBuffer* output = model.GetOutputBuffers()[i];
        if (!meshes[i] || !output || !model.SoftwareSkinning(*meshes[i], *output)) continue;
        float x = 0, y = 0, z = 0;
        output->LockData(NOX::LOCKMODE_READONLY);
        output->GetXYZ(0, x, y, z);
        output->UnlockData();
        sum += x + y + z;
    }
    return sum;
}

unsigned long Use(NOX::CAnimatedModel3d& model, bool modelFirst) {
    model.SetModelFirst(modelFirst);
    float sum = Skin(model);
    for (unsigned long i = 0; i < model.GetMeshArray()->size(); ++i) {
        const NOX::CMesh* mesh = model.GetMeshArray()->at(i);
        if (!mesh || !mesh->GetAnimateData()) continue;
        NOX::CAnimateData* copy = NOX::CAnimateData::Create();
        mesh->GetAnimateData()->Copy(*copy);
        sum += static_cast<float>(copy->GetOutputVertexCount());
        NOX::Release(copy);
    }
    NOX::CWorld* world = NOX_NEW NOX::CWorld;
    NOX::CAnimatedModel3d* copy = static_cast<NOX::CAnimatedModel3d*>(NOX::CAnimatedModel3d::Create());
    model.Copy(*copy, world);
    sum += Skin(*copy);
    NOX::CAnimatedModel3d* instance = static_cast<NOX::CAnimatedModel3d*>(NOX::CAnimatedModel3d::Create());
    model.Instance(*instance);
    sum += Skin(*instance);
    NOX::Release(instance);
    NOX::Release(copy);
    NOX::Release(world);
    return sum > 0.0f ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    std::string files[3] = {canonical.files.bin, canonical.files.ptr, canonical.files.res};
    FuzzParts::ApplyEdits(data, size, files, 3);
    const bool modelFirst = size && (data[0] & 1u);
    FuzzParts::LoadArchive<NOX::CWIIArchive, NOX::CWIIArchiveMemory>(files, 3, "host:fuzz.bin", [&](NOX::CWIIArchive& archive) {
        NOX::CAnimatedModel3d* model = nullptr;
        archive.GetDeserializedData(model);
        if (archive.IsCorrupt() || !model) return 0ul;
        return Use(*model, modelFirst);
    });
    return 0;
}

// Fuzz target of material records read from world archives: the generic,
// generic-lighting, sphere-environment, dual-pass and particle materials sharing two
// textures (without images), written by the archive writer with their resource file, edited, loaded in
// place, then used the way the engine uses them (accessors, techniques, copies into new
// materials, required vertex elements).
//
// Input: 4-byte edit records after a first byte: flags (value modulo 4: 0 the image, 1
// the pointer file, 2 the resource file; bit 2: cut the file at the offset instead of
// writing a byte), a little-endian 16-bit offset (modulo the file's size), a byte value.
#include <cstdint>
#include <string>

#include "Core/GArchive.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Materials/CWIIDualPassMaterial.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

struct Canonical {
    std::string bin, ptr, res;
    Canonical() {
        static NOX::CWIITexture2d::Registerer textures;
        static NOX::CWIIArchive::Registerer archives;
        NOX::CMaterialManager::RegisterClasses();
        TestSupport::MemoryFileSystem fs;
        // Textures without an image: the texture records (their own fuzz target reads
        // texture files) allocate nothing on loading that roots left undestroyed would lose.
        NOX::ITexture* a = NOX::CWIITexture2d::Create();
        NOX::ITexture* b = NOX::CWIITexture2d::Create();
        auto* generic = NOX::CMaterialManager::Create<NOX::CWIIGenericMaterial>();
        auto* lighting = NOX::CMaterialManager::Create<NOX::CWIIGenericLightingMaterial>();
        auto* sphere = NOX::CMaterialManager::Create<NOX::CWIISphereEnvMaterial>();
        auto* dual = NOX::CMaterialManager::Create<NOX::CWIIDualPassMaterial>();
        auto* particle = NOX::CMaterialManager::Create<NOX::CWIIParticleMaterial>();
        generic->SetTexture(a, 0);
        generic->SelectTechniqueByName("TexturedVertexColorMaterialUVShift");
        generic->SetUVShift(0.5f, 0.25f, 0);
        lighting->SetTexture(b, 0);
        lighting->SetAlphaAsSpecular(true);
        sphere->SetTexture(a, 0);
        sphere->SetTexture(b, 1);
        sphere->SelectTechniqueByName("TexturedMaterial_Normals");
        dual->SetTexture(a, 0);
        dual->SetTexture(b, 1);
        dual->SelectTechniqueByName("TexturedVertexColorUVShift");
        particle->SetTexture(b, 0);
        NOX::CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(generic);
        writer.AddRoot(lighting);
        writer.AddRoot(sphere);
        writer.AddRoot(dual);
        writer.AddRoot(particle);
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed.bin") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
            res = fs.Get("host:seed.res");
        }
        NOX::Release(generic);
        NOX::Release(lighting);
        NOX::Release(sphere);
        NOX::Release(dual);
        NOX::Release(particle);
        NOX::Release(a);
        NOX::Release(b);
    }
};

typedef NOX::CMaterial* LoadedMaterials[5];

unsigned long Use(NOX::CMaterial* m, const char* technique) {
    unsigned long sum = m->GetClassId() + m->GetCfgID();
    for (unsigned int i = 0; i < 3; ++i) {
        sum += m->GetAmbient(i).r + m->GetDiffuse(i).g + m->GetSrcBlend(i) + m->GetDstBlend(i) + m->GetCullMode(i);
        sum += m->GetSrcBlendFactor(i) + m->GetDstBlendFactor(i) + (m->GetTexture(i) ? 1 : 0);
    }
    sum += m->HasAnyRequiredVElem(nullptr, 0, 0) ? 1 : 0;
    NOX::CMaterial* copy = NOX::CMaterialManager::Create(m->GetClassId(), m->GetPipelineType());
    if (copy) {
        m->Copy(*copy);
        sum += copy->GetTexture(0) == m->GetTexture(0) ? 1 : 0;
        NOX::Release(copy);
    }
    if (m->GetClassId() == NOX::CWIISphereEnvMaterial::kClassId) {
        auto* s = static_cast<NOX::CWIISphereEnvMaterial*>(m);
        sum += static_cast<unsigned long>(s->GetEnvIntensity() * 255.0f) + s->GetEnvMode() +
               (s->GetUseAlphaTextureForEnvIntensity() ? 1 : 0) + (s->GetVertexColor() ? 1 : 0);
        s->SelectTechniqueByName(technique);
    } else if (m->GetClassId() == NOX::CWIIDualPassMaterial::kClassId) {
        auto* d = static_cast<NOX::CWIIDualPassMaterial*>(m);
        float u = 0, v = 0;
        d->GetUVShift(u, v, 0);
        sum += d->GetTechnique() + (d->GetAlphaAsSpecular() ? 1 : 0) + (d->GetUVShiftTimeAnimated() ? 1 : 0) +
               (u == v ? 1 : 0);
        d->SelectTechniqueByName(technique);
    } else if (m->GetClassId() == NOX::CWIIGenericMaterial::kClassId) {
        auto* g = static_cast<NOX::CWIIGenericMaterial*>(m);
        sum += (g->GetVertexColor() ? 1 : 0) + (g->GetVertexColorWithMaterial() ? 1 : 0) + (g->GetUVShiftOn() ? 1 : 0) +
               (g->GetAlphaAsSpecular() ? 1 : 0) + (g->GetUVShiftTimeAnimated() ? 1 : 0);
        g->SelectTechniqueByName(technique);
    } else if (m->GetClassId() == NOX::CWIIGenericLightingMaterial::kClassId) {
        auto* l = static_cast<NOX::CWIIGenericLightingMaterial*>(m);
        sum += (l->GetVertexColor() ? 1 : 0) + (l->GetAlphaAsSpecular() ? 1 : 0);
        l->SelectTechniqueByName(technique);
    } else if (m->GetClassId() == NOX::CWIIParticleMaterial::kClassId) {
        auto* p = static_cast<NOX::CWIIParticleMaterial*>(m);
        sum += p->GetStoredSrcBlend() + p->GetStoredDstBlend();
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    std::string files[3] = {canonical.bin, canonical.ptr, canonical.res};
    FuzzParts::ApplyEdits(data, size, files, 3);
    // The first byte picks the technique each material is switched to.
    static const char* const kTechniques[] = {"TexturedVertexColor", "TexturedMaterial", "VertexColor",
                                              "TexturedMaterial_Normals", "TexturedVertexColorUVShift", ""};
    const char* technique = kTechniques[(size ? data[0] : 0) % 6];
    FuzzParts::LoadArchive<NOX::CWIIArchive, NOX::CWIIArchiveMemory>(files, 3, "host:fuzz.bin", [&](NOX::CWIIArchive& archive) {
        LoadedMaterials roots = {};
        for (NOX::CMaterial*& root : roots) archive.GetDeserializedData(root);
        unsigned long sum = 0;
        if (archive.IsCorrupt()) return sum;
        for (NOX::CMaterial* root : roots) {
            if (root) sum += Use(root, technique);
        }
        return sum;
    });
    return 0;
}

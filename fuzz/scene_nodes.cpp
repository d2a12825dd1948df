// Fuzz target of scene nodes read from archive images: a hierarchy of locator nodes and
// a node list, written by the archive writer, edited, loaded in place, then walked the
// way worlds walk them (world matrices, bounding spheres, visibility, moves).
//
// Input: 4-byte edit records after a first byte, as for the archive loader's target:
// flags (bit 0: the pointer file rather than the image file; bit 1: cut the file at the
// offset instead of writing a byte), a little-endian 16-bit offset (modulo the file's
// size), a byte value.
#include <cstdint>
#include <string>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

struct Canonical {
    std::string bin, ptr;
    Canonical() {
        NOX::RegisterSceneNodeClasses();
        TestSupport::MemoryFileSystem fs;
        NOX::CObject3d* nodes[5];
        const char* names[5] = {"root", "left", "right", "leaf", "loose"};
        for (int i = 0; i < 5; ++i) {
            nodes[i] = NOX_NEW NOX::CNullObject;
            nodes[i]->SetName(names[i]);
            nodes[i]->SetTranslation(NOX::GVector3(float(i), 1.0f, 2.0f));
            nodes[i]->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0, 0, 0), 1.0f + i));
        }
        nodes[0]->AddChild(nodes[1]);
        nodes[0]->AddChild(nodes[2]);
        nodes[2]->AddChild(nodes[3]);
        nodes[3]->GetWorldMatrix();
        NOX::CObjects3dManager* list = NOX_NEW NOX::CObjects3dManager;
        list->Add(nodes[0]);
        list->Add(nodes[3]);
        list->Add(nodes[4]);
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(list);
        writer.AddRoot(nodes[2]);
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
        }
        NOX::NOX_SAFE_DELETE(list);
        for (NOX::CObject3d*& node : nodes) NOX::Release(node);
    }
};

unsigned long Use(NOX::CObject3d* node, const NOX::CFrustum& frustum) {
    unsigned long sum = 0;
    NOX::ForEachInHierDepthFirst(node, [&](NOX::CObject3d* n) {
        sum += static_cast<unsigned long>(n->GetWorldMatrix().m[12] != 0.0f) + n->GetChildren().size();
        sum += n->IsVisibleNormalized(frustum) ? 1 : 0;
        sum += n->GetId().IsEqual("leaf") ? 1 : 0;
        return true;
    });
    node->RecomputeBoundingVolumes(3);
    node->SetTranslation(NOX::GVector3(1.0f, 2.0f, 3.0f));
    for (unsigned long i = 0; i < node->GetChildren().size(); ++i) {
        if (NOX::CObject3d* child = node->GetChildren()[i]) sum += child->GetWorldMatrix().m[13] > 0.0f ? 1 : 0;
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    std::string files[2] = {canonical.bin, canonical.ptr};
    FuzzParts::ApplyEdits(data, size, files, 2);
    FuzzParts::LoadArchive<NOX::GArchive, NOX::GLoadArchiveMemory>(files, 2, "host:fuzz", [](NOX::GArchive& archive) {
        NOX::CObjects3dManager* list = nullptr;
        NOX::CObject3d* node = nullptr;
        archive.GetDeserializedData(list);
        archive.GetDeserializedData(node);
        unsigned long sum = 0;
        if (archive.IsCorrupt()) return sum;
        NOX::CFrustum frustum;
        frustum.SetupOrthogonal(NOX::SFrustumParams(10, -10, 10, -10, 1, 100), NOX::eCoordSystemLH);
        if (list) {
            for (unsigned int i = 0; i < list->GetSize(); ++i) {
                if (list->GetAt(i)) sum += Use(list->GetAt(i), frustum);
            }
        }
        if (node) sum += Use(node, frustum);
        return sum;
    });
    return 0;
}

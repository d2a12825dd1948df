// Fuzz target of the serialized-archive loader and walk: an image file and a pointer
// file are loaded in place, their roots fetched and used, and the image released.
//
// Input, by its first byte:
//   'R' then a little-endian 32-bit length n, then n bytes of ".bin", the rest ".ptr";
//   anything else: edits of a valid archive that the target writes itself with the
//   archive writer (a root with nodes, a shared leaf, strings and arrays; a shelf with a
//   manager; a manager alone), as 4-byte records: flags (bit 0: the pointer file rather
//   than the image file; bit 1: cut the file at the offset instead of writing a byte),
//   a little-endian 16-bit offset (taken modulo the file's size), a byte value.
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Host/ByteOrder.h"
#include "fuzz/FuzzParts.h"
#include "tests/Core/ArchiveTestTypes.h"

using namespace ArchiveTest;

namespace {

struct Canonical {
    std::string bin, ptr;
    Canonical() {
        RegisterTypes();
        TestSupport::MemoryFileSystem fs;
        Graph graph;
        Shelf* shelf = NOX_NEW Shelf;
        shelf->m_Manager.Add(graph.leaf);
        shelf->m_Manager.Add(nullptr);
        shelf->m_pSame = &shelf->m_Manager;
        LeafManager* alone = NOX_NEW LeafManager;
        alone->Add(graph.leaf);
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(graph.root);
        writer.AddRoot(shelf);
        writer.AddRoot(alone);
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
        }
        NOX::Release(shelf);
        NOX::NOX_SAFE_DELETE(alone);
    }
};

unsigned long Touch(const NOX::GString& s) { return std::strlen(s.c_str()); }

unsigned long Touch(const Leaf* leaf) {
    if (!leaf) return 0;
    return static_cast<unsigned long>(leaf->Answer()) + leaf->GetClassId() + Touch(leaf->m_Name);
}

unsigned long Use(const Root* root) {
    unsigned long sum = root->GetClassId() + Touch(root->m_Title);
    for (unsigned long i = 0; i < root->m_Numbers.size(); ++i) sum += root->m_Numbers[i];
    for (unsigned long i = 0; i < root->m_Nodes.size(); ++i) {
        const Node* node = root->m_Nodes[i];
        if (!node) continue;
        sum += node->GetClassId() + Touch(node->m_pLeaf);
        for (unsigned long k = 0; k < node->m_Values.size(); ++k) sum += static_cast<unsigned long>(node->m_Values[k]);
        if (node->m_pRoot) sum += node->m_pRoot->GetClassId();
    }
    return sum;
}

unsigned long Use(const LeafManager& manager) {
    unsigned long sum = 0;
    for (unsigned int i = 0; i < manager.GetSize(); ++i) sum += Touch(manager.GetAt(i));
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    std::string bin, ptr;
    if (size >= 5 && data[0] == 'R') {
        size_t n = Host::LoadLE32(data + 1);
        if (n > size - 5) n = size - 5;
        bin.assign(reinterpret_cast<const char*>(data + 5), n);
        ptr.assign(reinterpret_cast<const char*>(data + 5 + n), size - 5 - n);
    } else {
        std::string files[2] = {canonical.bin, canonical.ptr};
        FuzzParts::ApplyEdits(data, size, files, 2);
        bin = files[0];
        ptr = files[1];
    }
    const std::string files[2] = {bin, ptr};
    FuzzParts::LoadArchive<NOX::GArchive, NOX::GLoadArchiveMemory>(files, 2, "host:fuzz", [](NOX::GArchive& archive) {
        Root* root = nullptr;
        Shelf* shelf = nullptr;
        LeafManager* alone = nullptr;
        archive.GetDeserializedData(root);
        archive.GetDeserializedData(shelf);
        archive.GetDeserializedData(alone);
        unsigned long sum = 0;
        if (archive.IsCorrupt()) return sum;
        if (root) sum += Use(root);
        if (shelf) sum += Use(shelf->m_Manager) + (shelf->m_pSame ? Use(*shelf->m_pSame) : 0);
        if (alone) sum += Use(*alone);
        return sum;
    });
    return 0;
}

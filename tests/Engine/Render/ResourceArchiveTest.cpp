// Resource archives: an image written with its resource file by the archive writer and
// loaded back, the resource file's error table, records that are cut, too large or
// badly named, duplicate ids and claims, and where the files are looked for.
#include <gtest/gtest.h>

#include <string>

#include "Core/Hash64.h"
#include "Engine/Render/CResourceFileWriter.h"
#include "Engine/Render/ResourceFileFormat.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/ResourceArchiveTypes.h"
#include "tests/Support/ImageReferences.h"

using namespace NOX;
using namespace ResourceTest;

namespace {

// A memory file system whose files can claim a length they do not have.
class SizedFileSystem : public TestSupport::MemoryFileSystem {
public:
    std::map<std::string, u64> claimed;
    u64 fsize(GFile* file) override {
        for (const auto& c : claimed) {
            if (Has(c.first) && &Get(c.first) == FileData(file)) return c.second;
        }
        return MemoryFileSystem::fsize(file);
    }

private:
    // The string a handle reads (the handle's first field after the base).
    const std::string* FileData(GFile* file) {
        struct View : GFile {
            std::string* data;
        };
        return static_cast<View*>(file)->data;
    }
};

std::string ToString(const CGrowableArray<unsigned char>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.begin()), bytes.size());
}

// Writes root with a resource writer; the files land beside name.
void WriteArchive(Object* root, const char* name, const std::vector<std::pair<const void*, const char*>>& outside = {}) {
    CWIIArchive writer;
    writer.StartWrite();
    for (const auto& o : outside) writer.SetOutsideFile(o.first, o.second);
    writer.AddRoot(root);
    ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles(name), ARCHIVE_OK);
}

// A resource file of this archive class holding the given records.
std::string ResourceFile(const std::vector<std::pair<u32, std::string>>& data) {
    CResourceFileWriter writer(CWIIArchive::kClassId);
    for (const auto& d : data) {
        if (d.first >= RESOURCE_KIND_FIRST_OUTSIDE) {
            writer.AddOutsideFile(d.first, d.second.c_str());
        } else if (d.first >= 1 && d.first <= 5) {
            writer.AddData(d.first, d.second.data(), static_cast<u32>(d.second.size()));
        } else {
            writer.AddEmpty(d.first);
        }
    }
    CGrowableArray<unsigned char> out;
    writer.GetFile(out);
    return ToString(out);
}

// Replaces the stored resource reference holding key with one holding other.
void PatchKey(std::string& image, u32 key, u32 size, u8 kind, u32 other) {
    SWIIExtMemSer from(kind), to(kind);
    from.m_pData = reinterpret_cast<void*>(static_cast<uintptr_t>(key));
    from.m_uiSize = size;
    to = from;
    to.m_pData = reinterpret_cast<void*>(static_cast<uintptr_t>(other));
    const std::string pattern(reinterpret_cast<const char*>(&from), sizeof from);
    std::size_t at = image.find(pattern);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(image.find(pattern, at + 1), std::string::npos);
    image.replace(at, sizeof to, reinterpret_cast<const char*>(&to), sizeof to);
}

class ResourceArchive : public ::testing::Test {
protected:
    void SetUp() override { RegisterTypes(); }
    SizedFileSystem m_fs;
};

}  // namespace

// An archive with a vertex buffer, an index buffer, a blob and an outside file, written by
// the project's writer and read back; the blocks outlive the archive and are freed once,
// by their owners.
TEST_F(ResourceArchive, WrittenArchiveLoadsWithItsResources) {
    const std::string outsideBytes = "the outside file's own bytes";
    {
        Set* set = NOX_NEW Set;
        set->m_pVertices = MakeVertices(3, 10.0f);
        set->m_pIndices = MakeIndices(6, 1);
        set->m_pBlob = Blob::Make(2, "blob bytes");
        set->m_pOutside = Blob::Make(1, "bytes that stay out of the resource file");
        set->m_pTexture = MakeTexture(32, 16, 0x5A);
        WriteArchive(set, "host:dir/sub/world.bin", {{set->m_pOutside->m_Ref.m_pData, "sky.tpl"}});
        Release(set);
    }
    ASSERT_TRUE(m_fs.Has("host:dir/sub/world.bin"));
    ASSERT_TRUE(m_fs.Has("host:dir/sub/world.ptr"));
    ASSERT_TRUE(m_fs.Has("host:dir\\sub\\world.res"));
    EXPECT_EQ(m_fs.Get("host:dir\\sub\\world.res").find("bytes that stay out"), std::string::npos);
    EXPECT_NE(m_fs.Get("host:dir\\sub\\world.res").find("sky.tpl"), std::string::npos);
    m_fs.Put("host:dir\\sub\\sky.tpl", outsideBytes);

    EngineTest::HeapWatch heaps;  // both heaps: the engine allocator and the external memory
    {
        CWIIArchiveMemory memory;
        Set* root = nullptr;
        {
            CWIIArchive archive("host:dir/sub/world.bin");
            ASSERT_EQ(archive.StartLoad("host:dir/sub/world.bin", memory), ARCHIVE_OK);
            archive.GetDeserializedData(root);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(memory.GetResourceBlocks().size(), 5u);
            EXPECT_EQ(archive.GetResourceFailures(), 0u);
            // The outside file: its kind less 12, its own length.
            const void* outside = root->m_pOutside->m_Ref.m_pData;
            const CWIIArchive::ResourceInfoMap& info = archive.GetResourceInfoMap();
            ASSERT_EQ(info.count(reinterpret_cast<uintptr_t>(outside)), 1u);
            EXPECT_EQ(info.at(reinterpret_cast<uintptr_t>(outside)).kind, 1u);
            EXPECT_EQ(info.at(reinterpret_cast<uintptr_t>(outside)).size, outsideBytes.size());
            EXPECT_EQ(archive.GetResourceMap().at(0), 0u);
            EXPECT_EQ(archive.EndLoad(), 1);
        }
        // The archive is gone: every block is with its object.
        EXPECT_EQ(memory.GetResourceBlocks().size(), 5u);
        CWIITexture2d* texture = static_cast<CWIITexture2d*>(root->m_pTexture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(0), 32u);
        EXPECT_EQ(texture->GetHeight(0), 16u);
        EXPECT_EQ(texture->GetNumMipmapLevels(), 6u);
        EXPECT_EQ(texture->GetFormat(), eTEXTUREFORMAT_A8R8G8B8);
        EXPECT_EQ(texture->GetKind(), CWIITexture2d::KIND_BOUND);
        EXPECT_STREQ(texture->DebugGetName().c_str(), "");  // ids read from archives keep their hash only
        EXPECT_EQ(texture->GetId().GetHash(), Hash64("GenerateTxt2d"));
        ASSERT_NE(texture->GetNativeSurface(0, 0), nullptr);
        EXPECT_EQ(static_cast<const u8*>(texture->GetNativeSurface(0, 0))[0], 0x5A);
        // Read from an archive: repeat both ways, whatever the texture file says.
        texture->TextureGXInit();
        EXPECT_EQ(texture->GetWrapS(), static_cast<u32>(GX_REPEAT));
        EXPECT_EQ(texture->GetWrapT(), static_cast<u32>(GX_REPEAT));
        EXPECT_EQ(texture->GetMinFilter(), static_cast<u32>(GX_NEAR_MIP_NEAR));
        EXPECT_EQ(texture->GetResourceReference().m_uiKind, 1);
        IVertexBuffer* vb = root->m_pVertices;
        ASSERT_NE(vb, nullptr);
        EXPECT_EQ(vb->GetNumElements(), 3u);
        EXPECT_EQ(vb->GetElementSize(), 16u);
        EXPECT_TRUE(vb->HasXYZ());
        EXPECT_FALSE(vb->IsLocked());
        const CWIIVertexBuffer* wii = static_cast<const CWIIVertexBuffer*>(vb);
        EXPECT_EQ(wii->GetResourceReference().m_pData, nullptr);
        EXPECT_EQ(wii->GetResourceReference().m_uiKind, 4);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(wii->GetData().begin()) % 32, 0u);
        ASSERT_NE(vb->LockData(LOCKMODE_READONLY), nullptr);
        for (unsigned int v = 0; v < 3; ++v) {
            float x = 0, y = 0, z = 0, r = 0, g = 0, b = 0, a = 0;
            vb->GetXYZ(v, x, y, z);
            EXPECT_EQ(x, 10.0f + v);
            EXPECT_EQ(y, 2.0f * v);
            EXPECT_EQ(z, -1.0f * v);
            vb->GetC(v, r, g, b, a);
            EXPECT_EQ(g, 127.0f / 255.0f);
        }
        vb->UnlockData();
        IIndexBuffer* ib = root->m_pIndices;
        ASSERT_NE(ib, nullptr);
        EXPECT_EQ(ib->GetNumElements(), 6u);
        ib->LockData(LOCKMODE_READONLY);
        for (unsigned int i = 0; i < 6; ++i) {
            unsigned int index = 0;
            ib->GetIndex(i, &index);
            EXPECT_EQ(index, i * 3 + 1);
        }
        ib->UnlockData();
        EXPECT_EQ(static_cast<CWIIIndexBuffer*>(ib)->GetResourceReference().m_uiKind, 5);
        EXPECT_EQ(root->m_pBlob->Bytes(), "blob bytes");
        EXPECT_EQ(root->m_pOutside->Bytes(), outsideBytes);

        // Releasing the memory empties its list; the blocks go with their objects.
        memory.ReleaseMemory();
        EXPECT_EQ(memory.GetResourceBlocks().size(), 0u);
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(m_fs.Get("host:dir/sub/world.bin"),
                                                         m_fs.Get("host:dir/sub/world.ptr"), memory.begin(), 1));
    }
    EXPECT_TRUE(heaps.Balanced());
}

// Every way a resource file can be wrong gives its result, keeps no block and leaves
// the memory's list empty.
TEST_F(ResourceArchive, ResourceFileErrorTable) {
    {
        Set* set = NOX_NEW Set;
        set->m_pBlob = Blob::Make(2, "0123456789");
        WriteArchive(set, "host:w.bin");
        Release(set);
    }
    const std::string good = m_fs.Get("host:w.res");
    struct Case {
        const char* what;
        int result;
        void (*edit)(std::string& res, SizedFileSystem& fs);
    } cases[] = {
        {"class id", -4, [](std::string& r, SizedFileSystem&) { Host::StoreBE32(&r[0], 0x528F3BA7); }},
        {"version 2", -2, [](std::string& r, SizedFileSystem&) { Host::StoreBE16(&r[4], 2); }},
        {"reserved half-word", -2, [](std::string& r, SizedFileSystem&) { Host::StoreBE16(&r[6], 1); }},
        {"header cut short", -1, [](std::string& r, SizedFileSystem&) { r.resize(20); }},
        {"table shorter than its count", -1, [](std::string& r, SizedFileSystem&) { Host::StoreBE32(&r[8], 3); }},
        {"count near 2^32", -1, [](std::string& r, SizedFileSystem&) { Host::StoreBE32(&r[8], 0xFFFFFFFF); }},
        {"data cut short", -1, [](std::string& r, SizedFileSystem&) { r.resize(r.size() - 1); }},
        {"size near 2^32", -1, [](std::string& r, SizedFileSystem&) { Host::StoreBE32(&r[40], 0xFFFFFFF0); }},
        {"missing file", -5, [](std::string&, SizedFileSystem& fs) { fs.files.erase("host:w.res"); }},
        {"outside name without its zero", -1,
         [](std::string& r, SizedFileSystem&) { r = ResourceFile({{14, "a.tpl"}}); r.back() = 'x'; }},
        {"outside name over 272 bytes", -1,
         [](std::string& r, SizedFileSystem&) {
             r = ResourceFile({{14, "n.tpl"}, {2, "x"}});
             // The next record's offset puts the name at 300 bytes; the file holds them.
             Host::StoreBE32(&r[32 + 12 + 4], Host::LoadBE32(&r[32 + 4]) + 300);
             r.insert(r.size() - 1, std::string(300, 'a'));
         }},
    };
    const u32 baseline = FreeHeap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string res = good;
        m_fs.Put("host:w.res", good);
        m_fs.claimed.clear();
        c.edit(res, m_fs);
        if (m_fs.Has("host:w.res")) m_fs.Put("host:w.res", res);
        CWIIArchiveMemory memory;
        {
            CWIIArchive archive;
            EXPECT_EQ(archive.StartLoad("host:w.bin", memory), c.result);
            EXPECT_EQ(memory.GetResourceBlocks().size(), 0u);
            archive.EndLoad();
        }
        memory.ReleaseMemory();
        EXPECT_EQ(FreeHeap(), baseline);
    }
    // Count 0: the load succeeds with only the entry of id 0; the blob finds nothing.
    m_fs.Put("host:w.res", ResourceFile({}));
    CWIIArchiveMemory memory;
    CWIIArchive archive;
    ASSERT_EQ(archive.StartLoad("host:w.bin", memory), ARCHIVE_OK);
    EXPECT_EQ(archive.GetResourceMap().size(), 1u);
    EXPECT_EQ(archive.GetResourceMap().at(0), 0u);
    Set* root = nullptr;
    archive.GetDeserializedData(root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_pBlob->m_Ref.m_pData, nullptr);
    EXPECT_EQ(root->m_pBlob->m_Ref.m_uiSize, 10u);  // the stored size stays
    archive.EndLoad();
    memory.ReleaseMemory();
}

// An outside file that cannot be had (missing, or too large for a block) leaves its id
// without a block and the load goes on: the present one beside it has its block.
TEST_F(ResourceArchive, AnOutsideFileThatCannotBeHadLeavesOnlyItsIdEmpty) {
    {
        Set* set = NOX_NEW Set;
        set->m_pBlob = Blob::Make(2, "0123456789");
        WriteArchive(set, "host:o.bin");
        Release(set);
    }
    const u32 baseline = FreeHeap();
    for (const char* failing : {"gone.tpl", "huge.tpl"}) {
        SCOPED_TRACE(failing);
        std::string res = ResourceFile({{14, "here.tpl"}, {13, failing}});
        m_fs.Put("host:o.res", res);
        m_fs.Put("host:here.tpl", "present");
        m_fs.files.erase("host:huge.tpl");
        m_fs.claimed.clear();
        if (std::string(failing) == "huge.tpl") {
            m_fs.Put("host:huge.tpl", "small");
            m_fs.claimed["host:huge.tpl"] = 0x100000040ull;
        }
        CWIIArchiveMemory memory;
        {
            CWIIArchive archive;
            ASSERT_EQ(archive.StartLoad("host:o.bin", memory), ARCHIVE_OK);
            EXPECT_EQ(memory.GetResourceBlocks().size(), 1u);
            const CWIIArchive::ResourceMap& map = archive.GetResourceMap();
            ASSERT_EQ(map.count(1), 1u);
            ASSERT_EQ(map.count(2), 1u);
            EXPECT_EQ(map.at(2), 0u);
            ASSERT_NE(map.at(1), 0u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(map.at(1)), 7), "present");
            Set* root = nullptr;
            archive.GetDeserializedData(root);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->m_pBlob->Bytes(), "present");
            archive.EndLoad();
        }
        memory.ReleaseMemory();
    }
    EXPECT_EQ(FreeHeap(), baseline);
}

// A missing image is the image's failure; the resource file is not even opened.
TEST_F(ResourceArchive, AFailedImageLeavesTheResourceFileAlone) {
    m_fs.Put("host:none.res", ResourceFile({{2, "x"}}));
    CWIIArchiveMemory memory;
    CWIIArchive archive;
    const int opens = m_fs.opens;
    EXPECT_EQ(archive.StartLoad("host:none.bin", memory), ARCHIVE_FILE_MISSING);
    EXPECT_EQ(m_fs.opens, opens);
    EXPECT_EQ(memory.GetResourceBlocks().size(), 0u);
}

// Records that carry nothing take no bytes; a later record of an id replaces an earlier
// one, whose block nothing takes and EndLoad frees; a block is taken once, a second
// claim gets nothing and is counted; blocks nobody refers to are freed.
TEST_F(ResourceArchive, DuplicatesUnreferencedBlocksAndSecondClaims) {
    {
        Set* set = NOX_NEW Set;
        set->m_pBlob = Blob::Make(2, "first");
        set->m_pOutside = Blob::Make(3, "second");
        WriteArchive(set, "host:d.bin");
        Release(set);
    }
    const u32 baseline = FreeHeap();
    // Id 1 twice (the later wins), empty records between, an unreferenced id 9.
    {
        std::string res = ResourceFile({{2, "early"}, {3, "taken"}, {0, ""}, {7, ""}, {2, "late!"}, {3, "nine"}});
        Host::StoreBE32(&res[32 + 4 * 12], ResourceKey(1, 2));
        Host::StoreBE32(&res[32 + 5 * 12], ResourceKey(9, 3));
        m_fs.Put("host:d.res", res);
        CWIIArchiveMemory memory;
        CWIIArchive archive;
        ASSERT_EQ(archive.StartLoad("host:d.bin", memory), ARCHIVE_OK);
        EXPECT_EQ(memory.GetResourceBlocks().size(), 4u);
        Set* root = nullptr;
        archive.GetDeserializedData(root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->m_pBlob->Bytes(), "late!");
        EXPECT_EQ(root->m_pOutside->Bytes(), "taken");
        archive.EndLoad();
        EXPECT_EQ(memory.GetResourceBlocks().size(), 2u);
        memory.ReleaseMemory();
    }
    EXPECT_EQ(FreeHeap(), baseline);
    // Both blobs refer to id 1: the first takes the block, the second gets none.
    {
        std::string image = m_fs.Get("host:d.bin");
        PatchKey(image, ResourceKey(2, 3), 6, 3, ResourceKey(1, 3));
        m_fs.Put("host:d2.bin", image);
        m_fs.Put("host:d2.ptr", m_fs.Get("host:d.ptr"));
        m_fs.Put("host:d2.res", ResourceFile({{2, "shared"}, {3, "lonely"}}));
        CWIIArchiveMemory memory;
        CWIIArchive archive;
        ASSERT_EQ(archive.StartLoad("host:d2.bin", memory), ARCHIVE_OK);
        Set* root = nullptr;
        archive.GetDeserializedData(root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->m_pBlob->Bytes(), "shared");
        EXPECT_EQ(root->m_pOutside->m_Ref.m_pData, nullptr);
        EXPECT_EQ(archive.GetResourceFailures(), 1u);
        archive.EndLoad();
        memory.ReleaseMemory();
    }
    EXPECT_EQ(FreeHeap(), baseline);
}

// A vertex buffer whose block cannot hold its vertices is read empty, and the archive
// counts it; so is an index buffer whose id names no block, and a texture whose block
// is no texture file.
TEST_F(ResourceArchive, BuffersRefuseBlocksThatDoNotHoldThem) {
    {
        Set* set = NOX_NEW Set;
        set->m_pVertices = MakeVertices(4, 0.0f);
        set->m_pIndices = MakeIndices(2, 0);
        set->m_pTexture = MakeTexture(8, 8, 1);
        WriteArchive(set, "host:v.bin");
        Release(set);
    }
    const u32 baseline = FreeHeap();
    m_fs.Put("host:v.res", ResourceFile({{4, std::string(63, 'v')}, {0, ""}, {1, "not a texture file"}}));
    {
        CWIIArchiveMemory memory;
        CWIIArchive archive;
        ASSERT_EQ(archive.StartLoad("host:v.bin", memory), ARCHIVE_OK);
        Set* root = nullptr;
        archive.GetDeserializedData(root);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->m_pVertices->GetNumElements(), 0u);
        EXPECT_EQ(root->m_pIndices->GetNumElements(), 0u);
        EXPECT_EQ(root->m_pTexture->GetFormat(), eTEXTUREFORMAT_INVALID);
        EXPECT_EQ(root->m_pTexture->GetNativeSurface(0, 0), nullptr);
        static_cast<CWIITexture2d*>(root->m_pTexture)->TextureGXInit();
        EXPECT_EQ(archive.GetResourceFailures(), 3u);
        float x = 5, y = 5, z = 5;
        root->m_pVertices->LockData(LOCKMODE_READONLY);
        root->m_pVertices->GetXYZ(0, x, y, z);
        root->m_pVertices->UnlockData();
        EXPECT_EQ(x, 5.0f);
        archive.EndLoad();
        memory.ReleaseMemory();
    }
    EXPECT_EQ(FreeHeap(), baseline);
}

TEST_F(ResourceArchive, NamesOfTheResourceFileAndItsDirectory) {
    EXPECT_STREQ(CWIIArchive::ResourceFileName("dvd:Data/Tracks/alps.bin").c_str(), "dvd:Data\\Tracks\\alps.res");
    EXPECT_STREQ(CWIIArchive::ResourceFileName("world.xyz").c_str(), "world.res");
    EXPECT_STREQ(CWIIArchive::ResourceFileName("host:a.b/c").c_str(), "host:a.b\\c.res");
    EXPECT_STREQ(CWIIArchive::ResourceDirectory("dvd:Data/Tracks/alps.bin").c_str(), "dvd:Data\\Tracks\\");
    GArchive* created = CWIIArchive::Create("x");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetClassId(), 0xBABE6638u);
    NOX_SAFE_DELETE(created);
    EXPECT_TRUE(TRegistry<GArchive>::GetInstance()->IsRegistered(CWIIArchive::kClassId));
}

// An archive sharing another's resources uses its resource-info map.
TEST_F(ResourceArchive, CopyResourcesToSharesTheResourceInfo) {
    {
        Set* set = NOX_NEW Set;
        set->m_pBlob = Blob::Make(2, "abc");
        WriteArchive(set, "host:s.bin");
        Release(set);
    }
    CWIIArchiveMemory memory;
    CWIIArchive archive, other;
    ASSERT_EQ(archive.StartLoad("host:s.bin", memory), ARCHIVE_OK);
    archive.CopyResourcesTo(&other);
    EXPECT_EQ(&other.GetResourceInfoMap(), &archive.GetResourceInfoMap());
    EXPECT_EQ(other.GetResourceInfoMap().size(), 2u);
    archive.EndLoad();
    memory.ReleaseMemory();
}

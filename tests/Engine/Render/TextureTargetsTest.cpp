// The display buffers and the depth stencil as texture objects: creation by class id,
// what they answer, and their records in an archive image.
#include <gtest/gtest.h>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/Hash64.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/TextureFormatInfo.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

// Made through the texture registry. An engine destroyed by an earlier test takes the
// registries with it: the classes are entered again first.
template <class T>
T* Make(u32 classId) {
    // Both classes are registered whichever id is asked for, and before the registry is fetched,
    // so a lookup does not depend on what an earlier test left behind.
    NOX::CWIIDisplayBuffer::Register();
    NOX::CWIIDepthStencil::Register();
    NOX::TRegistry<NOX::ITexture>* registry = NOX::TRegistry<NOX::ITexture>::GetInstance();
    if (!registry) return nullptr;
    NOX::TRegistry<NOX::ITexture>::CreateFunc create = registry->GetCreateFunc(classId);
    // The cast is unchecked: T must be the class that classId names, or a base of it. The new
    // object carries one reference, which the caller gives back with Release; an id without a
    // create function gives null.
    return create ? static_cast<T*>(create()) : nullptr;
}

// Checks the values a display buffer has straight from the registry, then what Initialize changes
// and what it leaves alone, and last how SetFlags combines old and new bits. The order matters,
// since each part starts from the state the one before it left.
TEST(TextureTargets, ADisplayBufferIsMadeByClassIdWithItsCreationValues) {
    NOX::CWIIDisplayBuffer* buffer = Make<NOX::CWIIDisplayBuffer>(0xBABE7313u);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_EQ(buffer->GetClassId(), 0xBABE7313u);
    EXPECT_EQ(buffer->GetFlags(), 4u);
    EXPECT_EQ(buffer->GetWidth(0), 0u);
    EXPECT_EQ(buffer->GetBufferType(), NOX::eDISPLAYBUFFER_FRONT);
    EXPECT_EQ(buffer->GetType(), NOX::eTEXTURETYPE_DISPLAYBUFFER);
    EXPECT_EQ(buffer->GetFormat(), NOX::eTEXTUREFORMAT_UNKNOWN);
    EXPECT_EQ(buffer->GetPaletteFormat(), NOX::ePALETTEFORMAT_NONE);
    EXPECT_EQ(buffer->GetMemPool(), NOX::eTEXTUREMEMPOOL_MANAGED);
    EXPECT_EQ(buffer->GetDepthBits(), 16);
    EXPECT_EQ(buffer->GetNumMipmapLevels(), 1u);
    EXPECT_EQ(buffer->GetNumSubTextures(), 1u);
    EXPECT_EQ(buffer->GetMultisampleType(), NOX::eMultisampleType_None);
    EXPECT_STREQ(buffer->DebugGetName().c_str(), "WIIDisplayBuffer");
    NOX::SLockedRect rect{0, nullptr};
    // A display buffer cannot be locked: both calls answer -1, even with a valid rectangle to
    // fill.
    EXPECT_EQ(buffer->LockSurface(&rect, NOX::eTEXTURELOCK_DEFAULT, 0, 0), -1);
    EXPECT_EQ(buffer->UnlockSurface(0, 0), -1);
    EXPECT_TRUE(buffer->GetAttribute(NOX::eTEXTUREATTRIBUTE_LOD_BIAS).IsEmpty());
    EXPECT_EQ(buffer->GetNativeTexture(), nullptr);
    EXPECT_EQ(buffer->GetNativeSurface(0, 0), nullptr);

    buffer->Initialize(NOX::eDISPLAYBUFFER_BACK, NOX::eTEXTUREFORMAT_A8R8G8B8, 640, 480, nullptr);
    // Level 3 is asked for although the buffer has one level: the level is not used to scale the
    // size, so the answer is 640 and not 640 / 8 = 80.
    EXPECT_EQ(buffer->GetWidth(3), 640u);
    EXPECT_EQ(buffer->GetHeight(3), 480u);
    EXPECT_EQ(buffer->GetBufferType(), NOX::eDISPLAYBUFFER_BACK);
    EXPECT_EQ(buffer->GetFormat(), NOX::eTEXTUREFORMAT_UNKNOWN) << "the format is not kept";

    // The second argument decides which old bits survive. With all bits set the 4 from creation
    // stays and 0x10 joins it, giving 0x14; with 0 nothing stays, so the flags end at 0.
    buffer->SetFlags(0x10, 0xFFFFFFFFu);
    EXPECT_EQ(buffer->GetFlags(), 0x14u);
    buffer->SetFlags(0, 0);
    EXPECT_EQ(buffer->GetFlags(), 0u);
    NOX::Release(buffer);
}

TEST(TextureTargets, EveryDisplayBufferSharesOneIdentifier) {
    NOX::CWIIDisplayBuffer* a = Make<NOX::CWIIDisplayBuffer>(NOX::CWIIDisplayBuffer::kClassId);
    NOX::CWIIDisplayBuffer* b = Make<NOX::CWIIDisplayBuffer>(NOX::CWIIDisplayBuffer::kClassId);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Addresses are compared, not hashes: the two buffers return the very same identifier object.
    EXPECT_EQ(&a->GetId(), &b->GetId());
    EXPECT_EQ(a->GetId().GetHash(), NOX::Hash64("WIIDisplayBuffer"));
    NOX::CWIIDepthStencil* depth = Make<NOX::CWIIDepthStencil>(NOX::CWIIDepthStencil::kClassId);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetId().GetHash(), NOX::Hash64("WIIDepthStencil"));
    NOX::Release(a);
    NOX::Release(b);
    NOX::Release(depth);
}

TEST(TextureTargets, ADepthStencilKnowsItsSizeAndFormat) {
    NOX::CWIIDepthStencil* depth = Make<NOX::CWIIDepthStencil>(0xBABEA5E1u);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetFlags(), 0x1000000u);
    EXPECT_EQ(depth->GetFormat(), NOX::eTEXTUREFORMAT_D16);
    EXPECT_EQ(depth->GetType(), NOX::eTEXTURETYPE_DEPTHSTENCIL);
    EXPECT_STREQ(depth->DebugGetName().c_str(), "WIIDepthStencil");
    // Initialize answers 1 on success and replaces the D16 format from creation. GetDepthBits then
    // follows the new format and gives 24.
    EXPECT_EQ(depth->Initialize(640, 528, 0, NOX::eTEXTUREFORMAT_GX_Z24, NOX::eMultisampleType_None, nullptr), 1);
    EXPECT_EQ(depth->GetWidth(2), 640u);
    EXPECT_EQ(depth->GetHeight(2), 528u);
    EXPECT_EQ(depth->GetDepthBits(), 24);
    // The buffer bits know only the formats 31 to 39.
    EXPECT_EQ(depth->GetDepthBufferBits(), 0u);
    EXPECT_EQ(depth->GetStencilBufferBits(), 0u);
    // The casts pick the overload that is meant, source texture or render device; a null in either
    // is refused with -1.
    EXPECT_EQ(depth->Initialize(static_cast<const NOX::ITexture*>(nullptr), NOX::eTEXTUREFORMAT_D16), -1);
    EXPECT_EQ(depth->Initialize(static_cast<NOX::CRenderDevice*>(nullptr)), -1);
    EXPECT_EQ(depth->LockSurface(nullptr, NOX::eTEXTURELOCK_DEFAULT, 0, 0), -1);
    NOX::Release(depth);
}

TEST(TextureTargets, DepthAndStencilBitsByFormat) {
    struct Case {
        int format;
        unsigned depth, stencil;
        int bits;
    };
    // Columns are format, depth bits, stencil bits and the whole size from GetDepthBits. The size
    // can exceed the sum: format 33 has 15 + 1 = 16, but format 36 has 24 + 4 = 28 within 32.
    // Formats 45 and 30 have a size but no buffer bits; -1, 51 and 1000 give 0 throughout.
    const Case cases[] = {{31, 16, 0, 16}, {32, 32, 0, 32}, {33, 15, 1, 16}, {34, 24, 8, 32}, {35, 24, 0, 32},
                          {36, 24, 4, 32}, {37, 32, 0, 32}, {38, 24, 8, 32}, {39, 16, 0, 16}, {45, 0, 0, 16},
                          {30, 0, 0, 64}, {-1, 0, 0, 0},  {51, 0, 0, 0},   {1000, 0, 0, 0}};
    NOX::CWIIDepthStencil* depth = Make<NOX::CWIIDepthStencil>(NOX::CWIIDepthStencil::kClassId);
    ASSERT_NE(depth, nullptr);
    for (const Case& c : cases) {
        // One object serves every row, so each call must replace the previous format. The row for
        // -1 follows format 30, and a format left over from there would show as 64 bits instead of
        // 0.
        depth->Initialize(8, 8, 0, static_cast<NOX::eTEXTUREFORMAT>(c.format), NOX::eMultisampleType_None, nullptr);
        EXPECT_EQ(depth->GetDepthBufferBits(), c.depth) << c.format;
        EXPECT_EQ(depth->GetStencilBufferBits(), c.stencil) << c.format;
        EXPECT_EQ(depth->GetDepthBits(), c.bits) << c.format;
    }
    NOX::Release(depth);
}

TEST(TextureTargets, TheFormatTableNamesEachFormatAtItsOwnIndex) {
    for (int i = 0; i < NOX::kTextureFormatCount; ++i) {
        // Entries are looked up by using the format number as the index, so an entry added or
        // moved out of place would give every format after it the wrong data.
        EXPECT_EQ(NOX::g_aTextureFormatInfo[i].iFormat, i);
        EXPECT_EQ(NOX::g_aTextureFormatInfo[i].iPalettised, i >= 18 && i <= 22 ? 1 : 0) << i;
    }
    // Numbers outside the table get null, not a neighbouring entry; this agrees with the 0 bits
    // expected for -1 and 51 in the test above.
    EXPECT_EQ(NOX::GetTextureFormatInfo(-1), nullptr);
    EXPECT_EQ(NOX::GetTextureFormatInfo(51), nullptr);
    EXPECT_EQ(NOX::GetTextureFormatBits(NOX::eTEXTUREFORMAT_P4), 4);
    EXPECT_EQ(NOX::g_aTextureFormatInfo[NOX::eTEXTUREFORMAT_GX_RGB5A3].iAlpha, 1);
    EXPECT_EQ(NOX::g_aTextureFormatInfo[NOX::eTEXTUREFORMAT_END].iAlpha, -1);
}

TEST(TextureTargets, AnUnknownClassIdMakesNothing) { EXPECT_EQ(Make<NOX::ITexture>(0x12345678u), nullptr); }

// Both classes stand in archive images: their records come back in place, the frame
// buffer a display buffer stood for does not; released, each goes once.
TEST(TextureTargets, RecordsComeBackFromAnArchiveImage) {
    // Declared outside both blocks because the files saved in the first are loaded in the second
    // and read again by the release check.
    TestSupport::MemoryFileSystem fs;
    {
        NOX::CWIIDepthStencil* depth = Make<NOX::CWIIDepthStencil>(NOX::CWIIDepthStencil::kClassId);
        ASSERT_NE(depth, nullptr);
        depth->Initialize(320, 240, 0, NOX::eTEXTUREFORMAT_D24S8, NOX::eMultisampleType_None, nullptr);
        depth->SetFlags(2, 0xFFFFFFFFu);
        NOX::CWIIDisplayBuffer* buffer = Make<NOX::CWIIDisplayBuffer>(NOX::CWIIDisplayBuffer::kClassId);
        ASSERT_NE(buffer, nullptr);
        buffer->Initialize(NOX::eDISPLAYBUFFER_BACK, NOX::eTEXTUREFORMAT_R5G6B5, 640, 480, nullptr);
        // Only a non-null address is needed here; the loaded buffer must have null in its place,
        // since a pointer from the writing side means nothing after a load.
        static int frame;
        buffer->SetNativeSurfacePointer(&frame);

        NOX::GArchive writer("writer");
        writer.StartWrite();
        // The order of the roots is part of the image: the loader below asks for the depth stencil
        // first and the display buffer second.
        writer.AddRoot(depth);
        writer.AddRoot(buffer);
        ASSERT_EQ(writer.EndWrite(), NOX::ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("dvd:Data\\targets.bin"), NOX::ARCHIVE_OK);
        NOX::Release(depth);
        NOX::Release(buffer);
    }
    // Starts after the writer and the original objects are gone, so the balance covers the load
    // alone.
    EngineTest::HeapWatch heaps;
    {
        NOX::GLoadArchiveMemory memory;
        NOX::GArchive archive("loader");
        ASSERT_EQ(archive.StartLoad("dvd:Data\\targets", memory), NOX::ARCHIVE_OK);
        NOX::CWIIDepthStencil* depth = nullptr;
        NOX::CWIIDisplayBuffer* buffer = nullptr;
        archive.GetDeserializedData(depth);
        archive.GetDeserializedData(buffer);
        ASSERT_NE(depth, nullptr) << archive.GetCorruptionReason();
        ASSERT_NE(buffer, nullptr) << archive.GetCorruptionReason();
        EXPECT_EQ(depth->GetClassId(), NOX::CWIIDepthStencil::kClassId);
        EXPECT_EQ(depth->GetWidth(0), 320u);
        EXPECT_EQ(depth->GetHeight(0), 240u);
        EXPECT_EQ(depth->GetFormat(), NOX::eTEXTUREFORMAT_D24S8);
        // The creation flag 0x1000000 and the 2 set before writing both come back.
        EXPECT_EQ(depth->GetFlags(), 0x1000002u);
        EXPECT_EQ(depth->GetStencilBufferBits(), 8u);
        EXPECT_EQ(buffer->GetClassId(), NOX::CWIIDisplayBuffer::kClassId);
        EXPECT_EQ(buffer->GetBufferType(), NOX::eDISPLAYBUFFER_BACK);
        EXPECT_EQ(buffer->GetWidth(0), 640u);
        EXPECT_EQ(buffer->GetNativeSurfacePointer(), nullptr);
        EXPECT_EQ(archive.EndLoad(), 1);
        // The objects outlive EndLoad, and their one reference belongs to the load memory. The
        // test therefore does not release them itself, and must not touch them after
        // ReleaseMemory.
        EXPECT_EQ(depth->GetRefCount(), 1);  // the load memory's
        memory.ReleaseMemory();
        // Runs after the release but while memory still exists, because it reads through
        // memory.begin().
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(fs.Get("dvd:Data\\targets.bin"), fs.Get("dvd:Data\\targets.ptr"),
                                                         memory.begin(), 2));
    }
    // Checked outside the block, once the archive and the load memory have been destroyed and have
    // returned what they held.
    EXPECT_TRUE(heaps.Balanced());
}

}  // namespace

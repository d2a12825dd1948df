/*
 * Makes named RGBA pages into engine textures, gathers them in a texture list and serialises that
 * list as an archive of three files. All pages are checked before any engine object is created,
 * and the archive is first written to a file system in memory. WriteTextureArchive adds the step
 * to disk, which is reached only when the build has succeeded.
 */
#include "tools/texwrite/TextureArchiveWriter.h"

#include <cstdio>
#include <set>
#include <utility>

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/World/CWorld.h"
#include "Engine/World/WorldClasses.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXTexEncode.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tools/worldbuild/TexturePicture.h"
#include "tools/worldbuild/WorldBuild.h"

namespace TexWrite {

namespace {

using namespace NOX;

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 leaves 64.
// Zero would pass that test too, so it is ruled out first.
bool PowerOfTwo(uint32_t side) { return side != 0 && (side & (side - 1)) == 0; }

bool CheckPages(const std::vector<Page>& pages, std::string& error) {
    if (pages.empty()) {
        error = "no pages";
        return false;
    }
    // Holds hashes rather than names, so two different names that hash alike are refused as well.
    std::set<uint64_t> ids;
    for (const Page& p : pages) {
        if (!PowerOfTwo(p.width) || !PowerOfTwo(p.height) || p.width > kMaxPageSide || p.height > kMaxPageSide) {
            error = "page \"" + p.name + "\" is " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                    ": sides are powers of two up to " + std::to_string(kMaxPageSide);
            return false;
        }
        // The sides are known to be within kMaxPageSide by now, so the product stays small: at
        // most 1024 x 1024 x 4 = 4194304 bytes.
        if (p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4) {
            error = "page \"" + p.name + "\" has " + std::to_string(p.rgba.size()) + " texel bytes for its size";
            return false;
        }
        // Pages are found by id: two of one id would hide the second.
        if (!ids.insert(Hash64(p.name.c_str())).second) {
            error = "page \"" + p.name + "\" is named twice (names are compared without case)";
            return false;
        }
    }
    return true;
}

// One page as an engine texture, its id the hash of its name; null when it cannot be made.
ITexture* MakeTexture(const Page& p) {
    CWIITexture2d* texture = static_cast<CWIITexture2d*>(CTextureManager::Create(CWIITexture2d::kClassId));
    if (!texture) return nullptr;
    if (texture->Initialize(p.width, p.height, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT,
                            0, 0, eMultisampleType_None) != 1) {
        Release(texture);
        return nullptr;
    }
    // The page's plain rows are encoded straight into the texture's own surface. The surface is
    // unlocked whether or not the encoding worked, and before a failed texture is released.
    u8* texels = static_cast<u8*>(texture->GetNativeSurface(0, 0));
    const bool encoded = texels && GXTexEncode::EncodeLevel(p.rgba.data(), p.width, p.height, GX_TF_RGBA8, texels);
    texture->UnlockSurface(0, 0);
    if (!encoded) {
        Release(texture);
        return nullptr;
    }
    texture->SetName(GString(p.name.c_str()));
    return texture;
}

}  // namespace

// Fills page only after the picture has been read, so a failed read leaves it as it was. Sizes are
// not judged here; BuildTextureArchive does that.
bool ReadPage(const std::string& path, const std::string& name, Page& page, std::string& error) {
    WorldBuild::TextureDesc picture;
    if (!WorldBuild::ReadPicture(path, picture, error)) return false;
    page.name = name;
    page.width = picture.width;
    page.height = picture.height;
    page.rgba = std::move(picture.rgba);
    return true;
}

bool BuildTextureArchive(const std::vector<Page>& pages, TextureArchiveFiles& files, std::string& error) {
    error.clear();
    if (!CheckPages(pages, error)) return false;
    // Registration comes before the first texture is made, since MakeTexture asks for one by class
    // id. The static registerer is constructed on the first call that gets this far and lasts
    // until the program ends.
    RegisterPlatformClasses();
    RegisterWorldClasses();
    static CWIIArchive::Registerer archiveClass;
    // Written through the engine's file API into memory, so that nothing reaches the disk
    // unless the whole archive was made.
    TestSupport::MemoryFileSystem memory;
    // Owned by this function until the delete below. From here on failures set made to false
    // instead of returning, so that every path reaches that delete.
    CWorldTextureList* manager = new CWorldTextureList();
    bool made = true;
    for (const Page& p : pages) {
        ITexture* texture = MakeTexture(p);
        if (!texture) {
            error = "page \"" + p.name + "\" cannot be made into a texture";
            made = false;
            break;
        }
        manager->Add(texture);
        Release(texture);  // the manager holds it
    }
    if (made) {
        // Scoped to this block so that the writer is gone before the manager it took as its root
        // is deleted.
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(manager);
        if (writer.EndWrite() != ARCHIVE_OK) {
            // Eight hex digits with leading zeros kept, so class 0x0D5EB885 is reported in full.
            char id[16];
            std::snprintf(id, sizeof id, "%08X", writer.GetWriteErrorClassId());
            error = std::string("the archive writer refused the pages: ") + writer.GetWriteError() + " (class 0x" + id + ")";
            made = false;
        } else if (writer.SaveFiles("host:pages.bin") != ARCHIVE_OK) {
            error = "the archive's files could not be written";
            made = false;
        }
    }
    delete manager;
    if (!made) return false;
    // Only the ".bin" path was given to SaveFiles; the other two files are found beside it under
    // the same base name. They must be fetched before memory goes out of scope.
    files.image = memory.Get("host:pages.bin");
    files.pointers = memory.Get("host:pages.ptr");
    files.resources = memory.Get("host:pages.res");
    return true;
}

bool WriteTextureArchive(const std::vector<Page>& pages, const std::string& output, std::string& error) {
    TextureArchiveFiles files;
    if (!BuildTextureArchive(pages, files, error)) {
        // Puts the output path before the build's reason, as in "out/Big_Title.bin: no pages".
        error = output + ": " + error;
        return false;
    }
    return WorldBuild::WriteArchiveFiles(output, files, error);
}

}  // namespace TexWrite

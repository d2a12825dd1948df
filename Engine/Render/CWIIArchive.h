// The archive every archive of the console is loaded with: the serialized image and
// its pointer file (GArchive), then the resource file beside them (".res",
// docs/formats/res.md), whose records go into blocks of external memory. The objects of
// the image (textures, vertex and index buffers) find their block through the resource
// reference they carry (Engine/Render/SWIIExtMemSer.h), which claims it: from then on the
// object owns the block. Blocks that no object claimed are freed by EndLoad.
//
// As a writer it lays out the image as GArchive does and collects the resources the
// walked objects hand it, then writes the three files.
#pragma once
#include <functional>
#include <map>

#include "Core/GArchive.h"
#include "Core/GSTLAllocator.h"
#include "Engine/Render/CResourceFileWriter.h"

namespace NOX {

class CWIIArchiveMemory;

class CWIIArchive : public GArchive {
public:
    static constexpr u32 kClassId = 0xBABE6638u;

    // Kind and size of one loaded block.
    struct SWIIResourceInfo {
        u32 kind;  // low four bits
        u32 size;  // bytes
    };
    typedef std::map<uintptr_t, SWIIResourceInfo, std::less<uintptr_t>,
                     GSTLAllocator<std::pair<const uintptr_t, SWIIResourceInfo>>>
        ResourceInfoMap;
    // Resource id -> block (0: no block).
    typedef std::map<u32, uintptr_t, std::less<u32>, GSTLAllocator<std::pair<const u32, uintptr_t>>> ResourceMap;

    // Constructing one registers the archive's create function under its class id.
    class Registerer {
    public:
        Registerer();
    };

    explicit CWIIArchive(const char* name = "");
    // Frees the blocks of the last load that no object claimed.
    ~CWIIArchive() override;

    // The create function of the archive registry; null when there is no memory.
    static GArchive* Create(const char* name);

    u32 GetClassId() const override;
    // GArchive's, and other uses this archive's resource-info map from then on.
    void CopyResourcesTo(GArchive* other) const override;
    // Loads the image and pointer file (GArchive), then the resource file beside them.
    // 1 when everything loaded. Otherwise the image's result, or for the resource
    // file: -5 it (or an outside file it names) cannot be opened, -4 its class id is not
    // this archive's, -2 its version or reserved half-word is wrong, -1 it is shorter
    // than its header, table or data say, a name does not fit, or a block cannot be
    // had. After a resource failure no block of the file is kept and the resource map
    // is empty.
    int StartLoad(const GString& name, GLoadArchiveMemory& memory) override;
    // GArchive's, then the blocks no object claimed are freed.
    int EndLoad() override;

    // --- Loading: the resource-reference read step.
    // The block of a resource id, taken over by the caller, with its size; null when the
    // id names no block or its block was claimed before (which is counted as a failure).
    void* ClaimResource(u32 id, u32* size);
    // A resource an object could not use (its data does not fit what the object says);
    // logged and counted.
    void ReportBadResource(u32 id, const char* reason);
    // Resource claims and uses that failed since StartLoad.
    u32 GetResourceFailures() const { return m_uiResourceFailures; }
    const ResourceMap& GetResourceMap() const { return m_Resources; }
    const ResourceInfoMap& GetResourceInfoMap() const { return *m_pResourceInfoInUse; }

    // --- Writing.
    // Starts a new image and an empty resource file.
    void StartWrite();
    // Makes the walk refer to an outside file instead of copying the bytes of the block
    // at data, for resources of kinds 1 to 3 (texture files): the record names the file,
    // which the caller writes into the archive's directory itself.
    void SetOutsideFile(const void* data, const char* name);
    // The resource-reference write step: records size bytes at data as a resource of
    // kind (or the outside file set for data); its key, or 0 when nothing was recorded.
    u32 AddWrittenResource(u32 kind, const void* data, u32 size);
    void GetResourceFile(CGrowableArray<unsigned char>& out) const;
    // Writes the image, pointer and resource files beside name.
    int SaveFiles(const GString& name) const;

    // The resource file's name for an archive name: drive and directory with every '/'
    // turned into '\', the base name, ".res".
    static GString ResourceFileName(const GString& name);
    // The directory outside files are looked up in, in the same form.
    static GString ResourceDirectory(const GString& name);

private:
    int LoadResourceFile(const GString& name);
    // Records one loaded block.
    bool Record(u32 id, u32 kind, void* block, u32 size);
    // Frees the blocks of the current load that nothing claimed (all of them when
    // everything goes), and forgets them.
    void FreeUnclaimedBlocks(bool everything);

    typedef std::map<uintptr_t, bool, std::less<uintptr_t>, GSTLAllocator<std::pair<const uintptr_t, bool>>>
        ClaimMap;  // every block of the current load -> claimed
    typedef std::map<uintptr_t, GString, std::less<uintptr_t>, GSTLAllocator<std::pair<const uintptr_t, GString>>>
        OutsideMap;

    ResourceInfoMap m_ResourceInfo;
    ResourceInfoMap* m_pResourceInfoInUse;
    ResourceMap m_Resources;
    ClaimMap m_Blocks;
    CWIIArchiveMemory* m_pWIIMemory;
    u32 m_uiResourceFailures;
    CResourceFileWriter m_Writer;
    OutsideMap m_OutsideFiles;
};

}  // namespace NOX

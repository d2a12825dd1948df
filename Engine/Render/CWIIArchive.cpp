/*
 * Loads and saves an archive's resource blocks beside the image that GArchive handles. StartLoad
 * lets GArchive read the image, then reads the resource file into separately allocated blocks and
 * notes each under its id and address. ClaimResource hands a block to an object and marks it
 * taken; EndLoad frees those not taken, so claims have to come between the two. The block address
 * links the resource, claim and info maps. For writing, StartWrite comes first, AddWrittenResource
 * collects records in m_Writer, and SaveFiles lays them out.
 */
#include "Engine/Render/CWIIArchive.h"

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/ResourceFileFormat.h"

namespace NOX {

namespace {

// The resource failures of StartLoad.
constexpr int kResultSize = -1;
constexpr int kResultVersion = -2;
constexpr int kResultClass = -4;
constexpr int kResultMissing = -5;

// One outside file waiting for the second pass: the record's id and kind, its name.
struct SOutsideFile {
    u32 id;
    // Already the kind it loads as: a record of kind 14 is kept here as 2.
    u32 kind;
    GString name;
};

void* AllocateBlock(u64 size) {
    // Leaves room to round the size up to the 32-byte alignment within 32 bits: the largest size
    // accepted is 0xFFFFFFE0, itself a multiple of 32.
    if (size > 0xFFFFFFFFull - 31) return nullptr;
    return CExtMemAllocatorBase::Malloc(static_cast<unsigned long>(size), 32, __FILE__, __LINE__, __func__);
}

void FreeBlock(void* block) { CExtMemAllocatorBase::Free(block, __FILE__, __LINE__, __func__); }

// Reads the outside file into a new block: its size, or -1 / -5 on failure.
int LoadOutsideFile(const GString& path, void** block, u32* size) {
    GFile* file = NOX::fopen(path.c_str(), "rb");
    if (!file) return kResultMissing;
    const u64 bytes = NOX::fsize(file);
    void* data = bytes <= 0xFFFFFFFFull ? AllocateBlock(bytes) : nullptr;
    int result = data ? 1 : kResultSize;
    // An empty file skips the read and still yields a block, with size 0.
    if (data && bytes && NOX::fread(data, 1, static_cast<unsigned long>(bytes), file) != bytes) {
        FreeBlock(data);
        data = nullptr;
        result = kResultSize;
    }
    NOX::fclose(file);
    *block = data;
    *size = static_cast<u32>(bytes);
    return result;
}

}  // namespace

CWIIArchive::Registerer::Registerer() {
    if (TRegistry<GArchive>* registry = TRegistry<GArchive>::GetInstance()) {
        registry->Register(CWIIArchive::kClassId, &CWIIArchive::Create);
    }
}

CWIIArchive::CWIIArchive(const char* name)
    : GArchive(name),
      m_pResourceInfoInUse(&m_ResourceInfo),
      m_pWIIMemory(nullptr),
      m_uiResourceFailures(0),
      m_Writer(kClassId) {
    m_ResourceInfo[0] = SWIIResourceInfo{0, 0};
}

CWIIArchive::~CWIIArchive() { FreeUnclaimedBlocks(false); }

GArchive* CWIIArchive::Create(const char* name) { return NOX_NEW CWIIArchive(name); }

u32 CWIIArchive::GetClassId() const { return kClassId; }

void CWIIArchive::CopyResourcesTo(GArchive* other) const {
    GArchive::CopyResourcesTo(other);
    // The pointer is shared, not the map's contents, so this archive must outlive the other's use
    // of it. Copying on from a copy passes along the same first map.
    if (CWIIArchive* wii = dynamic_cast<CWIIArchive*>(other)) wii->m_pResourceInfoInUse = m_pResourceInfoInUse;
}

GString CWIIArchive::ResourceDirectory(const GString& name) {
    GString drive, path, file;
    name.FindDrivePathFilename(drive, path, file);
    path.Replace('/', '\\');
    return drive + path;
}

GString CWIIArchive::ResourceFileName(const GString& name) {
    GString drive, path, file, base, extension;
    name.FindDrivePathFilename(drive, path, file);
    file.FindFilenameExtension(base, extension);
    return ResourceDirectory(name) + base + GString(RESFILE_EXTENSION);
}

int CWIIArchive::StartLoad(const GString& name, GLoadArchiveMemory& memory) {
    // Whatever an earlier load left unclaimed goes first.
    FreeUnclaimedBlocks(false);
    int result = GArchive::StartLoad(name, memory);
    if (result != ARCHIVE_OK) return result;
    // Null when the caller's memory object is of another type; the blocks are then tracked by this
    // archive alone.
    m_pWIIMemory = dynamic_cast<CWIIArchiveMemory*>(&memory);
    m_uiResourceFailures = 0;
    result = LoadResourceFile(name);
    if (result != ARCHIVE_OK) {
        // No object may keep a block from a load that failed, so claimed ones would go too.
        FreeUnclaimedBlocks(true);
        // The table was read: the map was emptied for it (earlier failures keep it).
        if (result == kResultSize) m_Resources.clear();
        CLog::OnConsole("CWIIArchive: the resources of %s cannot be loaded (%d)\n", name.c_str(), result);
    }
    return result;
}

// Enters a block in the maps and, if there is one, in the load memory's list. A null block only
// marks the id as having none. On false the block is already in m_Blocks, so the caller must not
// free it: StartLoad's cleanup does.
bool CWIIArchive::Record(u32 id, u32 kind, void* block, u32 size) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    m_Resources[id] = address;
    if (!block) return true;
    m_Blocks[address] = false;
    (*m_pResourceInfoInUse)[address] = SWIIResourceInfo{kind, size};
    if (m_pWIIMemory) {
        CWIIArchiveMemory::ResourceBlockArray& list = m_pWIIMemory->GetResourceBlocks();
        unsigned long before = list.size();
        list.push_back(block);
        // A failed push_back shows only as an unchanged size.
        if (list.size() == before) return false;
    }
    return true;
}

int CWIIArchive::LoadResourceFile(const GString& name) {
    GFile* file = NOX::fopen(ResourceFileName(name).c_str(), "rb");
    if (!file) return kResultMissing;
    unsigned char raw[kResourceFileHeaderSize];
    SResourceFileHeader header;
    if (NOX::fread(raw, 1, kResourceFileHeaderSize, file) != kResourceFileHeaderSize) {
        NOX::fclose(file);
        return kResultSize;
    }
    header.Read(raw);
    if (header.classId != GetClassId()) {
        NOX::fclose(file);
        return kResultClass;
    }
    if (header.version != kResourceFileVersion || header.reserved != 0) {
        NOX::fclose(file);
        return kResultVersion;
    }
    m_Resources.clear();
    // Everything the file announces must lie inside it: the table first, before any
    // memory is taken for it.
    const u64 fileSize = NOX::fsize(file);
    // Computed in 64 bits so that a huge record count cannot wrap and pass the check below. From
    // here on it is also the read position, and it stays at or below fileSize, so fileSize -
    // position cannot underflow.
    u64 position = kResourceFileHeaderSize + static_cast<u64>(header.count) * kResourceRecordSize;
    CGrowableArray<unsigned char> table;
    if (position > fileSize) {
        NOX::fclose(file);
        return kResultSize;
    }
    table.resize(static_cast<unsigned long>(header.count) * kResourceRecordSize);
    // The read counts whole records, so a table cut off in the middle of one fails as well.
    if (table.size() != static_cast<u64>(header.count) * kResourceRecordSize ||
        (header.count && NOX::fread(table.begin(), kResourceRecordSize, header.count, file) != header.count)) {
        NOX::fclose(file);
        return kResultSize;
    }

    CGrowableArray<SOutsideFile> outside;
    const GString directory = ResourceDirectory(name);
    int result = ARCHIVE_OK;
    for (u32 i = 0; i < header.count && result == ARCHIVE_OK; ++i) {
        SWIIResourceOffset record;
        // Data and names are read one after another without seeking; a record's offset serves only
        // to work out name lengths. The records must therefore stand in the order of their data.
        record.Read(table.begin() + static_cast<unsigned long>(i) * kResourceRecordSize);
        const u32 id = ResourceKeyId(record.key);
        const u32 kind = ResourceKeyKind(record.key);
        if (kind >= RESOURCE_KIND_TEXTURE && kind <= RESOURCE_KIND_LAST_DATA) {
            // The data follow in table order; a record larger than what is left is cut.
            void* block = record.size <= fileSize - position ? AllocateBlock(record.size) : nullptr;
            if (!block || (record.size && NOX::fread(block, 1, record.size, file) != record.size)) {
                // Not yet recorded, so the cleanup in StartLoad would not find this block.
                FreeBlock(block);
                result = kResultSize;
                break;
            }
            position += record.size;
            if (!Record(id, kind, block, record.size)) {
                result = kResultSize;
            }
        } else if (kind >= RESOURCE_KIND_FIRST_OUTSIDE) {
            // The name's length is the distance to the next record's data (this record's
            // size for the last one): it must hold a name and its zero, within the limit.
            u64 length = record.size;
            if (i + 1 < header.count) {
                SWIIResourceOffset next;
                next.Read(table.begin() + static_cast<unsigned long>(i + 1) * kResourceRecordSize);
                // Offsets 100 and 112 give a length of 12, room for 11 characters and the zero.
                // Offsets that run backwards give 0, which is refused below.
                length = next.offset >= record.offset ? next.offset - record.offset : 0;
            }
            char text[kResourceNameMax];
            // The upper limit also keeps the read inside text.
            if (length < 2 || length > kResourceNameMax || length > fileSize - position ||
                NOX::fread(text, 1, static_cast<unsigned long>(length), file) != length) {
                result = kResultSize;
                break;
            }
            position += length;
            u32 end = 0;
            while (end < length && text[end]) ++end;
            if (end == 0 || end == length) {
                result = kResultSize;  // empty, or no terminating zero inside the record
                break;
            }
            // Only queued here: the file is opened in the second pass, after the resource file is
            // closed.
            SOutsideFile entry = {id, kind - RESOURCE_KIND_OUTSIDE_SHIFT, directory + GString(text)};
            unsigned long before = outside.size();
            outside.push_back(entry);
            if (outside.size() == before) result = kResultSize;
        } else {
            // The remaining kinds carry no data; the id is known but has no block, and nothing is
            // read for it.
            m_Resources[id] = 0;
        }
    }
    NOX::fclose(file);

    // The outside files, each paired with its own record. One that cannot be had leaves
    // its id without a block: a world with one missing texture still loads.
    for (unsigned long i = 0; i < outside.size() && result == ARCHIVE_OK; ++i) {
        void* block = nullptr;
        u32 size = 0;
        if (LoadOutsideFile(outside[i].name, &block, &size) != ARCHIVE_OK) {
            CLog::OnConsole("CWIIArchive: outside file %s cannot be loaded\n", outside[i].name.c_str());
            block = nullptr;
            size = 0;
        }
        // Its real length is recorded, so that the object taking it stays inside it.
        if (!Record(outside[i].id, outside[i].kind, block, size)) result = kResultSize;
    }
    if (result != ARCHIVE_OK) return result;
    // Id 0 stands for no resource. If a record used it, its block can no longer be claimed and
    // EndLoad frees it.
    m_Resources[0] = 0;
    return ARCHIVE_OK;
}

// Takes a block out of the archive's care. An unknown id or one without a block gives null
// silently, while a second claim is reported. size is written only on success, so the caller
// should set it beforehand.
void* CWIIArchive::ClaimResource(u32 id, u32* size) {
    ResourceMap::const_iterator it = m_Resources.find(id);
    if (id == 0 || it == m_Resources.end() || it->second == 0) return nullptr;
    ClaimMap::iterator block = m_Blocks.find(it->second);
    if (block == m_Blocks.end() || block->second) {
        // Two objects would both free it.
        ReportBadResource(id, "its block was taken by another object");
        return nullptr;
    }
    // From here EndLoad passes over the block, and the caller has to free it.
    block->second = true;
    ResourceInfoMap::const_iterator info = m_pResourceInfoInUse->find(it->second);
    if (size && info != m_pResourceInfoInUse->end()) *size = info->second.size;
    return reinterpret_cast<void*>(it->second);
}

void CWIIArchive::ReportBadResource(u32 id, const char* reason) {
    ++m_uiResourceFailures;
    CLog::OnConsole("CWIIArchive: resource %u of %s: %s\n", id, GetName().c_str(), reason);
}

int CWIIArchive::EndLoad() {
    // The base class finishes while the blocks are still held, so claims made during this call
    // still count.
    int result = GArchive::EndLoad();
    FreeUnclaimedBlocks(false);
    return result;
}

// Ends the archive's tracking of the current load. Claimed blocks are left to their owners unless
// everything goes, but they are forgotten too: claiming such an id after EndLoad is reported as a
// failure.
void CWIIArchive::FreeUnclaimedBlocks(bool everything) {
    for (ClaimMap::iterator it = m_Blocks.begin(); it != m_Blocks.end(); ++it) {
        if (it->second && !everything) continue;
        void* block = reinterpret_cast<void*>(it->first);
        // The load memory must drop its entry before the block is freed, or its list would hold a
        // dangling address.
        if (m_pWIIMemory) m_pWIIMemory->ForgetResourceBlock(block);
        m_pResourceInfoInUse->erase(it->first);
        // Every id that names this block is set to 0, so that a later claim gets null and not
        // freed memory.
        for (ResourceMap::iterator r = m_Resources.begin(); r != m_Resources.end(); ++r) {
            if (r->second == it->first) r->second = 0;
        }
        FreeBlock(block);
    }
    m_Blocks.clear();
    // The memory object belongs to StartLoad's caller and is not kept beyond the load.
    m_pWIIMemory = nullptr;
}

// --- Writing.

void CWIIArchive::StartWrite() {
    GArchive::StartWrite();
    // Only the records are dropped; names given to SetOutsideFile stay in force for the next
    // image.
    m_Writer.Clear();
}

// Names are looked up by address, so data must be the same pointer that AddWrittenResource gets
// later. A null name removes the entry.
void CWIIArchive::SetOutsideFile(const void* data, const char* name) {
    if (!data) return;
    if (!name) {
        m_OutsideFiles.erase(reinterpret_cast<uintptr_t>(data));
        return;
    }
    m_OutsideFiles[reinterpret_cast<uintptr_t>(data)] = GString(name);
}

u32 CWIIArchive::AddWrittenResource(u32 kind, const void* data, u32 size) {
    if (!data) return 0;
    OutsideMap::const_iterator outside = m_OutsideFiles.find(reinterpret_cast<uintptr_t>(data));
    if (outside != m_OutsideFiles.end() && kind >= 1 && kind <= 3) {
        // Kind 2 becomes 14 and the name is stored in place of the bytes; size plays no part. Data
        // of other kinds are copied even if a name is set.
        return m_Writer.AddOutsideFile(kind + RESOURCE_KIND_OUTSIDE_SHIFT, outside->second.c_str());
    }
    return m_Writer.AddData(kind, data, size);
}

void CWIIArchive::GetResourceFile(CGrowableArray<unsigned char>& out) const { m_Writer.GetFile(out); }

int CWIIArchive::SaveFiles(const GString& name) const {
    int result = GArchive::SaveFiles(name);
    if (result != ARCHIVE_OK) return result;
    CGrowableArray<unsigned char> bytes;
    GetResourceFile(bytes);
    // A valid file has at least its header, so empty means that GetFile failed. GArchive's files
    // have already been written by then.
    if (bytes.empty()) return ARCHIVE_GRAPH_NOT_WRITABLE;
    GFile* file = NOX::fopen(ResourceFileName(name).c_str(), "wb");
    if (!file) return ARCHIVE_FILE_MISSING;
    u32 written = NOX::fwrite(bytes.begin(), 1, bytes.size(), file);
    int closed = NOX::fclose(file);
    // Closing must succeed too, since buffered bytes may reach the file only then.
    return written == bytes.size() && closed == 0 ? ARCHIVE_OK : ARCHIVE_FILE_MISSING;
}

}  // namespace NOX

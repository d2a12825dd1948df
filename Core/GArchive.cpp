/*
 * Saves a graph of live objects as one relocatable memory image with a file of tables, and loads
 * such an image back in place. Loading borrows the caller's memory, reads the image into it,
 * checks the tables, then turns offsets into addresses and class ids into virtual-table pointers;
 * EndLoad hands the storage back. Writing goes from StartWrite through EndWrite to SaveFiles: the
 * walk places live blocks in the image and notes where pointers and class words lie. Walk frames,
 * walked values and write tables sit in a resource set that several archives can share.
 */
#include "Core/GArchive.h"

#include <atomic>
#include <cstring>

#include "Core/CMemLocker.h"
#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Core/Object.h"

namespace NOX {

namespace {

// The archive registry knows the plain archive from the start.
struct SCoreArchiveRegistration {
    SCoreArchiveRegistration() {
        // Runs while statics are initialised, so the registry is fetched through GetInstance; if
        // that gives null, the class stays unregistered.
        if (TRegistry<GArchive>* registry = TRegistry<GArchive>::GetInstance()) {
            registry->Register(GArchive::kClassId, &GArchive::Create);
        }
    }
};
SCoreArchiveRegistration s_CoreArchiveRegistration;

// Going through memcpy lets raw image bytes be read as a u64 without breaking alignment or
// aliasing rules.
u64 LoadWord(const unsigned char* p) {
    u64 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void StoreWord(unsigned char* p, u64 v) { std::memcpy(p, &v, sizeof v); }

// Reads count 32-bit entries (count pairs when pairs) into table; false on a short read.
bool ReadTable(GFile* file, u32 count, CGrowableArray<u32>& table) {
    table.resize(count);
    // resize reports no error itself; a size other than count is how a failed allocation shows.
    // For pairs the caller passes twice the number of pairs.
    if (table.size() != count) return false;
    if (count == 0) return true;
    if (NOX::fread(table.begin(), 4, count, file) != count) return false;
    for (u32 i = 0; i < count; ++i) table[i] = Host::LoadLE32(&table[i]);
    return true;
}

// One bit per pointer word of the image: which words a table already names.
class CWordMarks {
public:
    // Rounds up to whole bytes. With 8-byte words, an image of 100 bytes has 12 whole words and
    // needs (12 + 7) / 8 = 2 bytes of marks.
    explicit CWordMarks(u32 imageSize) { m_Bits.resize((imageSize / kArchivePointerWord + 7) / 8, 0); }
    // The constructor cannot report a failed allocation, so this must be asked before Mark, which
    // does no range check.
    bool Ready(u32 imageSize) const { return m_Bits.size() == (imageSize / kArchivePointerWord + 7) / 8; }
    // False when the word was named before.
    bool Mark(u32 offset) {
        // With 8-byte words, offset 80 is word 10, kept in byte 1 as bit 2.
        u32 word = offset / kArchivePointerWord;
        unsigned char bit = static_cast<unsigned char>(1u << (word % 8));
        if (m_Bits[word / 8] & bit) return false;
        m_Bits[word / 8] |= bit;
        return true;
    }

private:
    CGrowableArray<unsigned char> m_Bits;
};

// Does the table entry name one whole, aligned pointer word of the image?
bool IsWordOffset(u32 offset, u32 imageSize) {
    // The sum is made in 64 bits, so an offset close to 4 GiB cannot wrap round and pass.
    return offset % kArchivePointerWord == 0 && static_cast<u64>(offset) + kArchivePointerWord <= imageSize;
}

}  // namespace

namespace archive_detail {
// The counter is raised before it is returned, so the first id is 1. Being atomic, it gives
// different ids to threads that ask at the same time.
u32 NewWalkedTypeId() {
    static std::atomic<u32> s_uiLastId(0);
    return ++s_uiLastId;
}
}  // namespace archive_detail

GArchive::GArchive(const char* name)
    : m_pSharedResources(&m_OwnResources),
      m_pLoadMemory(nullptr),
      m_uiSettings(1),
      m_bWriting(false),
      m_bCorrupt(false),
      m_pCorruptionReason(nullptr),
      m_pWriteError(nullptr),
      m_uiWriteErrorClassId(0) {
    m_Name = name;
    ForgetClassCache();
}

GArchive::~GArchive() {}

GArchive* GArchive::Create(const char* name) { return NOX_NEW GArchive(name); }

u32 GArchive::GetClassId() const { return kClassId; }

int GArchive::Load(const GString&) { return -1; }

// Shares the resource set by pointer and copies only the settings. The archive that owns the set
// must therefore outlive its use by the other one, and what one clears is gone for both.
void GArchive::CopyResourcesTo(GArchive* other) const {
    if (!other) return;
    other->m_pSharedResources = m_pSharedResources;
    other->m_uiWriteSetting0 = m_uiWriteSetting0;
    other->m_uiWriteSetting1 = m_uiWriteSetting1;
    other->m_uiSettings = m_uiSettings;
}

void GArchive::AddMoreManagedPointers(unsigned long count) {
    if (!m_pLoadMemory || count == 0) return;
    GLoadArchiveMemory::ManagedPointerArray& blocks = m_pLoadMemory->GetManagedPointers();
    GLoadArchiveMemory::ManagedSizeArray& sizes = m_pLoadMemory->GetManagedSizes();
    blocks.reserve(blocks.size() + count);
    sizes.reserve(sizes.size() + count);
}

// The two arrays run in parallel: entry i of the sizes belongs to entry i of the blocks, so they
// must grow together.
void GArchive::AddManagedPointer(void* block, unsigned long size) {
    if (!m_pLoadMemory) return;
    m_pLoadMemory->GetManagedSizes().push_back(static_cast<u32>(size));
    m_pLoadMemory->GetManagedPointers().push_back(block);
}

int GArchive::StartLoad(const GString& name, GLoadArchiveMemory& memory) {
    // A memory still holding a loaded image cannot take another one: its objects live.
    if (memory.begin() && IsMemoryLocked(memory.begin())) return ARCHIVE_CANNOT_HOLD_IMAGE;
    // The swap below would otherwise move an image still locked from an earlier load into the
    // caller's memory.
    if (m_Memory.begin() && IsMemoryLocked(m_Memory.begin())) return ARCHIVE_CANNOT_HOLD_IMAGE;
    m_bReading = true;
    m_bWriting = false;
    m_bCorrupt = false;
    m_pCorruptionReason = nullptr;
    m_uiReadPosition = 0;
    m_pLoadMemory = &memory;
    ForgetClassCache();
    // The image is read into the caller's own storage, held by the archive for the time of the
    // load. EndLoad swaps it back.
    m_Memory.swap(memory);
    m_Memory.clear();
    int result = GArchiveBase::Load(name);
    // Room to note the objects the walk meets, before anything is patched or locked.
    if (result == ARCHIVE_OK && !m_Claims.Reset(static_cast<u32>(m_Memory.size()))) {
        result = ARCHIVE_CANNOT_HOLD_IMAGE;
    }
    if (result == ARCHIVE_OK) result = ApplyPointerFile(name);
    if (result == ARCHIVE_OK) {
        // Whatever was walked before at these addresses belonged to an image that is gone.
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_Memory.begin());
        m_pSharedResources->walked.ForgetRange(base, static_cast<u64>(base) + m_Memory.size());
    }
    if (result != ARCHIVE_OK) {
        // The storage goes back at once and the load memory is forgotten, so an EndLoad after a
        // failed load changes nothing.
        m_Memory.swap(memory);
        m_pLoadMemory = nullptr;
    }
    return result;
}

// Reads three tables, namely offsets of pointer words, offsets of class words, and offset and size
// pairs of managed blocks, then checks them and patches the image. An error return leaves the
// image bytes as they were read.
int GArchive::ApplyPointerFile(const GString& name) {
    GString fileName = FileName(name, POINTERSFILE_EXTENSION);
    GFile* file = NOX::fopen(fileName.c_str(), "rb");
    if (!file) return ARCHIVE_FILE_MISSING;
    unsigned char raw[kArchiveHeaderSize];
    SPointerFileHeader header;
    int result = ARCHIVE_OK;
    CGrowableArray<u32> pointers, vclasses, lockables;
    const u32 size = static_cast<u32>(m_Memory.size());
    // No word may be named twice, so neither word table can have more entries than this.
    const u32 words = size / kArchivePointerWord;
    if (NOX::fread(raw, 1, kArchiveHeaderSize, file) != kArchiveHeaderSize) {
        result = ARCHIVE_BAD_POINTER_FILE;
    } else {
        // The tests below depend on their order: the counts are bounded first, then the file size
        // is compared with what they imply, and only then is memory taken for the tables. The
        // limit 0x7FFFFFFF keeps twice the lockable count within a u32, at most 0xFFFFFFFE.
        header.Read(raw);
        if (header.classId != GetClassId()) {
            result = ARCHIVE_WRONG_CLASS;
        } else if (header.version != kArchivePointerFileVersion || header.versionHigh != 0) {
            result = ARCHIVE_BAD_POINTER_FILE;
        } else if (header.pointerCount > words || header.vclassCount > words || header.lockableCount > 0x7FFFFFFFu ||
                   NOX::fsize(file) < header.FileSize() ||
                   !ReadTable(file, header.pointerCount, pointers) || !ReadTable(file, header.vclassCount, vclasses) ||
                   !ReadTable(file, 2 * header.lockableCount, lockables)) {
            // More entries than the image has words, or tables shorter than their counts.
            result = ARCHIVE_BAD_POINTER_FILE;
        }
    }
    NOX::fclose(file);
    if (result != ARCHIVE_OK) return result;

    // Every entry is checked before the image is touched.
    unsigned char* base = m_Memory.begin();
    // One set of marks serves both word tables, so a word listed as a pointer and again as a class
    // word is refused too.
    CWordMarks marks(size);
    if (!marks.Ready(size)) return ARCHIVE_CANNOT_HOLD_IMAGE;
    for (u32 i = 0; i < header.pointerCount; ++i) {
        u32 offset = pointers[i];
        // A pointer word names a place inside the image, and is patched once.
        if (!IsWordOffset(offset, size) || LoadWord(base + offset) >= size || !marks.Mark(offset)) {
            return ARCHIVE_BAD_POINTER_FILE;
        }
    }
    CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance();
    for (u32 i = 0; i < header.vclassCount; ++i) {
        u32 offset = vclasses[i];
        if (!IsWordOffset(offset, size) || !marks.Mark(offset)) return ARCHIVE_BAD_POINTER_FILE;
        u64 classId = LoadWord(base + offset);
        // A zero word names no class; the patch loop skips it as well, so it stays zero.
        if (classId == 0) continue;
        // The word has 64 bits and a class id 32, so the range is tested before the cast.
        // Otherwise 0x100000005 would pass as class 5.
        const SSerializedClass* entry =
            classId <= 0xFFFFFFFFull && registry ? ClassOfId(static_cast<u32>(classId)) : nullptr;
        // An object whose class nobody registered could not be used: the load fails.
        if (!entry) return ARCHIVE_WRONG_CLASS;
        // The class word starts its object, so the whole object must fit. At offset 96 with a size
        // of 40, it would end at 136 and be refused in an image of 128 bytes.
        if (offset % entry->align != 0 || static_cast<u64>(offset) + entry->size > size) return ARCHIVE_BAD_POINTER_FILE;
    }
    for (u32 i = 0; i < header.lockableCount; ++i) {
        // In 32 bits, offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass; the 64-bit sum
        // prevents that.
        if (static_cast<u64>(lockables[2 * i]) + lockables[2 * i + 1] > size) return ARCHIVE_BAD_POINTER_FILE;
    }

    // Pointers first, then class words, then the managed blocks; the lock last.
    for (u32 i = 0; i < header.pointerCount; ++i) {
        unsigned char* word = base + pointers[i];
        // An offset of 0x40 in an image at 0x10000 becomes 0x10040. A listed offset of 0 becomes
        // the base address, not null, so null pointers must not be listed.
        StoreWord(word, LoadWord(word) + reinterpret_cast<uintptr_t>(base));
    }
    for (u32 i = 0; i < header.vclassCount; ++i) {
        unsigned char* word = base + vclasses[i];
        u64 classId = LoadWord(word);
        if (classId == 0) continue;
        // The check loop has already resolved this id, and the shared marks ensure that the
        // pointer loop did not change the word, so the lookup is not tested again.
        StoreWord(word, reinterpret_cast<uintptr_t>(ClassOfId(static_cast<u32>(classId))->vtable));
    }
    // Most walked values are reached through a pointer or are engine objects: room for
    // about that many records of walked values, in one allocation.
    m_pSharedResources->walked.Reserve(static_cast<unsigned long>(header.pointerCount) + header.vclassCount);
    AddMoreManagedPointers(header.lockableCount);
    for (u32 i = 0; i < header.lockableCount; ++i) AddManagedPointer(base + lockables[2 * i], lockables[2 * i + 1]);
    // An empty image has nothing to lock; an empty range would also never be unlocked.
    if (size != 0) MemoryLockArchive(m_pLoadMemory, base, size);
    return ARCHIVE_OK;
}

// Clears what the caller's memory received in StartLoad's swap before giving the image back, so
// that content does not return to the archive. A second call finds no load memory and does
// nothing.
int GArchive::EndLoad() {
    if (!m_pLoadMemory) return 1;
    m_pLoadMemory->clear();
    m_Memory.swap(*m_pLoadMemory);
    m_pLoadMemory = nullptr;
    return 1;
}

// --- The walk.

u64 GArchive::WrittenPositionOf(const void* x) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(x);
    const WrittenMap& written = m_pSharedResources->written;
    // Blocks do not overlap, so only the last one starting at or before the address can hold it.
    // For a block at address 1000 with size 64 and image offset 160, address 1024 gives 160 + 24 =
    // 184.
    WrittenMap::const_iterator it = written.upper_bound(address);
    if (it != written.begin()) {
        --it;
        if (address - it->first < it->second.size) return it->second.offset + (address - it->first);
    }
    WriteFailed("a walked field lies outside every written block");
    return m_uiReadPosition;
}

void GArchive::RecordWalked(const void* x, u32 type, u32 size) {
    if (m_pSharedResources->walked.Record(reinterpret_cast<uintptr_t>(x), type, size)) return;
    // Not recorded, the value would be walked again when met again.
    if (m_bWriting) {
        WriteFailed("out of memory");
    } else {
        MarkCorrupt("out of memory");
    }
}

// When this returns false, no frame was added and the error is already noted, as a write error or
// as corruption depending on the mode.
bool GArchive::PushFrame(const void* x, u32 type, u32 size) {
    CGrowableArray<SSerializedPointers, 8>& frames = m_pSharedResources->frames;
    if (frames.size() >= kMaxWalkDepth) {
        if (m_bWriting) {
            WriteFailed("the graph nests deeper than the walk allows");
        } else {
            MarkCorrupt("the image nests deeper than the walk allows");
        }
        return false;
    }
    const unsigned long depth = frames.size();
    // Growth by doubling, 16 to 32 to 64, keeps deep walks from reallocating at each level.
    if (depth == frames.capacity()) frames.reserve(depth < 8 ? 16 : 2 * depth);
    frames.resize(depth + 1);
    if (frames.size() == depth) {
        if (m_bWriting) {
            WriteFailed("out of memory");
        } else {
            MarkCorrupt("out of memory");
        }
        return false;
    }
    // Taken only after the resize, which may move the records; for the same reason a reference to
    // a frame must not be kept across another push.
    SSerializedPointers& record = frames.begin()[depth];
    record.address = reinterpret_cast<uintptr_t>(x);
    record.size = size;
    record.position = m_uiReadPosition;
    record.one = 1;
    record.zero = 0;
    record.type = type;
    return true;
}

// Asks the registry and remembers a hit in the cache. A miss is not stored, so a class registered
// later can still be found.
const SSerializedClass* GArchive::LookUpVTable(const void* vtable) {
    CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance();
    const SSerializedClass* entry = registry ? registry->FindByVTable(vtable) : nullptr;
    if (entry) {
        // Virtual tables are pointer-aligned, so the low three address bits carry no information
        // and are shifted out before choosing a slot. A clash simply replaces the older entry.
        SClassCacheEntry& slot = m_VTableCache[(reinterpret_cast<uintptr_t>(vtable) >> 3) % kClassCacheSize];
        slot.key = reinterpret_cast<uintptr_t>(vtable);
        slot.entry = entry;
    }
    return entry;
}

const SSerializedClass* GArchive::LookUpClassId(u32 classId) {
    CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance();
    const SSerializedClass* entry = registry ? registry->FindById(classId) : nullptr;
    if (entry) {
        SClassCacheEntry& slot = m_IdCache[classId % kClassCacheSize];
        slot.key = classId;
        slot.entry = entry;
    }
    return entry;
}

// Runs at construction and at the start of each load or write, so no cached answer carries over
// from one to the next.
void GArchive::ForgetClassCache() {
    for (unsigned long i = 0; i < kClassCacheSize; ++i) {
        m_VTableCache[i] = SClassCacheEntry{0, nullptr};
        m_IdCache[i] = SClassCacheEntry{0, nullptr};
        m_CastCache[i] = SCastCacheEntry{nullptr, 0, false};
    }
}

// Keeps the first reason, since later ones may only follow from it. The pointer is stored, not the
// text, so reasons must be strings that stay alive, such as literals.
void GArchive::MarkCorrupt(const char* reason) {
    if (!m_bCorrupt) m_pCorruptionReason = reason;
    m_bCorrupt = true;
    // Fix-ups of loaded members run only while reading: none may run on what follows.
    m_bReading = false;
}

// Each check makes the next one possible. One word must lie in the image before it is read as a
// virtual-table pointer, the class must be known before its size and alignment can be tested, and
// the range must be claimed before toObject gets the address. The entry can be set even when null
// is returned, so callers must go by the returned pointer.
Object* GArchive::CheckedObject(void* p, const SSerializedClass*& entry) {
    entry = nullptr;
    if (!InImage(p, kArchivePointerWord, kArchivePointerWord)) return nullptr;
    const void* vtable;
    std::memcpy(&vtable, p, sizeof vtable);
    entry = ClassOfVTable(vtable);
    if (!entry || !entry->toObject || !InImage(p, entry->size, entry->align)) return nullptr;
    const u32 offset = static_cast<u32>(static_cast<unsigned char*>(p) - GetData());
    if (!m_Claims.Claim(offset, entry->size)) return nullptr;
    return entry->toObject(p);
}

bool GArchive::CheckExactClass(void* p, const std::type_info& type) {
    const void* vtable;
    std::memcpy(&vtable, p, sizeof vtable);
    const SSerializedClass* entry = ClassOfVTable(vtable);
    // The types must be equal, so an object of a class derived from the expected one does not
    // pass.
    bool exact = entry && *entry->type == type;
    if (m_bWriting) {
        if (!exact) {
            WriteFailed("a value with a virtual table whose class is not registered");
            return false;
        }
        // When writing, the check also has an effect: it puts the class id over the virtual-table
        // word and lists its position.
        AddVirtualClass(static_cast<u32>(PositionOf(p)), entry->classId);
        return true;
    }
    if (!exact) MarkCorrupt("a value whose virtual table is not of its registered class");
    return exact;
}

// --- Writing.

void GArchive::StartWrite() {
    // A loaded image still in the archive belongs to its load memory: leave it there.
    if (m_Memory.begin() && IsMemoryLocked(m_Memory.begin())) {
        GArchiveMemory loaded;
        m_Memory.swap(loaded);
    }
    m_Memory.clear();
    // This set may be shared through CopyResourcesTo, in which case the records are emptied for
    // the other archives too.
    SSharedWriteResources& resources = *m_pSharedResources;
    resources.frames.clear();
    resources.walked.clear();
    resources.written.clear();
    resources.pointerEntries.clear();
    resources.vclassEntries.clear();
    resources.lockable.clear();
    // Roots are dropped as well, so they must be added after StartWrite and before EndWrite.
    resources.roots.clear();
    m_pLoadMemory = nullptr;
    ForgetClassCache();
    m_bReading = false;
    m_bWriting = true;
    m_bCorrupt = false;
    m_pCorruptionReason = nullptr;
    m_pWriteError = nullptr;
    m_uiWriteErrorClassId = 0;
    m_uiReadPosition = 0;
}

void GArchive::WriteFailed(const char* reason, u32 classId) {
    if (m_pWriteError) return;
    m_pWriteError = reason;
    m_uiWriteErrorClassId = classId;
}

const SSerializedClass* GArchive::WritableObject(const Object* o) {
    const u32 classId = o->GetClassId();
    // A cast to void gives the start of the complete object. If a base part lies 16 bytes in, the
    // two addresses differ by 16, and a copy from the inner one would begin in the middle of the
    // object.
    if (dynamic_cast<const void*>(o) != static_cast<const void*>(o)) {
        WriteFailed("a pointer to a base part inside an object", classId);
        return nullptr;
    }
    const void* vtable;
    std::memcpy(&vtable, static_cast<const void*>(o), sizeof vtable);
    CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance();
    // Looked up by id, because the id is what the image stores and what a load will resolve.
    const SSerializedClass* entry = registry ? registry->FindById(classId) : nullptr;
    if (!entry) {
        WriteFailed("an object whose class id is not registered", classId);
        return nullptr;
    }
    // A class that answers its base's id (or an id registered for another class)
    // would come back as that other class.
    if (entry->vtable != vtable) {
        WriteFailed("an object whose class is not the one registered under its class id", classId);
        return nullptr;
    }
    return entry;
}

// Finds the image place of a live block or makes one. The fresh flag tells whether the block was
// added by this call; bytes beyond copyBytes stay zero. After a false return neither offset nor
// fresh has been set.
bool GArchive::PlaceBlock(const void* live, u64 bytes, u32 align, u64 copyBytes, u32& offset, bool& fresh) {
    WrittenMap& written = m_pSharedResources->written;
    const uintptr_t start = reinterpret_cast<uintptr_t>(live);
    WrittenMap::iterator next = written.upper_bound(start);
    if (next != written.begin()) {
        WrittenMap::iterator before = next;
        --before;
        // For a block at 1000 with size 64 and offset 160, a request for 16 bytes at 1040 lies 40
        // bytes in. The 24 bytes left are enough, so its offset is 200.
        u64 into = start - before->first;
        if (into < before->second.size) {
            // Inside a block written before: the same memory, not a copy of it.
            if (bytes > before->second.size - into) {
                WriteFailed("a pointer reaches past the end of a block written before");
                return false;
            }
            offset = before->second.offset + static_cast<u32>(into);
            fresh = false;
            return true;
        }
    }
    // The inner block already has its own place, and copying the outer one would put it in the
    // image twice. An enclosing block must therefore be written before anything inside it.
    if (next != written.end() && next->first - start < bytes) {
        WriteFailed("a block holds another block written before it");
        return false;
    }
    u64 a = align > 16 ? align : 16;
    // Rounds up to the alignment, which is at least 16: with 100 bytes in use the next block
    // starts at (100 + 15) / 16 * 16 = 112.
    u64 at = (static_cast<u64>(m_Memory.size()) + a - 1) / a * a;
    u64 end = at + bytes;
    // Offsets are kept in 32 bits in the block map and the tables, so the image has to end within
    // that range.
    if (end > 0xFFFFFFFFull) {
        WriteFailed("the image would exceed 4 GiB");
        return false;
    }
    unsigned long oldSize = m_Memory.size();
    // The first resize is there to raise the capacity, at least doubling it up to the 32-bit
    // limit, so that many small blocks do not each cause a reallocation. The second sets the real
    // size.
    if (end > m_Memory.capacity()) {
        unsigned long grown = m_Memory.capacity() * 2;
        if (grown > 0xFFFFFFFFul) grown = 0xFFFFFFFFul;
        m_Memory.resize(grown > end ? grown : static_cast<unsigned long>(end));
    }
    m_Memory.resize(static_cast<unsigned long>(end));
    if (m_Memory.size() != end) {
        WriteFailed("out of memory");
        return false;
    }
    // Fetched after the resizes, which may move the image. This is why positions are passed around
    // as offsets and not as addresses.
    unsigned char* image = m_Memory.begin();
    // Starts at the old end, so the alignment gap is cleared along with the new block.
    std::memset(image + oldSize, 0, static_cast<size_t>(end - oldSize));
    if (copyBytes > bytes) copyBytes = bytes;
    if (copyBytes) std::memcpy(image + at, live, static_cast<size_t>(copyBytes));
    SWrittenBlock block = {bytes, static_cast<u32>(at)};
    written.emplace(start, block);
    offset = static_cast<u32>(at);
    fresh = true;
    return true;
}

void GArchive::WriteImageWord(u32 position, u64 value) {
    if (static_cast<u64>(position) + kArchivePointerWord > m_Memory.size()) {
        WriteFailed("a pointer word lies outside the image");
        return;
    }
    StoreWord(m_Memory.begin() + position, value);
}

void GArchive::WriteImageU32(u32 position, u32 value) {
    if (static_cast<u64>(position) + 4 > m_Memory.size()) {
        WriteFailed("an array field lies outside the image");
        return;
    }
    std::memcpy(m_Memory.begin() + position, &value, 4);
}

// Stores the target as an offset and lists the position; at load time the image's base address is
// added to exactly the listed words.
void GArchive::AddPointer(u32 position, u32 target) {
    if (position % kArchivePointerWord != 0) {
        WriteFailed("a pointer word is not aligned");
        return;
    }
    WriteImageWord(position, target);
    m_pSharedResources->pointerEntries.push_back(position);
}

void GArchive::StoreReferenceCount(u32 position, u32 count) {
    // The count follows the virtual-table word at the start of the object's record.
    const u32 at = position + (Object::kRecordSize - static_cast<u32>(sizeof(int)));
    // The first test catches a position so high that the 32-bit sum wrapped round.
    if (at < position || static_cast<u64>(at) + 4 > m_Memory.size()) {
        WriteFailed("a reference count lies outside the image");
        return;
    }
    std::memcpy(m_Memory.begin() + at, &count, 4);
}

// Adds one reference to each distinct engine object named by the root slots, however many slots
// name it. If slots 0 and 2 both hold offset 160 and the count there is 3, it becomes 4 and not 5.
// Slot i must be word i of the image, which holds because EndWrite places the slots at its start.
void GArchive::CountRootReferences() {
    const CGrowableArray<SRootRecord>& roots = m_pSharedResources->roots;
    const unsigned long n = roots.size();
    for (unsigned long i = 0; i < n && !m_pWriteError; ++i) {
        if (!roots[i].engineObject || !roots[i].object) continue;
        const u64 target = LoadWord(m_Memory.begin() + i * kArchivePointerWord);
        bool seen = false;
        for (unsigned long j = 0; j < i && !seen; ++j) {
            seen = roots[j].engineObject && LoadWord(m_Memory.begin() + j * kArchivePointerWord) == target;
        }
        if (seen || target == 0 || target > 0xFFFFFFFFull) continue;
        const u32 position = static_cast<u32>(target);
        const u32 at = position + (Object::kRecordSize - static_cast<u32>(sizeof(int)));
        u32 count = 0;
        if (static_cast<u64>(at) + 4 <= m_Memory.size()) std::memcpy(&count, m_Memory.begin() + at, 4);
        StoreReferenceCount(position, count + 1);
    }
}

void GArchive::RefuseRootsInsideBlocks() {
    const CGrowableArray<SRootRecord>& roots = m_pSharedResources->roots;
    const WrittenMap& written = m_pSharedResources->written;
    for (unsigned long i = 0, n = roots.size(); i < n; ++i) {
        if (!roots[i].object || !roots[i].destroyed) continue;
        // Only a block placed for itself has a map entry at its own address. A root at 1032 found
        // inside a block at 1000 has none, and is refused.
        if (written.find(reinterpret_cast<uintptr_t>(roots[i].object)) == written.end()) {
            WriteFailed("a root lies inside another written block, whose holder destroys it too");
            return;
        }
    }
}

void GArchive::AddVirtualClass(u32 position, u32 classId) {
    if (position % kArchivePointerWord != 0) {
        WriteFailed("a virtual-table word is not aligned", classId);
        return;
    }
    // The class id replaces the live virtual-table address copied with the block, which would mean
    // nothing in another run.
    WriteImageWord(position, classId);
    m_pSharedResources->vclassEntries.push_back(position);
}

// Places the root slots, walks each root into the image, then settles the reference counts. The
// writing flag stays set, which lets SaveFiles accept the result.
int GArchive::EndWrite() {
    if (!m_bWriting) {
        WriteFailed("the archive is not writing");
        return ARCHIVE_GRAPH_NOT_WRITABLE;
    }
    SSharedWriteResources& resources = *m_pSharedResources;
    // The root slots come first in the image, one pointer word each.
    CGrowableArray<void*> slots;
    const unsigned long rootCount = resources.roots.size();
    for (unsigned long i = 0; i < rootCount; ++i) slots.push_back(resources.roots[i].object);
    if (slots.size() != rootCount) WriteFailed("out of memory");
    if (rootCount && !m_pWriteError) {
        u32 offset;
        bool fresh;
        // The map now knows the slots by their live addresses, so the array must neither grow nor
        // go away until the walks are done.
        PlaceBlock(slots.begin(), rootCount * kArchivePointerWord, kArchivePointerWord,
                   rootCount * kArchivePointerWord, offset, fresh);
    }
    for (unsigned long i = 0; i < rootCount && !m_pWriteError; ++i) {
        // Tells the walk where in the image the slot it is about to visit lies.
        m_uiReadPosition = static_cast<u32>(i * kArchivePointerWord);
        resources.roots[i].walk(*this, &slots[i]);
    }
    m_uiReadPosition = 0;
    // Needs the map of written blocks, so it has to run before that is cleared below.
    if (!m_pWriteError) RefuseRootsInsideBlocks();
    if (!m_pWriteError) CountRootReferences();
    // The live addresses are no use once the image is laid out.
    resources.written.clear();
    resources.walked.clear();
    if (m_pWriteError) return ARCHIVE_GRAPH_NOT_WRITABLE;
    return ARCHIVE_OK;
}

void GArchive::GetImageFile(CGrowableArray<unsigned char>& out) const {
    SArchiveFileHeader header = {GetClassId(), kArchiveImageVersion, 0, static_cast<u32>(m_Memory.size())};
    out.resize(kArchiveHeaderSize + m_Memory.size());
    // An empty result means failure. A success holds at least the header, so SaveFiles can tell
    // the two apart by empty().
    if (out.size() != kArchiveHeaderSize + m_Memory.size()) {
        out.clear();
        return;
    }
    header.Write(out.begin());
    if (m_Memory.size()) std::memcpy(out.begin() + kArchiveHeaderSize, m_Memory.begin(), m_Memory.size());
}

void GArchive::GetPointerFile(CGrowableArray<unsigned char>& out) const {
    const SSharedWriteResources& resources = *m_pSharedResources;
    SPointerFileHeader header = {GetClassId(),
                                 kArchivePointerFileVersion,
                                 0,
                                 static_cast<u32>(resources.pointerEntries.size()),
                                 static_cast<u32>(resources.vclassEntries.size()),
                                 static_cast<u32>(resources.lockable.size())};
    unsigned long size = static_cast<unsigned long>(header.FileSize());
    out.resize(size);
    if (out.size() != size) {
        out.clear();
        return;
    }
    unsigned char* p = out.begin();
    header.Write(p);
    p += kArchiveHeaderSize;
    // The tables must follow in the order ApplyPointerFile reads them. Three pointers, two class
    // words and one pair take 12 + 8 + 8 = 28 bytes after the header.
    for (unsigned long i = 0; i < resources.pointerEntries.size(); ++i, p += 4) Host::StoreLE32(p, resources.pointerEntries[i]);
    for (unsigned long i = 0; i < resources.vclassEntries.size(); ++i, p += 4) Host::StoreLE32(p, resources.vclassEntries[i]);
    for (unsigned long i = 0; i < resources.lockable.size(); ++i, p += 8) {
        Host::StoreLE32(p, resources.lockable[i].offset);
        Host::StoreLE32(p + 4, resources.lockable[i].size);
    }
}

// Writes the image file first, then the pointer file, and stops at the first error. If the second
// one fails, the image file has already been written.
int GArchive::SaveFiles(const GString& name) const {
    if (!m_bWriting || m_pWriteError) return ARCHIVE_GRAPH_NOT_WRITABLE;
    CGrowableArray<unsigned char> bytes;
    const char* extensions[2] = {GARCHIVEFILE_EXTENSION, POINTERSFILE_EXTENSION};
    for (int i = 0; i < 2; ++i) {
        if (i == 0) {
            GetImageFile(bytes);
        } else {
            GetPointerFile(bytes);
        }
        if (bytes.empty()) return ARCHIVE_GRAPH_NOT_WRITABLE;
        GFile* file = NOX::fopen(FileName(name, extensions[i]).c_str(), "wb");
        if (!file) return ARCHIVE_FILE_MISSING;
        u32 written = NOX::fwrite(bytes.begin(), 1, bytes.size(), file);
        int closed = NOX::fclose(file);
        // The result of closing counts too, since buffered data may reach the disk only then.
        if (written != bytes.size() || closed != 0) return ARCHIVE_FILE_MISSING;
    }
    return ARCHIVE_OK;
}

}  // namespace NOX

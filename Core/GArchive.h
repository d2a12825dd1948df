// The archive of the engine: loads a serialized archive in place (StartLoad, EndLoad),
// walks the loaded objects from their roots (the walk templates, Core/GArchiveWalk.h),
// and writes archives from live objects with the very same walk (StartWrite, AddRoot,
// EndWrite). Objects inside an image are named by class id; the serialization registry
// (Core/CSerializationRegistry.h) turns ids into virtual tables and back.
//
// A class takes part in archives through its Serialize(GArchive&), which follows the
// object protocol:
//     unsigned int CFoo::Serialize(GArchive& ar) {
//         unsigned int start = SERIALIZE_START(ar, this);
//         unsigned int total = CBase::Serialize(ar);
//         if (ar.IsWalking()) {
//             total += ar >> m_iCount;                       // 4-byte step
//             total += ar >> m_pChild;                       // pointer: the child is walked once
//             total += ar >> m_Names;                        // growable array, string, vector...
//             if (ar.IsReading()) { /* fix-ups of the loaded members */ }
//         }
//         return SERIALIZE_END(ar, total, start, this);
//     }
// Members are walked both when loading and when writing; fix-ups only when loading.
//
// References. An image does not keep the reference counts its objects had when it was
// written: the loaded graph gives itself its references. A class's load adds one
// reference for every object pointer its destructor gives back (AddRefIfNotNullSTL over
// loaded pointer arrays, the managers' walk, AddRefIfNotNull on single pointers); links
// that hold no reference (a node's parent) add none. The writer therefore stores a count
// of 0 for every object reached through a pointer, 1 for an engine object held in place
// (its holder destroys it), and one more for each distinct object handed out as a root
// (the load memory destroys roots itself). An image loaded and released then destroys
// each of its objects once, whoever held the live objects when it was written.
#pragma once
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <typeinfo>

#include "Core/ArchiveFileFormat.h"
#include "Core/CGrowableArray.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchiveBase.h"
#include "Core/GArchiveClaimMap.h"
#include "Core/GArchiveWalkedTable.h"
#include "Core/GColor.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/GSTLAllocator.h"
#include "Core/Object.h"
#include "Core/TRegistry.h"

namespace NOX {

class GArchive;
class Object;

namespace archive_detail {
// A number of its own for each type the walk records values as; never 0.
u32 NewWalkedTypeId();
// The type a root slot of a loaded image is claimed as.
struct RootSlot {};
template <class T>
u32 WalkedTypeIdOf() {
    static const u32 id = NewWalkedTypeId();
    return id;
}
}  // namespace archive_detail

// The archive registry creates archives from their name.
template <>
struct TRegistryCreateFunc<GArchive> {
    typedef GArchive* (*Type)(const char* name);
};

// One object whose walk is in progress.
struct SSerializedPointers {
    u64 address;   // the object's address
    u32 size;      // size of its static type
    u32 position;  // the read cursor when it was pushed: the object's image position
    u32 one;       // 1; not read
    u32 zero;      // 0; not read
    u32 type;      // the type it is walked as (archive_detail::WalkedTypeId; one id for every engine object)
};

class GArchive : public GArchiveBase {
public:
    static constexpr u32 kClassId = 0x528F3BA7u;
    // Nesting of value walks beyond which an image counts as corrupt (and a graph as
    // unwritable): it bounds the stack the recursive walk takes.
    static constexpr u32 kMaxWalkDepth = 1000;

    // A walked value is known by its address and the type it was walked as: the same
    // bytes reached as another type are walked (and checked) as that type too. Every
    // engine object counts as NOX::Object, its class being checked on each visit.
    typedef GArchiveWalkedTable WalkedMap;

    // Where one block of a written graph went.
    struct SWrittenBlock {
        u64 size;
        u32 offset;
    };
    typedef std::map<uintptr_t, SWrittenBlock, std::less<uintptr_t>, GSTLAllocator<std::pair<const uintptr_t, SWrittenBlock>>>
        WrittenMap;
    struct SRootRecord {
        void* object;
        unsigned int (*walk)(GArchive& archive, void* object);
        bool engineObject;  // the load memory destroys it: the image counts one reference for it
        bool destroyed;     // the load memory runs its destructor
    };

    // What the walk keeps between its steps; archives that share resources
    // (CopyResourcesTo) share one walk.
    struct SSharedWriteResources {
        CGrowableArray<SSerializedPointers, 8> frames;  // the objects whose walk is in progress
        WalkedMap walked;                               // object address and type -> bytes its walk took
        // Filled only while writing:
        WrittenMap written;                                  // live block -> its place in the image
        CGrowableArray<u32> pointerEntries;                  // image offsets of pointer words
        CGrowableArray<u32> vclassEntries;                   // image offsets of virtual-table words
        CGrowableArray<SLockablePointerFileEntry> lockable;  // growable-array storage blocks
        CGrowableArray<SRootRecord> roots;
    };

    explicit GArchive(const char* name = "");
    ~GArchive() override;

    // The create function of the archive registry; null when there is no memory.
    static GArchive* Create(const char* name);

    u32 GetClassId() const override;
    // An archive loads only through StartLoad: -1.
    int Load(const GString& name) override;
    // Makes other share this archive's walk (frame stack, map of walked objects) and
    // settings.
    virtual void CopyResourcesTo(GArchive* other) const;
    // Reads name's ".bin" image into the caller's memory (reusing its buffer), applies
    // the ".ptr" fix-ups and locks the image: ARCHIVE_OK or a negative eArchiveResult;
    // on failure the memories are swapped back and nothing is locked.
    virtual int StartLoad(const GString& name, GLoadArchiveMemory& memory);
    // Hands the image to the load memory given to StartLoad. 1.
    virtual int EndLoad();

    void AddMoreManagedPointers(unsigned long count);
    void AddManagedPointer(void* block, unsigned long size);

    // The image base.
    unsigned char* GetData() const { return const_cast<unsigned char*>(m_Memory.begin()); }
    // Loading walks members and applies fix-ups; writing walks members only.
    bool IsWriting() const { return m_bWriting; }
    bool IsWalking() const { return m_bReading || m_bWriting; }
    // Set when the walk met data that does not describe valid objects inside the image.
    // The archive then stops reading (IsReading and IsWalking answer false, so no class
    // walks or fixes anything more) and every root fetched from then on is null.
    bool IsCorrupt() const { return m_bCorrupt; }
    const char* GetCorruptionReason() const { return m_pCorruptionReason; }
    // For a class's own checks of loaded members.
    void MarkCorrupt(const char* reason);

    // --- Walk steps. Each returns the bytes of the current object it accounted for:
    // the bytes skipped to reach the field plus the field's size.
    template <class T>
    unsigned int AlignReadingPosition(const T& field) {
        return AlignTo(&field);
    }
    // A bool in a loaded image may hold any byte; one other than 0 or 1 is no value of
    // the type, so it is read as a byte and stored back as the bool it means (nonzero: true).
    unsigned int operator>>(bool& v) {
        if (m_bReading) {
            unsigned char byte;
            std::memcpy(&byte, &v, 1);
            byte = byte != 0 ? 1 : 0;
            std::memcpy(&v, &byte, 1);
        }
        return FixedStep(&v, 1);
    }
    unsigned int operator>>(unsigned char& v) { return FixedStep(&v, 1); }
    unsigned int operator>>(int& v) { return FixedStep(&v, 4); }
    unsigned int operator>>(unsigned int& v) { return FixedStep(&v, 4); }
    unsigned int operator>>(float& v) { return FixedStep(&v, 4); }
    unsigned int operator>>(GColor& v) { return FixedStep(&v, 4); }
    unsigned int operator>>(u64& v) { return FixedStep(&v, 8); }
    template <class E>
    unsigned int DeserializeEnum(E& v) {
        static_assert(std::is_enum<E>::value, "DeserializeEnum takes an enumeration");
        return FixedStep(&v, sizeof(E));
    }
    // A slot holding a run-time pointer: stepped over, never followed; written as null,
    // and cleared when loading, whatever the file holds there: the program takes the
    // slot as its own (a pointer it frees, a count it starts from), so a damaged image
    // must not hand it a value.
    template <class T>
    unsigned int ReserveRawMemory(unsigned char, const T& slot) {
        static_assert(sizeof(T) == kArchivePointerWord, "a raw slot is one pointer word");
        unsigned int skipped = AlignTo(&slot);
        if (m_bWriting) WriteImageWord(m_uiReadPosition, 0);
        if (m_bReading) std::memset(const_cast<T*>(&slot), 0, sizeof(T));
        Advance(sizeof(T));
        return skipped + static_cast<unsigned int>(sizeof(T));
    }
    // A number that a loaded object draws afresh (a scene node's run-time number, a
    // material's set-up id):
    // written as 0, since what it held in the writing run means nothing in another, so
    // that an image depends only on what it holds; loading leaves the fix-up to the class.
    unsigned int StepRunNumber(u32& v) {
        if (m_bWriting) WriteImageU32(static_cast<u32>(PositionOf(&v)), 0);
        const unsigned int skipped = AlignTo(&v);
        Advance(4);
        return skipped + 4;
    }
    template <class T>
    unsigned int DeserializeMemory(T& first, unsigned int n) {
        return FixedStep(&first, static_cast<u32>(sizeof(T) * n));
    }
    // Value form: walks the value in place (once per archive).
    template <class T>
    unsigned int operator>>(T& value);
    // Pointer form: walks the one object pointed to (once per archive).
    template <class T>
    unsigned int operator>>(T*& pointer) {
        return DeserializeClassArray(pointer, 1, 1, sizeof(T), alignof(T));
    }
    // A pointer to a block of capacity slots of T, the first count of them live.
    template <class T>
    unsigned int DeserializeClassArray(T*& block, unsigned int count, unsigned int capacity, unsigned int elementSize,
                                       unsigned int elementAlign);
    // Root fetch: the pointer word at the cursor, its object walked; the cursor moves to
    // the next root slot. The root's destructor is recorded in the load memory. Null
    // when the image is corrupt.
    template <class T>
    unsigned int GetDeserializedData(T*& root);
    // The cursor moves by n bytes (modulo 2^32), as SERIALIZE_END pads.
    void AdvanceReadingPosition(u32 n) { Advance(n); }
    // The array walk's step over the storage pointer of a growable array.
    template <class T>
    unsigned int ArrayStorage(T*& data, u32& count, u32& capacity, unsigned int align, bool walked);

    // --- Writing.
    // The archive becomes a writer of a new image: roots are added, then EndWrite lays
    // the image out. Any loaded image it held is forgotten.
    void StartWrite();
    // The next root slot of the image will point to root (null is allowed). A root with
    // a destructor must not be a member held in place by another written object:
    // EndWrite refuses it (the load memory and the holder would both destroy it).
    template <class T>
    void AddRoot(T* root);
    // Lays out the image of everything reachable from the roots, in the archive memory,
    // with the tables of fix-ups: ARCHIVE_OK or ARCHIVE_GRAPH_NOT_WRITABLE (see
    // GetWriteError).
    int EndWrite();
    // The two files of the image EndWrite built.
    void GetImageFile(CGrowableArray<unsigned char>& out) const;
    void GetPointerFile(CGrowableArray<unsigned char>& out) const;
    // Writes both files beside name (extension replaced) through the file API.
    int SaveFiles(const GString& name) const;
    // Why EndWrite failed, and the class id concerned (0 when none).
    const char* GetWriteError() const { return m_pWriteError; }
    u32 GetWriteErrorClassId() const { return m_uiWriteErrorClassId; }

private:
    template <class T>
    static unsigned int WalkRoot(GArchive& archive, void* slot);

    // Reads the pointer file, checks every entry against the image, then patches the
    // image, records its managed blocks and locks it.
    int ApplyPointerFile(const GString& name);

    // Position in the image of the field at x: by the alignment rule of the walk when
    // loading, from where its block was placed when writing.
    u64 PositionOf(const void* x) {
        if (m_bWriting) return WrittenPositionOf(x);
        const CGrowableArray<SSerializedPointers, 8>& frames = m_pSharedResources->frames;
        const unsigned long depth = frames.size();
        if (depth == 0) return m_uiReadPosition;
        const SSerializedPointers& top = frames.begin()[depth - 1];
        return static_cast<u64>(reinterpret_cast<uintptr_t>(x)) - top.address + top.position;
    }
    u64 WrittenPositionOf(const void* x);
    unsigned int AlignTo(const void* x) {
        const u64 position = PositionOf(x);
        if (static_cast<u64>(m_uiReadPosition) < position) {
            const u32 skipped = static_cast<u32>(position) - m_uiReadPosition;
            m_uiReadPosition = static_cast<u32>(position);
            return skipped;
        }
        return 0;
    }
    void Advance(u32 n) { m_uiReadPosition += n; }
    unsigned int FixedStep(const void* field, u32 width) {
        unsigned int skipped = AlignTo(field);
        Advance(width);
        return skipped + width;
    }
    unsigned int PadTo(unsigned int total, u32 size) {
        Advance(size - total);
        return size;
    }
    bool FindWalked(const void* x, u32 type, u32& size) const {
        return m_pSharedResources->walked.Find(reinterpret_cast<uintptr_t>(x), type, size);
    }
    void RecordWalked(const void* x, u32 type, u32 size);
    // False (and the walk marked corrupt) when the walk is too deep.
    bool PushFrame(const void* x, u32 type, u32 size);
    void PopFrame() {
        CGrowableArray<SSerializedPointers, 8>& frames = m_pSharedResources->frames;
        frames.resize(frames.size() - 1);
    }
    // The frame of the value at x walked as type, when its walk is in progress.
    bool FindFrame(const void* x, u32 type, u32& size) const {
        const CGrowableArray<SSerializedPointers, 8>& frames = m_pSharedResources->frames;
        const SSerializedPointers* record = frames.begin();
        const u64 address = reinterpret_cast<uintptr_t>(x);
        for (unsigned long i = 0, n = frames.size(); i < n; ++i) {
            if (record[i].address == address && record[i].type == type) {
                size = record[i].size;
                return true;
            }
        }
        return false;
    }

    // Loading checks.
    bool InImage(const void* p, u64 bytes, u32 align) const {
        const unsigned char* base = m_Memory.begin();
        const uintptr_t address = reinterpret_cast<uintptr_t>(p);
        const uintptr_t start = reinterpret_cast<uintptr_t>(base);
        if (!base || address < start) return false;
        const u64 offset = address - start;
        if (align > 1 && address % align != 0) return false;
        return offset <= m_Memory.size() && bytes <= m_Memory.size() - offset;
    }
    // The registered engine object at p lying whole inside the image, or null. A second
    // visit must find the very same object (same start and extent) that the first one
    // claimed; an object overlapping another is refused.
    Object* CheckedObject(void* p, const SSerializedClass*& entry);
    // Does the engine object at pointer (of the registered class entry) answer a cast to
    // U with that same pointer? The answer depends only on the class and U, so it is
    // remembered with the registry's answers.
    template <class U>
    bool CastsInPlace(Object* object, const SSerializedClass* entry, const void* pointer) {
        const u32 type = archive_detail::WalkedTypeIdOf<U>();
        SCastCacheEntry& slot = m_CastCache[((reinterpret_cast<uintptr_t>(entry) >> 4) ^ type) % kClassCacheSize];
        if (slot.entry == entry && slot.type == type) return slot.inPlace;
        const bool inPlace = dynamic_cast<U*>(object) == pointer;
        slot.entry = entry;
        slot.type = type;
        slot.inPlace = inPlace;
        return inPlace;
    }
    // The object at p is exactly of the registered class type (loading: checked;
    // writing: its class id is written and a virtual-class entry recorded).
    bool CheckExactClass(void* p, const std::type_info& type);
    // The serialization registry's answers, remembered for the current load or write
    // (the registry does not change while an archive loads or writes).
    const SSerializedClass* ClassOfVTable(const void* vtable) {
        SClassCacheEntry& slot = m_VTableCache[(reinterpret_cast<uintptr_t>(vtable) >> 3) % kClassCacheSize];
        if (slot.key == reinterpret_cast<uintptr_t>(vtable) && slot.entry) return slot.entry;
        return LookUpVTable(vtable);
    }
    const SSerializedClass* ClassOfId(u32 classId) {
        SClassCacheEntry& slot = m_IdCache[classId % kClassCacheSize];
        if (slot.key == classId && slot.entry) return slot.entry;
        return LookUpClassId(classId);
    }
    const SSerializedClass* LookUpVTable(const void* vtable);
    const SSerializedClass* LookUpClassId(u32 classId);
    void ForgetClassCache();

    // Writing.
    void WriteFailed(const char* reason, u32 classId = 0);
    // Places the live block [live, live + bytes) in the image, copying copyBytes of it
    // (the rest zero). fresh tells whether it was placed now; false overall when it
    // cannot be placed.
    bool PlaceBlock(const void* live, u64 bytes, u32 align, u64 copyBytes, u32& offset, bool& fresh);
    // The registry's record of a live object about to be written, or null (write failed).
    const SSerializedClass* WritableObject(const Object* o);
    void WriteImageWord(u32 position, u64 value);
    void WriteImageU32(u32 position, u32 value);
    // A pointer word at position pointing to image offset target.
    void AddPointer(u32 position, u32 target);
    // The reference count the image gives the engine object written at position.
    void StoreReferenceCount(u32 position, u32 count);
    // One more reference for each distinct engine object the root slots point to.
    void CountRootReferences();
    // A root the load memory destroys must be a block of its own: one lying inside
    // another block (a member held in place) would be destroyed by its holder as well.
    void RefuseRootsInsideBlocks();
    void AddVirtualClass(u32 position, u32 classId);

    template <class T>
    unsigned int ValueVisit(T& value, bool exactType);
    template <class T>
    unsigned int MemberWalk(T& value);
    // The block visit proper, with the cursor on the pointer field.
    // field: the image position of the pointer (writing). managed: the block is the
    // storage of a growable array. walk: its live slots are visited.
    template <class T>
    unsigned int VisitBlock(T*& block, u32 field, u32 count, u32 capacity, bool managed, bool walk);
    template <class T>
    unsigned int ReadBlock(T*& block, u32 count, u32 capacity, bool managed, bool walk);
    template <class T>
    unsigned int WriteBlock(T* block, u32 field, u32 count, u32 capacity, bool managed, bool walk, u32 minAlign = 0);
    template <class T>
    void VisitSlot(T& slot);

    static constexpr unsigned long kClassCacheSize = 32;
    struct SClassCacheEntry {
        uintptr_t key;
        const SSerializedClass* entry;  // null: an empty slot
    };

    SSharedWriteResources m_OwnResources;
    SSharedWriteResources* m_pSharedResources;
    // Loading: the engine objects met in this archive's image.
    GArchiveClaimMap m_Claims;
    SClassCacheEntry m_VTableCache[kClassCacheSize];
    SClassCacheEntry m_IdCache[kClassCacheSize];
    struct SCastCacheEntry {
        const SSerializedClass* entry;  // null: an empty slot
        u32 type;
        bool inPlace;
    };
    SCastCacheEntry m_CastCache[kClassCacheSize];
    GLoadArchiveMemory* m_pLoadMemory;
    u32 m_uiSettings;
    bool m_bWriting;
    bool m_bCorrupt;
    const char* m_pCorruptionReason;
    const char* m_pWriteError;
    u32 m_uiWriteErrorClassId;
};

// The cursor where an object's walk starts (kept only to be passed on).
template <class T>
unsigned int SERIALIZE_START(GArchive& archive, const T&) {
    return archive.GetReadPosition();
}

// Pads the object's walk to the size of its class: the cursor moves by that size minus
// total (backwards when the members overran it), total becomes the size; returns it.
template <class T>
unsigned int SERIALIZE_END(GArchive& archive, unsigned int& total, unsigned int, const T&) {
    typedef typename std::remove_cv<typename std::remove_pointer<T>::type>::type Class;
    archive.AdvanceReadingPosition(static_cast<u32>(sizeof(Class)) - total);
    total = static_cast<unsigned int>(sizeof(Class));
    return total;
}

// Is the value a pointer? (A matrix is not.)
template <class T>
bool is_pointer(const T&) {
    return std::is_pointer<T>::value;
}

}  // namespace NOX

#include "Core/ArchiveWalkMaths.h"
#include "Core/GArchiveWalk.h"

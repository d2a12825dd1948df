// The archive walk: the template steps of NOX::GArchive (value visit, block visit, root
// fetch) and the walk of the engine's growable array. Included by Core/GArchive.h.
//
// The walk keeps a read cursor, the image offset of the next byte it accounts for, and
// moves it over the objects field by field; pointers are followed into the blocks they
// point to, and a map of walked objects makes shared objects and cycles safe.
//
// Loading checks as it goes what the image cannot be trusted with: every followed
// pointer must name a block inside the image, every engine object must carry a
// registered virtual table of a class derived from the pointer's type and lie whole
// inside the image, every growable array must keep its storage inside the image. When
// one fails the walk is marked corrupt: from then on nothing more is walked and every
// root fetched is null. The image is not written to then: in a damaged image the field
// that failed may lie inside another object whose walk is in progress.
#pragma once
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace NOX {

namespace archive_detail {

template <class T, class = void>
struct HasSerializeMember : std::false_type {};
template <class T>
struct HasSerializeMember<T, std::void_t<decltype(std::declval<T&>().Serialize(std::declval<GArchive&>()))>>
    : std::true_type {};

// A value type walked member by member by an `unsigned int ArchiveWalk(GArchive&, T&)`
// found by argument-dependent lookup (the engine's vectors and matrices).
template <class T, class = void>
struct HasArchiveWalk : std::false_type {};
template <class T>
struct HasArchiveWalk<T, std::void_t<decltype(ArchiveWalk(std::declval<GArchive&>(), std::declval<T&>()))>>
    : std::true_type {};

template <class T>
struct IsEngineObject : std::is_base_of<Object, typename std::remove_cv<T>::type> {};

// The type a value is known by in the map of walked objects and on the frame stack.
template <class T>
u32 WalkedTypeId() {
    if constexpr (IsEngineObject<T>::value) {
        return WalkedTypeIdOf<Object>();
    } else {
        return WalkedTypeIdOf<typename std::remove_cv<T>::type>();
    }
}

// Elements the walk visits (pointers, and types with a walk of their own); the storage
// of a growable array of any other type is not visited.
template <class T>
struct IsWalked
    : std::integral_constant<bool, std::is_pointer<T>::value || HasSerializeMember<T>::value || HasArchiveWalk<T>::value> {
};

}  // namespace archive_detail

template <class T>
unsigned int GArchive::operator>>(T& value) {
    static_assert(!std::is_pointer<T>::value, "pointers take the pointer form");
    return ValueVisit(value, true);
}

template <class T>
unsigned int GArchive::ValueVisit(T& value, bool exactType) {
    unsigned int skipped = AlignTo(&value);
    const u32 size = static_cast<u32>(sizeof(T));
    const u32 walkedType = archive_detail::WalkedTypeId<T>();
    u32 recorded;
    if (FindWalked(&value, walkedType, recorded)) {
        Advance(recorded);
        return skipped + recorded;
    }
    bool stopped = m_bCorrupt || m_pWriteError != nullptr;
    if constexpr (std::is_polymorphic<T>::value) {
        // A value in place (not behind a pointer) is of exactly its declared class.
        if (!stopped && exactType && !CheckExactClass(&value, typeid(T))) stopped = true;
    } else {
        (void)exactType;
    }
    if constexpr (archive_detail::IsEngineObject<T>::value) {
        // An engine object in place goes with its holder, which never releases it: it
        // keeps the one reference it was made with.
        if (!stopped && exactType && m_bWriting) StoreReferenceCount(static_cast<u32>(PositionOf(&value)), 1);
    }
    if (stopped || !PushFrame(&value, walkedType, size)) {
        Advance(size);
        return skipped + size;
    }
    if constexpr (archive_detail::IsEngineObject<T>::value) {
        // Loading gives the object the count the writer stores for it (1 held in place,
        // 0 behind a pointer), whatever the file says; its holders add their references
        // as they load, so a damaged count can never free an object still held.
        if (m_bReading) static_cast<const Object&>(value).m_iRefCount = exactType ? 1 : 0;
    }
    u32 start = m_uiReadPosition;
    unsigned int n = MemberWalk(value);
    PopFrame();
    m_uiReadPosition = start + n;
    RecordWalked(&value, walkedType, n);
    return skipped + n;
}

template <class T>
unsigned int GArchive::MemberWalk(T& value) {
    using namespace archive_detail;
    if constexpr (HasSerializeMember<T>::value) {
        return value.Serialize(*this);  // virtual for engine objects: the dynamic class walks
    } else if constexpr (HasArchiveWalk<T>::value) {
        return PadTo(ArchiveWalk(*this, value), static_cast<u32>(sizeof(T)));
    } else {
        return static_cast<unsigned int>(sizeof(T));  // nothing inside to visit
    }
}

template <class T>
unsigned int GArchive::DeserializeClassArray(T*& block, unsigned int count, unsigned int capacity, unsigned int,
                                             unsigned int) {
    unsigned int skipped = AlignTo(&block);
    u32 field = m_bWriting ? static_cast<u32>(PositionOf(&block)) : m_uiReadPosition;
    return skipped + VisitBlock(block, field, count, capacity, false, true);
}

template <class T>
unsigned int GArchive::VisitBlock(T*& block, u32 field, u32 count, u32 capacity, bool managed, bool walk) {
    if (!block) {
        if (m_bWriting) WriteImageWord(field, 0);
        Advance(kArchivePointerWord);
        return kArchivePointerWord;
    }
    if (m_bWriting) return WriteBlock(block, field, count, capacity, managed, walk);
    return ReadBlock(block, count, capacity, managed, walk);
}

template <class T>
unsigned int GArchive::ReadBlock(T*& block, u32 count, u32 capacity, bool managed, bool walk) {
    typedef typename std::remove_cv<T>::type U;
    const char* bad = nullptr;
    if (!InImage(block, static_cast<u64>(capacity) * sizeof(T), static_cast<u32>(alignof(T)))) {
        bad = "a pointer names a block outside the image";
    } else if constexpr (archive_detail::IsEngineObject<T>::value) {
        if (capacity > 1) {
            bad = "a block of several engine objects";
        } else if (capacity == 1) {
            const SSerializedClass* entry;
            Object* object = CheckedObject(const_cast<U*>(block), entry);
            if (!object) {
                bad = "a pointer names no registered object inside the image";
            } else if (!CastsInPlace<U>(object, entry, block)) {
                bad = "a pointer names an object of another class";
            }
        }
    } else if (block && capacity) {
        // Loading writes into blocks (the walk's fix-ups, settled values) and into objects:
        // a block lying over another one or over an object would see its checked fields
        // change under it. A pointer (not an array's storage) may name one value held in
        // place inside something met before: a plain value, or a walked one that was
        // walked there as the very same type.
        const u32 type = archive_detail::WalkedTypeId<T>();
        const u32 offset = static_cast<u32>(reinterpret_cast<const unsigned char*>(block) - GetData());
        u32 walked;
        if (!m_Claims.ClaimBlock(offset, static_cast<u32>(static_cast<u64>(capacity) * sizeof(T)), type) &&
            !(!managed && capacity == 1 && (!archive_detail::IsWalked<U>::value || FindWalked(block, type, walked)))) {
            bad = "a block overlaps another block or an object";
        }
    }
    if (bad) MarkCorrupt(bad);
    if (!block || !walk || m_bCorrupt) {
        Advance(kArchivePointerWord);
        return kArchivePointerWord;
    }
    // The slots are walked from a copy of the pointer: the walk of one slot may change
    // the field that points to the block (an image can put the field inside the block),
    // but not which memory is being walked.
    U* const first = const_cast<U*>(block);
    const u32 type = archive_detail::WalkedTypeId<T>();
    u32 saved = m_uiReadPosition;
    m_uiReadPosition = static_cast<u32>(reinterpret_cast<const unsigned char*>(first) - GetData());
    if (count > capacity) count = capacity;
    for (u32 i = 0; i < capacity && !m_bCorrupt; ++i) {
        U& slot = first[i];
        if (i < count) {
            // A pointer back to an object whose walk is in progress steps over it.
            u32 frameSize;
            if (FindFrame(first, type, frameSize)) {
                AlignTo(&slot);
                Advance(frameSize);
                continue;
            }
            VisitSlot(slot);
        } else {
            AlignTo(&slot);
            Advance(static_cast<u32>(sizeof(T)));
        }
    }
    m_uiReadPosition = saved;
    Advance(kArchivePointerWord);
    return kArchivePointerWord;
}

template <class T>
unsigned int GArchive::WriteBlock(T* block, u32 field, u32 count, u32 capacity, bool managed, bool walk,
                                  u32 minAlign) {
    typedef typename std::remove_cv<T>::type U;
    if (m_pWriteError) {
        Advance(kArchivePointerWord);
        return kArchivePointerWord;
    }
    if (count > capacity) count = capacity;
    u64 bytes = static_cast<u64>(capacity) * sizeof(T);
    u64 copy = static_cast<u64>(count) * sizeof(T);
    u32 align = static_cast<u32>(alignof(T)) > minAlign ? static_cast<u32>(alignof(T)) : minAlign;
    u32 classId = 0;
    if constexpr (archive_detail::IsEngineObject<T>::value) {
        const SSerializedClass* entry = nullptr;
        if (count != 1 || capacity != 1) {
            WriteFailed("engine objects are written one per pointer");
        } else {
            entry = WritableObject(block);
        }
        if (!entry) {
            Advance(kArchivePointerWord);
            return kArchivePointerWord;
        }
        bytes = copy = entry->size;
        align = entry->align;
        classId = entry->classId;
    }
    if (bytes == 0) {
        WriteImageWord(field, 0);
        Advance(kArchivePointerWord);
        return kArchivePointerWord;
    }
    u32 offset;
    bool fresh;
    if (PlaceBlock(block, bytes, align, copy, offset, fresh)) {
        AddPointer(field, offset);
        if (fresh) {
            if (classId) {
                AddVirtualClass(offset, classId);
                // Whatever held it live, its holders in the image take their references
                // when they load; roots get theirs when the image is finished.
                StoreReferenceCount(offset, 0);
            }
            if (managed) m_pSharedResources->lockable.push_back(SLockablePointerFileEntry{offset, static_cast<u32>(bytes)});
            if (walk) {
                u32 saved = m_uiReadPosition;
                m_uiReadPosition = offset;
                for (u32 i = 0; i < count && !m_pWriteError; ++i) VisitSlot(const_cast<U&>(block[i]));
                m_uiReadPosition = saved;
            }
        }
    }
    Advance(kArchivePointerWord);
    return kArchivePointerWord;
}

template <class T>
void GArchive::VisitSlot(T& slot) {
    using namespace archive_detail;
    if constexpr (std::is_pointer<T>::value) {
        typedef typename std::remove_pointer<T>::type Pointee;
        DeserializeClassArray(slot, 1, 1, sizeof(Pointee), alignof(Pointee));
    } else if constexpr (IsEngineObject<T>::value) {
        ValueVisit(slot, false);  // the block visit checked its class
    } else if constexpr (IsWalked<T>::value) {
        ValueVisit(slot, true);
    } else {
        AlignTo(&slot);
        Advance(static_cast<u32>(sizeof(T)));
    }
}

template <class T>
unsigned int GArchive::ArrayStorage(T*& data, u32& count, u32& capacity, unsigned int align, bool walked) {
    unsigned int skipped = AlignTo(&data);
    if (m_bWriting) {
        u32 field = static_cast<u32>(PositionOf(&data));
        // The image holds exactly the live elements: its capacity is the count.
        u32 live = data ? count : 0;
        WriteImageU32(static_cast<u32>(PositionOf(&count)), live);
        WriteImageU32(static_cast<u32>(PositionOf(&capacity)), live);
        T* storage = live ? data : nullptr;
        if (!live) {
            WriteImageWord(field, 0);
            Advance(kArchivePointerWord);
            return skipped + kArchivePointerWord;
        }
        return skipped + WriteBlock(storage, field, live, live, true, walked, align);
    }
    if (!data ? (count | capacity) != 0 : count > capacity) {
        MarkCorrupt("a growable array whose count and capacity disagree with its storage");
    }
    if (m_bCorrupt) {
        Advance(kArchivePointerWord);
        return skipped + kArchivePointerWord;
    }
    return skipped + VisitBlock(data, m_uiReadPosition, count, capacity, true, walked);
}

template <class T>
unsigned int GArchive::GetDeserializedData(T*& root) {
    typedef typename std::remove_cv<T>::type U;
    root = nullptr;
    u32 position = m_uiReadPosition;
    if (m_bWriting || !GetData() || position % kArchivePointerWord != 0 ||
        static_cast<u64>(position) + kArchivePointerWord > m_Memory.size()) {
        MarkCorrupt("no root slot at the read cursor");
        Advance(kArchivePointerWord);
        return 0;
    }
    T** slot = reinterpret_cast<T**>(GetData() + position);
    // The root table is claimed like a block: loading writes into what it walks, and a
    // block lying over a slot would change the root after its walk had checked it.
    const u32 slotType = archive_detail::WalkedTypeIdOf<archive_detail::RootSlot>();
    if (!m_Claims.ClaimBlock(position, kArchivePointerWord, slotType)) {
        MarkCorrupt("a block overlaps the root table");
        Advance(kArchivePointerWord);
        return 0;
    }
    ForgetClassCache();
    if constexpr (!archive_detail::IsEngineObject<U>::value && !std::is_trivially_destructible<U>::value) {
        // The load memory destroys such a root in place, so it must be a block of its own:
        // a pointer may otherwise name a value held in place inside another object, which
        // that object's destructor destroys as well. (An engine object is claimed whole
        // by its own walk.)
        const U* target = *slot;
        if (target && InImage(target, sizeof(U), static_cast<u32>(alignof(U))) &&
            !m_Claims.ClaimBlock(static_cast<u32>(reinterpret_cast<const unsigned char*>(target) - GetData()),
                                 static_cast<u32>(sizeof(U)), archive_detail::WalkedTypeId<U>())) {
            MarkCorrupt("a root lies inside another object");
            Advance(kArchivePointerWord);
            return 0;
        }
    }
    unsigned int result = DeserializeClassArray(*slot, 1, 1, sizeof(T), alignof(T));
    if (m_bCorrupt) return result;
    root = *slot;
    if (root && m_pLoadMemory) {
        void* object = const_cast<U*>(root);
        if constexpr (archive_detail::IsEngineObject<U>::value) {
            // Each distinct root holds one reference of its own, as the writer counts it,
            // which the load memory gives back when it lets the image go.
            const GLoadArchiveMemory::DataDestructorMap& destructors = m_pLoadMemory->GetDataDestructors();
            if (destructors.find(object) == destructors.end()) ++static_cast<const Object*>(root)->m_iRefCount;
            m_pLoadMemory->SetDataDestructor(object, &GLoadArchiveMemory::ArchiveRootRelease<U>);
        } else {
            m_pLoadMemory->SetDataDestructor(object, &GLoadArchiveMemory::ArchiveDataDestructor<U>);
        }
    }
    return result;
}

template <class T>
void GArchive::AddRoot(T* root) {
    typedef typename std::remove_cv<T>::type U;
    SRootRecord record = {static_cast<void*>(const_cast<U*>(root)), &GArchive::WalkRoot<U>,
                          archive_detail::IsEngineObject<U>::value, !std::is_trivially_destructible<U>::value};
    m_pSharedResources->roots.push_back(record);
}

template <class T>
unsigned int GArchive::WalkRoot(GArchive& archive, void* slot) {
    void* value;
    std::memcpy(&value, slot, sizeof value);
    T* root = static_cast<T*>(value);
    unsigned int skipped = archive.AlignTo(slot);
    u32 field = static_cast<u32>(archive.PositionOf(slot));
    return skipped + archive.VisitBlock(root, field, 1, 1, false, true);
}

// The array walk: count, capacity, then the storage pointer, followed into the storage
// when the elements are walked; padded to the size of the array.
template <class T, unsigned int Align, unsigned int Flags, class Policy>
unsigned int CGrowableArray<T, Align, Flags, Policy>::Serialize(GArchive& archive) {
    const u32 size = static_cast<u32>(sizeof(*this));
    if (!archive.IsWalking()) return size;
    unsigned int total = archive.AlignReadingPosition(*this);
    total += archive >> m_uiCount;
    total += archive >> m_uiCapacity;
    total += archive.ArrayStorage(m_pData, m_uiCount, m_uiCapacity, static_cast<unsigned int>(kAlign),
                                  archive_detail::IsWalked<T>::value);
    archive.AdvanceReadingPosition(size - total);
    return size;
}

}  // namespace NOX

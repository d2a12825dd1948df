/*
 * Maps class ids to their registered entries, and virtual tables back to class ids. A lookup by
 * table takes two steps, table to id and id to entry, so the entry is stored once. Store,
 * Unregister and ForgetVTable keep the two maps in step.
 */
#include "Core/CSerializationRegistry.h"

#include <cstddef>
#include <cstdint>

#include "Core/CLog.h"

namespace NOX {

CSerializationRegistry::CSerializationRegistry() {}

CSerializationRegistry::~CSerializationRegistry() {}

bool CSerializationRegistry::IsRegistered(u32 classId) const { return m_Classes.find(classId) != m_Classes.end(); }

const void* CSerializationRegistry::GetVTable(u32 classId) const {
    const SSerializedClass* entry = FindById(classId);
    return entry ? entry->vtable : nullptr;
}

const SSerializedClass* CSerializationRegistry::FindById(u32 classId) const {
    ClassMap::const_iterator it = m_Classes.find(classId);
    return it == m_Classes.end() ? nullptr : &it->second;
}

const SSerializedClass* CSerializationRegistry::FindByVTable(const void* vtable) const {
    VTableMap::const_iterator it = m_VTables.find(vtable);
    return it == m_VTables.end() ? nullptr : FindById(it->second);
}

// Scans the object's words for a second virtual-table pointer. The object must be polymorphic with
// its primary table pointer at offset 0, since that word is the reference point for the scan.
// Without this ABI the answer is false.
bool CSerializationRegistry::HasSecondaryVTable(const void* object, unsigned long size, const std::type_info& type) {
#if defined(__GXX_ABI_VERSION)
    // In this ABI every virtual-table pointer of an object points into the one group of
    // tables of its class: the primary table first, the secondary ones right behind it.
    // A secondary table names the complete class in its type slot and holds, in front
    // of that, minus the offset of the pointer inside the object.
    uintptr_t primary;
    std::memcpy(&primary, object, sizeof primary);
    const unsigned char* bytes = static_cast<const unsigned char*>(object);
    for (unsigned long k = sizeof(void*); k + sizeof(void*) <= size; k += sizeof(void*)) {
        uintptr_t word;
        std::memcpy(&word, bytes + k, sizeof word);
        // The word is about to be followed as a pointer, so plain data must be filtered out first:
        // only an aligned address less than 4096 bytes above the primary table goes on.
        if (word <= primary || word - primary >= 4096 || word % sizeof(void*) != 0) continue;
        const void* typeSlot;
        std::ptrdiff_t offsetToTop;
        std::memcpy(&typeSlot, reinterpret_cast<const void*>(word - sizeof(void*)), sizeof typeSlot);
        std::memcpy(&offsetToTop, reinterpret_cast<const void*>(word - 2 * sizeof(void*)), sizeof offsetToTop);
        // With a second polymorphic base at byte 16, the word at k = 16 leads to a table holding
        // -16 and this type. Both must match, so a neighbouring class's table is not mistaken for
        // one of this object's.
        if (typeSlot == &type && offsetToTop == -static_cast<std::ptrdiff_t>(k)) return true;
    }
#else
    (void)object;
    (void)size;
    (void)type;
#endif
    return false;
}

bool CSerializationRegistry::Store(const SSerializedClass& entry, bool secondaryVTable) {
    if (secondaryVTable) {
        CLog::OnConsole("serialization registry: class id 0x%08X (%s) has a second polymorphic base and cannot be "
                        "loaded in place; not registered\n",
                        entry.classId, entry.type->name());
        return false;
    }
    ClassMap::iterator old = m_Classes.find(entry.classId);
    if (old != m_Classes.end()) {
        const void* replaced = old->second.vtable;
        old->second = entry;
        // Runs after the entry is overwritten; otherwise the scan in ForgetVTable would find the
        // old table still under this id and map it back.
        ForgetVTable(replaced, entry.classId);
    } else {
        m_Classes.emplace(entry.classId, entry);
    }
    m_VTables[entry.vtable] = entry.classId;
    return true;
}

void CSerializationRegistry::Unregister(u32 classId) {
    ClassMap::iterator it = m_Classes.find(classId);
    if (it == m_Classes.end()) return;
    // Copied out because erasing the entry invalidates the iterator.
    const void* vtable = it->second.vtable;
    m_Classes.erase(it);
    ForgetVTable(vtable, classId);
}

void CSerializationRegistry::ForgetVTable(const void* vtable, u32 classId) {
    VTableMap::iterator back = m_VTables.find(vtable);
    // Another id may have taken over this table since; its mapping must stay.
    if (back == m_VTables.end() || back->second != classId) return;
    m_VTables.erase(back);
    // Several ids can share one table, but the reverse map holds one id for it. If ids 3 and 7
    // still use the table, both match and 7, the later in map order, is kept.
    for (ClassMap::const_iterator it = m_Classes.begin(); it != m_Classes.end(); ++it) {
        if (it->second.vtable == vtable) m_VTables[vtable] = it->first;
    }
}

}  // namespace NOX

// The serialization registry: class id -> the virtual table of the class, so that the
// archive loader can turn the class-id word at the start of each object of an image
// into a working object, and the archive writer can turn an object's virtual table back
// into its class id. Filled by start-up code, read while loading and writing.
//
// Only classes with a single chain of polymorphic bases can live in an image: loading
// restores one virtual-table word per object, the first. Register refuses a class
// whose objects carry a second virtual-table pointer.
#pragma once
#include <cstring>
#include <functional>
#include <map>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "Core/GMem.h"
#include "Core/GSTLAllocator.h"
#include "Core/IAllocator.h"
#include "Core/TSingleton.h"
#include "Platform/Types.h"

namespace NOX {

class Object;

// Passed to the constructor of a class that has one taking it, when the registry builds
// its prototype: a class whose default constructor has side effects (drawing a unique
// number, registering itself somewhere) gives the registry a quiet constructor this way.
struct SSerializationPrototype {};

// What the registry knows of one class.
struct SSerializedClass {
    u32 classId;
    const void* vtable;
    u32 size;   // sizeof the class: the bytes one object takes in an image
    u32 align;  // alignof the class
    const std::type_info* type;
    // The object at p as an engine object, or null for a class that is not one.
    Object* (*toObject)(void* p);
};

class CSerializationRegistry {
public:
    typedef std::map<u32, SSerializedClass, std::less<u32>, GSTLAllocator<std::pair<const u32, SSerializedClass>>>
        ClassMap;
    typedef std::map<const void*, u32, std::less<const void*>, GSTLAllocator<std::pair<const void* const, u32>>>
        VTableMap;

    CSerializationRegistry();
    virtual ~CSerializationRegistry();

    bool IsRegistered(u32 classId) const;
    // The virtual table of a registered class, or null.
    const void* GetVTable(u32 classId) const;
    // The class whose objects carry this virtual table, or null.
    const SSerializedClass* FindByVTable(const void* vtable) const;
    const SSerializedClass* FindById(u32 classId) const;
    unsigned long GetCount() const { return m_Classes.size(); }

    // Records T's virtual table, taken from a live prototype, under classId; a second
    // registration of an id replaces the first. False, with nothing recorded, for id 0,
    // for a prototype that cannot be built, and for a class with a second polymorphic
    // base (its secondary virtual table could not be restored on loading).
    template <class T>
    bool Register(u32 classId);
    // Forgets an id (tests and tools; the engine never unregisters).
    void Unregister(u32 classId);

    CSerializationRegistry(const CSerializationRegistry&) = delete;
    CSerializationRegistry& operator=(const CSerializationRegistry&) = delete;

private:
    template <class T>
    static Object* ToObject(void* p) {
        if constexpr (std::is_base_of<Object, T>::value) {
            return static_cast<Object*>(static_cast<T*>(p));
        } else {
            (void)p;
            return nullptr;
        }
    }

    // Does the prototype at object (of the class described) carry a virtual-table
    // pointer past its first word?
    static bool HasSecondaryVTable(const void* object, unsigned long size, const std::type_info& type);
    bool Store(const SSerializedClass& entry, bool secondaryVTable);
    // The virtual table no longer stands for classId: another id of the same table, if any, takes it.
    void ForgetVTable(const void* vtable, u32 classId);

    GMem m_Holder;
    ClassMap m_Classes;
    VTableMap m_VTables;
};

template <class T>
bool CSerializationRegistry::Register(u32 classId) {
    static_assert(std::is_polymorphic<T>::value, "only classes with a virtual table are registered");
    static_assert(std::is_constructible<T, SSerializationPrototype>::value || std::is_default_constructible<T>::value,
                  "the registry builds a prototype of the class");
    if (classId == 0) return false;
    unsigned long align = alignof(T) > 16 ? alignof(T) : 16;
    void* block = IAllocator::Instance()->MemAlign(sizeof(T), align, "", 0, "", eAllocType_Aligned);
    if (!block) return false;
    std::memset(block, 0, sizeof(T));  // fields the constructor leaves alone read as zero
    T* prototype;
    if constexpr (std::is_constructible<T, SSerializationPrototype>::value) {
        prototype = new (block) T(SSerializationPrototype());
    } else {
        prototype = new (block) T();
    }
    SSerializedClass entry;
    std::memcpy(&entry.vtable, block, sizeof(entry.vtable));
    bool secondary = HasSecondaryVTable(block, sizeof(T), typeid(T));
    prototype->~T();
    IAllocator::Instance()->MemAlignFree(block, "", 0, "", eAllocType_Aligned);
    entry.classId = classId;
    entry.size = static_cast<u32>(sizeof(T));
    entry.align = static_cast<u32>(alignof(T));
    entry.type = &typeid(T);
    entry.toObject = &ToObject<T>;
    return Store(entry, secondary);
}

}  // namespace NOX

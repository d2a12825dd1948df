// Holder of one process-wide object of class T, created on first use through the engine
// allocator and released once at shutdown. Its slot is empty (0), live (the instance)
// or released (the marker 2): a released holder never builds a second instance.
#pragma once
#include <cstdint>
#include <new>

#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"

namespace NOX {

template <class T>
class TSingleton {
public:
    virtual ~TSingleton() {}

    // The instance, built on the first call. Null when the allocation failed (the slot
    // stays empty and a later call tries again) and, on a released holder, always null.
    static T* GetInstance() {
        if (IsReleased()) return nullptr;
        if (!m_poSingleton) {
            void* block = IAllocator::Instance()->Alloc(sizeof(T), "", 0, "", eAllocType_Object);
            if (block) m_poSingleton = new (block) T();
        }
        return m_poSingleton;
    }

    // Destroys the instance and marks the slot released. An empty or released slot is
    // left as it is. An instance lying inside a locked archive image is destroyed, not freed.
    static void ReleaseInstance() {
        if (!m_poSingleton || IsReleased()) return;
        T* instance = m_poSingleton;
        m_poSingleton = Released();
        instance->~T();
        if (!IsMemoryLocked(instance)) IAllocator::Instance()->Dealloc(instance, "", 0, "", eAllocType_Object);
    }

    // A released slot back to empty, so that a later GetInstance builds a new instance.
    // The program never does this; tests that build and destroy several engines in one
    // process do.
    static void ForgetRelease() {
        if (IsReleased()) m_poSingleton = nullptr;
    }

    // The slot as it stands (empty, live or the released marker): for tests and start-up
    // checks; never dereference it.
    static const void* PeekSlot() { return m_poSingleton; }
    static bool IsReleased() { return m_poSingleton == Released(); }

private:
    static T* Released() { return reinterpret_cast<T*>(static_cast<uintptr_t>(2)); }

    static T* m_poSingleton;
};

template <class T>
T* TSingleton<T>::m_poSingleton = nullptr;

}  // namespace NOX

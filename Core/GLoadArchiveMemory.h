// The caller's memory that receives a loaded archive image. Besides the image buffer it
// keeps the managed blocks inside the image (arrays that would otherwise count as
// separate allocations) with their byte sizes, which the memory lock answers for, and
// the destructor to run for each root object taken out of the image.
#pragma once
#include <functional>
#include <map>

#include "Core/CGrowableArray.h"
#include "Core/GArchiveMemory.h"
#include "Core/GSTLAllocator.h"
#include "Core/Object.h"

namespace NOX {

class GLoadArchiveMemory : public GArchiveMemory {
public:
    typedef CGrowableArray<void*, 0, 0, _FwAllocator> ManagedPointerArray;
    typedef CGrowableArray<u32, 0, 0, _FwAllocator> ManagedSizeArray;
    typedef void (*ArchiveDataDestructorFunc)(void* object);
    typedef std::map<void*, ArchiveDataDestructorFunc, std::less<void*>,
                     GSTLAllocator<std::pair<void* const, ArchiveDataDestructorFunc>>>
        DataDestructorMap;

    // The destructor recorded for a root of type T: runs T's (virtual) destructor on
    // the object in place; the image keeps its memory.
    template <class T>
    static void ArchiveDataDestructor(void* object) {
        static_cast<T*>(object)->~T();
    }
    // The destructor recorded for an engine-object root: gives back the reference the
    // load counted for the root, so the object goes with its last holder, whichever of
    // the roots holding it goes first (in place: the image keeps its memory).
    template <class T>
    static void ArchiveRootRelease(void* object) {
        T* root = static_cast<T*>(object);
        Release(root);
    }

    explicit GLoadArchiveMemory(IAllocator* allocator = nullptr);
    ~GLoadArchiveMemory() override;

    // Runs the recorded destructors (root releases) in address order while the image is
    // still locked, then unlocks the image, forgets the managed blocks and empties the
    // buffer.
    void ReleaseMemory() override;

    ManagedPointerArray& GetManagedPointers() { return m_ManagedPointers; }
    const ManagedPointerArray& GetManagedPointers() const { return m_ManagedPointers; }
    ManagedSizeArray& GetManagedSizes() { return m_ManagedSizes; }
    const ManagedSizeArray& GetManagedSizes() const { return m_ManagedSizes; }
    DataDestructorMap& GetDataDestructors() { return m_DataDestructors; }
    // Records (or replaces) the destructor of a root object.
    void SetDataDestructor(void* object, ArchiveDataDestructorFunc destructor) {
        m_DataDestructors[object] = destructor;
    }

private:
    ManagedPointerArray m_ManagedPointers;
    ManagedSizeArray m_ManagedSizes;
    DataDestructorMap m_DataDestructors;
};

}  // namespace NOX

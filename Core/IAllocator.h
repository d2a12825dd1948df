// The engine's one heap interface. Every engine and game allocation goes through the
// process-wide instance with a source tag (file, line, function) and, for most calls,
// the kind of request, so that a diagnostic allocator could account for it.
#pragma once
#include "Platform/Types.h"

namespace NOX {

// What an allocation is for; a free passes the kind of the matching allocation.
enum eAllocType {
    eAllocType_Container = 0,  // raw storage of containers (growable arrays, map nodes)
    eAllocType_Object = 1,     // one object: tagged new, NoxDelete, singletons
    eAllocType_Array = 2,      // counted array: NoxNewA, NoxDeleteA
    eAllocType_Aligned = 3,    // aligned block: MemAlign, MemAlignFree
};

enum eDump_VerboseLevel {
    eDump_Summary = 0,
    eDump_Blocks = 1,
    eDump_Everything = 2,
};

class IAllocator {
public:
    virtual ~IAllocator();

    virtual void* Alloc(unsigned long size, const char* file, unsigned int line, const char* function,
                        eAllocType kind) = 0;
    virtual void* Calloc(unsigned long count, unsigned long size, const char* file, unsigned int line,
                         const char* function) = 0;
    virtual void* Realloc(void* p, unsigned long size, const char* file, unsigned int line,
                          const char* function) = 0;
    virtual void Dealloc(void* p, const char* file, unsigned int line, const char* function, eAllocType kind) = 0;
    virtual void* MemAlign(unsigned long size, unsigned long align, const char* file, unsigned int line,
                           const char* function, eAllocType kind) = 0;
    virtual void* MemAlignRealloc(void* p, unsigned long size, unsigned long align, const char* file,
                                  unsigned int line, const char* function) = 0;
    virtual void MemAlignFree(void* p, const char* file, unsigned int line, const char* function,
                              eAllocType kind) = 0;

    // Diagnostic hooks; the engine's allocator gives them no behaviour.
    virtual void PushUserContext(void* context);
    virtual void* PopUserContext();
    virtual void DumpCurrentUserContext();
    virtual void Dump(eDump_VerboseLevel level);
    virtual void AddBreakpoint(void* p);

    // The slot holding the process-wide allocator. It is filled with the default
    // allocator on first use, and again if something asks after the last holder
    // destroyed it at exit (a late free then still finds a heap).
    static IAllocator*& Instance();
    // With null: builds a CDefaultAllocator with the plain global new and returns it.
    // With an allocator: destroys it with the plain global delete and returns null.
    static IAllocator* CreateOrDestroy(IAllocator* p);

    // Number of living GMem holders.
    s32 GetRefCount() const { return m_iRefCount; }

protected:
    IAllocator() = default;

private:
    friend class GMem;
    s32 m_iRefCount = 0;
};

}  // namespace NOX

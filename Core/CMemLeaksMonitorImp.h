// The process-wide live-object monitor behind Object::CMemLeaksMonitor: it keeps the
// registry's switch and the number of objects a registry dump would list. The
// registry sets are kept for a diagnostic build; nothing records objects in them.
#pragma once
#include <set>

#include "Core/GMem.h"
#include "Core/GSTLAllocator.h"
#include "Platform/OS/OS.h"

namespace NOX {

class Object;

class CMemLeaksMonitorImp {
public:
    typedef std::set<const Object*, std::less<const Object*>, GSTLAllocator<const Object*>> ObjectSet;

    CMemLeaksMonitorImp();
    ~CMemLeaksMonitorImp();
    CMemLeaksMonitorImp(const CMemLeaksMonitorImp&) = delete;
    CMemLeaksMonitorImp& operator=(const CMemLeaksMonitorImp&) = delete;

    // A monitor is trusted only while it still points at itself.
    bool IsValid() const { return m_pSelf == this; }

    void IncreaseInternalRefNumber();
    void DecreaseInternalRefNumber();
    int GetInternalRefNumber() const;

    void SetRegistryEnabled(bool on);
    bool IsRegistryEnabled() const;
    void SetMaxDumpedObjectsNumber(unsigned int n);
    unsigned int GetMaxDumpedObjectsNumber() const;

private:
    class Lock {
    public:
        explicit Lock(const CMemLeaksMonitorImp& m) : m_Mutex(m.m_Mutex) { OSLockMutex(&m_Mutex); }
        ~Lock() { OSUnlockMutex(&m_Mutex); }

    private:
        OSMutex& m_Mutex;
    };

    const CMemLeaksMonitorImp* m_pSelf;
    GMem m_Holder;  // keeps the allocator and the memory lock alive as long as the monitor
    ObjectSet m_LiveObjects;
    ObjectSet m_ReportedObjects;
    unsigned int m_uMaxDumpedObjects;
    bool m_bRegistryEnabled;
    int m_iInternalRefNumber;
    mutable OSMutex m_Mutex;
    bool m_bMutexReady;
};

}  // namespace NOX

#include "Core/Object.h"

#include <cstddef>
#include <new>

#include "Core/CMemLeaksMonitorImp.h"
#include "Core/CMemLocker.h"
#include "Core/GArchive.h"
#include "Core/GMem.h"
#include "Core/IAllocator.h"
#include "Core/NoxNew.h"

namespace NOX {

namespace {

// The record is the virtual table word followed by the 4-byte count; a derived class's
// first field may sit right after the count, so the record ends there.
struct RecordLayout {
    void* vtable;
    int refCount;
};

}  // namespace

const unsigned int Object::kRecordSize = offsetof(RecordLayout, refCount) + sizeof(int);

Object::~Object() {}

void Object::Dump() const {}

unsigned int Object::Serialize(GArchive& archive) {
    // The image already holds the record in place: the walk only steps over it. Aligning
    // to the count skips the virtual-table word in front of it.
    if (!archive.IsWalking()) return kRecordSize;
    unsigned int total = archive >> m_iRefCount;
    archive.AdvanceReadingPosition(kRecordSize - total);
    return kRecordSize;
}

unsigned int Object::GetClassId() const { return 0; }

Object::DeallocatorFunc Object::GetDeallocatorFunc() const { return &Object::DefaultDeallocatorFunc; }

void Object::DefaultDeallocatorFunc(const Object* o) {
    if (!o) return;
    // The block starts at the complete object, which a secondary base may not.
    void* block = const_cast<void*>(dynamic_cast<const void*>(o));
    o->~Object();
    if (!IsMemoryLocked(block)) IAllocator::Instance()->Dealloc(block, "", 0, "", eAllocType_Object);
}

void Object::EnableInstancesRegistry(bool on) {
    if (CMemLeaksMonitorImp* monitor = CMemLeaksMonitor::Imp()) monitor->SetRegistryEnabled(on);
}

void Object::SetMaxDumpedObjectsNumber(unsigned int n) {
    if (CMemLeaksMonitorImp* monitor = CMemLeaksMonitor::Imp()) monitor->SetMaxDumpedObjectsNumber(n);
}

CMemLeaksMonitorImp*& Object::CMemLeaksMonitor::Imp() {
    static CMemLeaksMonitorImp* s_pImp = nullptr;
    static bool s_bInitialised = false;
    if (!s_bInitialised) {
        s_bInitialised = true;
        void* block = IAllocator::Instance()->Alloc(sizeof(CMemLeaksMonitorImp), "", 0, "", eAllocType_Object);
        if (block) s_pImp = new (block) CMemLeaksMonitorImp();
    }
    return s_pImp;
}

Object::CMemLeaksMonitor::CMemLeaksMonitor() {
    if (CMemLeaksMonitorImp* monitor = Imp()) monitor->IncreaseInternalRefNumber();
}

Object::CMemLeaksMonitor::~CMemLeaksMonitor() {
    CMemLeaksMonitorImp*& monitor = Imp();
    if (!monitor || !monitor->IsValid()) return;
    monitor->DecreaseInternalRefNumber();
    if (monitor->GetInternalRefNumber() != 0) return;
    // The monitor's own holder goes with it: keep the allocator alive across its free.
    GMem keepAlive;
    NoxDelete(monitor, keepAlive, "", 0, "");
    monitor = nullptr;
}

// Built during static initialisation; the last handle to go deletes the monitor.
Object::CMemLeaksMonitor g_defaultMemLeaksMonitor;

}  // namespace NOX

/*
 * Keeps the live-object monitor's settings and its internal reference number, each read and
 * written under one mutex through the scoped Lock. The constructor starts with the registry off
 * and a dump limit of 5.
 */
#include "Core/CMemLeaksMonitorImp.h"

namespace NOX {

CMemLeaksMonitorImp::CMemLeaksMonitorImp()
    : m_pSelf(this),
      m_uMaxDumpedObjects(5),
      m_bRegistryEnabled(false),
      m_iInternalRefNumber(0),
      m_bMutexReady(false) {
    // The accessors lock this mutex, so it must be initialised before the first of them runs.
    OSInitMutex(&m_Mutex);
    m_bMutexReady = true;
}

CMemLeaksMonitorImp::~CMemLeaksMonitorImp() { m_pSelf = nullptr; }

void CMemLeaksMonitorImp::IncreaseInternalRefNumber() {
    Lock lock(*this);
    ++m_iInternalRefNumber;
}

void CMemLeaksMonitorImp::DecreaseInternalRefNumber() {
    Lock lock(*this);
    --m_iInternalRefNumber;
}

// The result is a copy taken under the lock; another thread may change the number right after.
int CMemLeaksMonitorImp::GetInternalRefNumber() const {
    Lock lock(*this);
    return m_iInternalRefNumber;
}

void CMemLeaksMonitorImp::SetRegistryEnabled(bool on) {
    Lock lock(*this);
    m_bRegistryEnabled = on;
}

bool CMemLeaksMonitorImp::IsRegistryEnabled() const {
    Lock lock(*this);
    return m_bRegistryEnabled;
}

void CMemLeaksMonitorImp::SetMaxDumpedObjectsNumber(unsigned int n) {
    Lock lock(*this);
    m_uMaxDumpedObjects = n;
}

unsigned int CMemLeaksMonitorImp::GetMaxDumpedObjectsNumber() const {
    Lock lock(*this);
    return m_uMaxDumpedObjects;
}

}  // namespace NOX

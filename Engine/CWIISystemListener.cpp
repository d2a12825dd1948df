/*
 * Starts a listener with everything enabled and no requests, its mutex initialised before the flag
 * is raised.
 */
#include "Engine/CWIISystemListener.h"

namespace NOX {

CWIISystemListener::CWIISystemListener() : m_uiEnabled(ENABLE_ALL), m_uiRequests(0), m_bLockInitialized(false) {
    OSInitMutex(&m_oLock);
    m_bLockInitialized = true;
}

CWIISystemListener::~CWIISystemListener() {}

}  // namespace NOX

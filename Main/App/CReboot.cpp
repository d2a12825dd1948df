/*
 * Gives fixed boot answers: source -1, reboot refused. Destroying the instance clears the shared
 * pointer only if it points there.
 */
#include "Main/App/CReboot.h"

#include "Core/NoxNew.h"

CReboot* CReboot::s_poReboot = nullptr;

CReboot::CReboot() = default;

CReboot::~CReboot() {
    if (s_poReboot == this) s_poReboot = nullptr;
}

void CReboot::Release() {
    CReboot* self = this;
    NOX::NOX_SAFE_DELETE(self);
}

int CReboot::GetBootInfo(EBootFrom*, _LAUNCH_DATA*) { return m_iBootFrom; }

bool CReboot::Reboot(_LAUNCH_DATA*, bool) { return false; }

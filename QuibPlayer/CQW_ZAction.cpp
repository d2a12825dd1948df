#include "QuibPlayer/CQW_ZAction.h"

#include "Core/NoxNew.h"

CQW_ZAction* CQW_ZAction::Release(const CQW_ZFlashFile*) {
    CQW_ZAction* next = m_poNext;
    CQW_ZAction* self = this;
    NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
    return next;
}

#include "QuibPlayer/CQW_ZAction.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/CQW_ZAllocator.h"
#include "QuibPlayer/CQW_ZFlashFile.h"

CQW_ZAction* CQW_ZAction::Release(const CQW_ZFlashFile* movie) {
    CQW_ZAction* next = m_poNext;
    CQW_ZAllocator* pools = movie ? movie->GetAllocator() : nullptr;
    if (!pools) pools = CQW_ZAllocator::s_poAllocator;
    // Pool actions go back to their slot, the others to the engine allocator.
    if (pools && pools->ReleaseAction(this)) return next;
    CQW_ZAction* self = this;
    NOX::NoxDelete(self, NOX::gmem, __FILE__, __LINE__, __func__);
    return next;
}

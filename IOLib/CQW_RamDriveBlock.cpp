/*
 * Shares one heap block among counted holders. Create starts the count at one, and the Release
 * that brings it to zero deletes the object, whose destructor frees the bytes.
 */
#include "IOLib/CQW_RamDriveBlock.h"

#include "Core/CExtMemAllocatorBase.h"
#include "Core/NoxNew.h"

CQW_RamDriveBlock* CQW_RamDriveBlock::Create(void* data) {
    if (!data) return nullptr;
    CQW_RamDriveBlock* block = NOX_NEW CQW_RamDriveBlock(data);
    if (!block) NOX::CExtMemAllocatorBase::Free(data, __FILE__, __LINE__, __func__);
    return block;
}

CQW_RamDriveBlock::CQW_RamDriveBlock(void* data) : m_pData(data), m_iHolders(1) {}

CQW_RamDriveBlock::~CQW_RamDriveBlock() { NOX::CExtMemAllocatorBase::Free(m_pData, __FILE__, __LINE__, __func__); }

void CQW_RamDriveBlock::Release() {
    if (--m_iHolders > 0) return;
    CQW_RamDriveBlock* self = this;
    // No member may be touched after this.
    NOX::NOX_SAFE_DELETE(self);
}

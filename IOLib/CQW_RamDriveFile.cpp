/*
 * Ties a file's name, its hold on a shared block and its place in a doubly linked list into one
 * record. The list is reached through m_ppOwner, the address of its head pointer, which is null
 * while the record is in no list. LinkAtEnd and Unlink keep it in step with the neighbours' links.
 */
#include "IOLib/CQW_RamDriveFile.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "IOLib/CQW_RamDriveBlock.h"
#include "IOLib/CQW_RamDriveDataPak.h"

CQW_RamDriveFile::CQW_RamDriveFile(const char* name, int category)
    : m_pszName(nullptr),
      m_pBlock(nullptr),
      m_iSize(0),
      m_eCategory(category),
      m_iReferences(1),
      m_bLoading(false),
      m_pNext(nullptr),
      m_pPrev(nullptr),
      m_ppOwner(nullptr),
      m_pDataPak(nullptr),
      m_pParent(nullptr) {
    if (!name) name = "";
    const size_t length = std::strlen(name);
    m_pszName = NOX::NoxNewA<char>(length + 1, __FILE__, __LINE__, __func__, 1);
    if (m_pszName) std::memcpy(m_pszName, name, length + 1);
}

CQW_RamDriveFile::~CQW_RamDriveFile() {
    Unlink();
    NOX::NOX_SAFE_DELETE_A(m_pszName);
    SetData(nullptr, 0);
    NOX::NOX_SAFE_DELETE(m_pDataPak);
}

CQW_RamDriveDataPak* CQW_RamDriveFile::CreateRamDriveDataPak() {
    NOX::NOX_SAFE_DELETE(m_pDataPak);
    m_pDataPak = NOX_NEW CQW_RamDriveDataPak();
    return m_pDataPak;
}

void CQW_RamDriveFile::SetData(void* data, int size) {
    m_iSize = size;
    // The same pointer keeps its block, because releasing it could free the very bytes being set;
    // only the size changes then.
    if (m_pBlock && m_pBlock->GetData() == data) return;
    if (m_pBlock) m_pBlock->Release();
    m_pBlock = CQW_RamDriveBlock::Create(data);
}

void* CQW_RamDriveFile::GetData() const { return m_pBlock ? m_pBlock->GetData() : nullptr; }

void CQW_RamDriveFile::LinkAtEnd(CQW_RamDriveFile** head) {
    // Afterwards m_pNext is null, as the new last record needs.
    Unlink();
    if (!head) return;
    CQW_RamDriveFile* last = *head;
    while (last && last->m_pNext) last = last->m_pNext;
    if (last) {
        last->m_pNext = this;
        m_pPrev = last;
    } else {
        *head = this;
    }
    m_ppOwner = head;
}

void CQW_RamDriveFile::Unlink() {
    if (!m_ppOwner) return;
    // The first record has no predecessor, so the list's head pointer moves on instead.
    if (m_pPrev) {
        m_pPrev->m_pNext = m_pNext;
    } else {
        *m_ppOwner = m_pNext;
    }
    if (m_pNext) m_pNext->m_pPrev = m_pPrev;
    m_pNext = m_pPrev = nullptr;
    m_ppOwner = nullptr;
}

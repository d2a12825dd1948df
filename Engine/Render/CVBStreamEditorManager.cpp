/*
 * Gives each locked vertex buffer a lookup table from a fixed pool. GetEditor marks a free slot
 * under the mutex, then fills its table from the vertex declaration; Find reads that table, and
 * ReleaseEditor makes the slot available again. Only the in-use flags are shared between threads,
 * so a table belongs to whoever holds its slot.
 */
#include "Engine/Render/CVBStreamEditorManager.h"

#include <mutex>

#include "Core/CLog.h"

namespace NOX {

CVBLockedDataEditor::CVBLockedDataEditor() : m_aEntries(), m_uiStride(0), m_bInUse(false) {}

const CVBLockedDataEditor::SEntry* CVBLockedDataEditor::Find(unsigned int usage, unsigned int usageIndex) const {
    // Both indices are checked separately: a usage index that is too large would otherwise land in
    // the next usage's row.
    if (usage >= DECLUSAGE_COUNT || usageIndex >= kDeclUsageIndexCount) return nullptr;
    const SEntry& entry = m_aEntries[usage * kDeclUsageIndexCount + usageIndex];
    // Fill clears the whole table, so a null getter marks a pair that the declaration did not
    // name.
    return entry.get ? &entry : nullptr;
}

void CVBLockedDataEditor::Fill(unsigned char* data, const SVertexElement* declaration, unsigned long count) {
    // Slots are reused, and entries from the previous buffer's declaration must not show through.
    for (unsigned int i = 0; i < kEntryCount; ++i) m_aEntries[i] = SEntry{nullptr, nullptr, nullptr, 0};
    m_uiStride = ComputeVertexSize(declaration, count);
    const unsigned int n = CountDeclarationElements(declaration, count);
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = declaration[i];
        if (!e.IsValid()) continue;
        const SVBDeclTypeInfo& row = g_VBDeclTypeInfoTable[e.m_uiType];
        const u32 count = e.m_uiType >= DECLTYPE_COLOR5650 ? 4 : row.count;
        // With null data the codecs are still entered but the address is null, so a non-null Find
        // result does not prove there is an address.
        m_aEntries[e.m_uiUsage * kDeclUsageIndexCount + e.m_uiUsageIndex] =
            SEntry{row.get, row.set, data ? data + e.m_uiOffset : nullptr, count};
    }
}

CVBStreamEditorManager* CVBStreamEditorManager::Get() {
    static std::mutex s_Creation;
    // Guards the creation itself; the pool's own mutex cannot do that, as it exists only once the
    // pool does.
    std::lock_guard<std::mutex> guard(s_Creation);
    return GetInstance();
}

CVBStreamEditorManager::CVBStreamEditorManager() : m_bReady(false) {
    OSInitMutex(&m_Mutex);
    m_bReady = true;
}

CVBStreamEditorManager::~CVBStreamEditorManager() {}

CVBLockedDataEditor* CVBStreamEditorManager::GetEditor(const void* data,
                                                       const CGrowableArray<SVertexElement>& declaration) {
    CVBLockedDataEditor* editor = nullptr;
    OSLockMutex(&m_Mutex);
    for (unsigned int i = 0; i < kEditorCount && !editor; ++i) {
        if (!m_aEditors[i].m_bInUse) {
            editor = &m_aEditors[i];
            // Marked before the mutex is released, so that two threads cannot pick the same slot.
            editor->m_bInUse = true;
        }
    }
    OSUnlockMutex(&m_Mutex);
    if (!editor) {
        CLog::OnConsole("CVBStreamEditorManager: all %u vertex stream editors are in use\n", kEditorCount);
        return nullptr;
    }
    // The slot is the caller's now: it is filled outside the mutex.
    editor->Fill(static_cast<unsigned char*>(const_cast<void*>(data)), declaration.begin(), declaration.size());
    return editor;
}

// The slot is found by address, so an editor from outside the pool changes nothing. The table
// keeps its old contents until the next Fill, and must not be used after this call.
void CVBStreamEditorManager::ReleaseEditor(const CVBLockedDataEditor& editor) {
    OSLockMutex(&m_Mutex);
    for (unsigned int i = 0; i < kEditorCount; ++i) {
        if (&m_aEditors[i] == &editor) m_aEditors[i].m_bInUse = false;
    }
    OSUnlockMutex(&m_Mutex);
}

// The count may be out of date once the mutex is released, so a non-zero result does not guarantee
// that GetEditor succeeds.
unsigned int CVBStreamEditorManager::GetFreeCount() {
    unsigned int free = 0;
    OSLockMutex(&m_Mutex);
    for (unsigned int i = 0; i < kEditorCount; ++i) free += m_aEditors[i].m_bInUse ? 0 : 1;
    OSUnlockMutex(&m_Mutex);
    return free;
}

}  // namespace NOX

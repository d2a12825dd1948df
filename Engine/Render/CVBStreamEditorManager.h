// The access tables of locked vertex buffers. A locked buffer's table maps each (usage,
// usage index) pair to the codecs of its element and the element's address in the first
// vertex, so that an accessor is one table lookup and one call. The pool holds twenty
// tables, handed out and taken back under its mutex: at most twenty buffers are locked
// at a time, and a lock beyond that fails.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GMem.h"
#include "Core/TSingleton.h"
#include "Engine/Render/VertexDeclaration.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CVBLockedDataEditor {
public:
    static constexpr unsigned int kEntryCount = DECLUSAGE_COUNT * kDeclUsageIndexCount;

    struct SEntry {
        VertexGetFunc get;
        VertexSetFunc set;
        unsigned char* address;  // the element in vertex 0
        u32 count;               // values the codecs exchange: components, 4 for a packed colour
    };

    CVBLockedDataEditor();

    // The entry of a pair, or null for a pair outside the table or one the declaration
    // does not name.
    const SEntry* Find(unsigned int usage, unsigned int usageIndex) const;
    u32 GetStride() const { return m_uiStride; }
    bool IsInUse() const { return m_bInUse; }

private:
    friend class CVBStreamEditorManager;
    // Fills the table for a declaration over data: entries of elements outside the
    // tables are left empty; a later element of the same pair wins.
    void Fill(unsigned char* data, const SVertexElement* declaration, unsigned long count);

    SEntry m_aEntries[kEntryCount];
    u32 m_uiStride;
    bool m_bInUse;
};

class CVBStreamEditorManager : public TSingleton<CVBStreamEditorManager> {
public:
    static constexpr unsigned int kEditorCount = 20;

    CVBStreamEditorManager();
    ~CVBStreamEditorManager() override;

    // The pool, created on first use; two threads locking their first buffers at once
    // get the same pool. Null only when it cannot be made.
    static CVBStreamEditorManager* Get();

    // A free table filled for the declaration over data; null when all twenty are in use.
    CVBLockedDataEditor* GetEditor(const void* data, const CGrowableArray<SVertexElement>& declaration);
    void ReleaseEditor(const CVBLockedDataEditor& editor);
    unsigned int GetFreeCount();

    CVBStreamEditorManager(const CVBStreamEditorManager&) = delete;
    CVBStreamEditorManager& operator=(const CVBStreamEditorManager&) = delete;

private:
    GMem m_Holder;
    OSMutex m_Mutex;
    bool m_bReady;
    CVBLockedDataEditor m_aEditors[kEditorCount];
};

}  // namespace NOX

// Keeps up to 20 movies in memory for every state below it (the dialogs' movies, the
// memory-started menus); posts "PROCEED" once they are loaded.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"
#include "Platform/Types.h"

class CQW_GDController::COpenQuibMFiles : public CFSMState {
public:
    static constexpr int kMaxFiles = 20;

    void OnEnter() override;
    void OnExit() override;
    // Into the first free slot (name not copied); dropped silently when all are taken.
    virtual void AddFile(const char* name, bool cleanOnClose);

    u32 m_auiMemoryIds[kMaxFiles] = {};
    const char* m_apszFiles[kMaxFiles] = {};
    bool m_abCleanOnClose[kMaxFiles] = {};
};

// The race's movies kept in memory while the race group runs: the fixed ones the builder
// gives (the replay screen), then, on entry, the start overlay, the players' layouts and
// end-race overlays, the pause screen and the two-player end screen the race needs, each
// only when it has one, the list without gaps. Everything is loaded before "PROCEED";
// leaving unloads it all and forgets the race's own names.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"
#include "Platform/Types.h"

class CGDController::COpenQuibMOverprint : public CFSMState {
public:
    static constexpr int kMaxFiles = 20;

    void OnEnter() override;
    void OnExit() override;
    // A fixed name (not copied); dropped when the list is full.
    void AddFile(const char* name);

    int GetNumFiles() const;
    const char* GetFile(int i) const { return i >= 0 && i < kMaxFiles ? m_apszFiles[i] : nullptr; }
    u32 GetMemoryId(int i) const { return i >= 0 && i < kMaxFiles ? m_auiMemoryIds[i] : 0; }

private:
    // After the names already listed; a null name is skipped.
    void Append(const char* name);

    const char* m_apszFiles[kMaxFiles] = {};
    u32 m_auiMemoryIds[kMaxFiles] = {};
    bool m_abInMemory[kMaxFiles] = {};
    int m_iFixed = 0;
};

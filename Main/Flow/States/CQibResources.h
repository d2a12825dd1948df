// Holds up to six menu fonts (one reference each) for every state below it; posts
// "PROCEED" once they are taken.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"

class CQW_ZFont;

class CQW_GDController::CQibResources : public CFSMState {
public:
    static constexpr int kMaxFonts = 6;

    // Frees the name copies and gives back a font still held.
    ~CQibResources() override;
    void OnEnter() override;
    void OnExit() override;
    // A copy of the name into the first free slot; a seventh is dropped.
    void AddFont(const char* name);

    CQW_ZFont* m_apoFonts[kMaxFonts] = {};
    char* m_apszNames[kMaxFonts] = {};

private:
    void ReleaseFonts();
};

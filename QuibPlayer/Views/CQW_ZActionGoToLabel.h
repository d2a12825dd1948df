// Jumps its timeline to the frame of a label and shows that frame. Its slots are the
// largest of the action pool, which holds every kind of queued action.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionGoToLabel : public CQW_ZAction {
public:
    static constexpr unsigned int kLabelSize = 16;

    // Empty label.
    explicit CQW_ZActionGoToLabel(CQW_ZBinSpriteBookMark* timeline = nullptr);
    // A label the timeline does not carry changes nothing: the frame shown stays.
    int DoAction(CQW_ZFlashFile* movie) override;

    // Copies at most 15 characters.
    void SetLabel(const char* label);
    const char* GetLabel() const { return m_szLabel; }

private:
    char m_szLabel[kLabelSize];
};

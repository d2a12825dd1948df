// A button's action queued for one run: it runs the referenced action on its own
// timeline (the one the button sits in). The referenced action stays with its button;
// only the reference is released after running.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionReference : public CQW_ZAction {
public:
    CQW_ZActionReference(CQW_ZBinSpriteBookMark* timeline, CQW_ZAction* referenced)
        : CQW_ZAction(timeline), m_poReferenced(referenced) {}
    int DoAction(CQW_ZFlashFile* movie) override;

    CQW_ZAction* GetReferenced() const { return m_poReferenced; }

private:
    CQW_ZAction* m_poReferenced;  // the button's
};

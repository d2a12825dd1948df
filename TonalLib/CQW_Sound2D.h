// A sound without position: its update notices the end of playing and follows its
// category (stopped when the category is disabled, started again when it returns).
#pragma once
#include "TonalLib/CQW_Sound.h"

class CQW_Sound2D : public CQW_Sound {
public:
    CQW_Sound2D();
    ~CQW_Sound2D() override;
    // force is not used by this kind.
    void UpdateProperties(unsigned int elapsedMs, bool force) override;

    bool WasPlaying() const { return m_bWasPlaying; }

private:
    bool m_bIsPlaying;
    bool m_bWasPlaying;
};

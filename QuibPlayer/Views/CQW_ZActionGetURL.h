// Opens another movie in place of the movie that runs it: the new movie takes the old
// one's load index, layer and view and joins the play list; the old one closes at the
// end of its frame. Menu movies chain one file to the next this way.
#pragma once
#include "QuibPlayer/Views/CQW_ZAction.h"

class CQW_ZActionGetURL : public CQW_ZAction {
public:
    explicit CQW_ZActionGetURL(CQW_ZBinSpriteBookMark* timeline = nullptr)
        : CQW_ZAction(timeline), m_szURL(nullptr), m_szTarget(nullptr) {}
    // Frees both texts.
    ~CQW_ZActionGetURL() override;

    // 1 once the new movie plays; 0 when it cannot be opened: the old movie goes on,
    // with its view.
    int DoAction(CQW_ZFlashFile* movie) override;

    // Keeps copies of both (null stays null); false when memory runs out (the texts
    // are then unset).
    bool Set(const char* url, const char* target);
    const char* GetURL() const { return m_szURL; }
    // Read from the file, not used when running.
    const char* GetTarget() const { return m_szTarget; }

private:
    void Free();

    char* m_szURL;
    char* m_szTarget;
};

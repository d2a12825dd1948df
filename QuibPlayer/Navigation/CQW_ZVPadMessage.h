// The view of a pad-message movie (a dialog asking for a controller): it shows the
// message text in the movie's object of the dialog's text item, takes no pad input,
// paints no background, and lets the movie be drawn only while pad notification is on.
#pragma once
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZView.h"

class CQW_ZVPadMessage : public CQW_ZView {
public:
    // textObject: the name of the object that shows the text (copied when owned, else
    // borrowed); pad number -1, text empty.
    CQW_ZVPadMessage(CQW_ZFlashFile* movie, const char* textObject, bool owned);
    ~CQW_ZVPadMessage() override;

    // No background painting; the movie's navigation takes input from no pad.
    void InitWindow() override;
    // The text object shows the view's text.
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    // Drawn only while pad notification is enabled.
    bool PreDraw(float dt) override;

    CQW_ZTextEntry& GetText() { return m_oText; }
    s16 GetPadNumber() const { return m_sPadNumber; }
    void SetPadNumber(s16 pad) { m_sPadNumber = pad; }
    const char* GetTextObjectName() const { return m_szTextObject; }

private:
    const char* m_szTextObject;
    u8 m_bOwned;
    CQW_ZTextEntry m_oText;
    s16 m_sPadNumber;
};

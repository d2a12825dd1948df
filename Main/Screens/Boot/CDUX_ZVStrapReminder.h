// The wrist-strap reminder ("Menu\strap_reminder."): two pictures in the console's
// language, "GfxPak\NTSC\StrapA_<language>.bin" and "StrapB_...", shown in turn for 5
// seconds each behind the movie; the screen ends after 20 seconds, or on any input once
// the first second has passed. The HOME button menu is blocked while it shows (reset and
// power stay available); the menu's 2D camera shows the movie's band from y 20 to 448
// meanwhile and gets its frustum back when the screen closes.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GString.h"
#include "Engine/Scene/CFrustum.h"
#include "Main/FrontEnd/CDUX_ZView.h"

namespace NOX {
class CArchiveMemory;
class NOX_Sprite;
}  // namespace NOX

class CDUX_ZVStrapReminder : public CDUX_ZView {
public:
    static constexpr int kPictures = 2;
    static constexpr int kNameSize = 260;

    // Loads both pictures and blocks the HOME button menu.
    CDUX_ZVStrapReminder(CQW_ZFlashFile* file, int* focusStore);
    // The system mask and the 2D camera's frustum back; the pictures go.
    ~CDUX_ZVStrapReminder() override;

    void Frame(float dt) override;
    // Draws the current picture under the movie; true.
    bool PreDraw(float dt) override;
    void PostDraw(float) override {}
    bool CommandFilter(const SInputMessage* msg) override;

    // "_French", "_Spanish_US" or "_English" for a console language.
    static const char* LanguageSuffix(unsigned int language);

    int GetCurrentPicture() const { return m_iCurrentPicture; }
    const char* GetPictureName(int i) const { return m_aszPictureNames[i]; }
    NOX::NOX_Sprite* GetSprite(int i) const { return m_apoSprites[i]; }
    float GetTimeLeft() const { return m_fTimeLeft; }

private:
    float m_fTimeLeft;
    float m_fPictureTimeLeft;
    bool m_bSkipAllowed;
    float m_fPicturePeriod;
    float m_fDisplayTime;
    float m_fMinimumTime;
    bool m_bCameraSaved;
    NOX::GString m_sFolder;
    char m_aszPictureNames[kPictures][kNameSize];
    NOX::CArchiveMemory* m_apoMemories[kPictures];
    int m_iCurrentPicture;
    NOX::NOX_Sprite* m_apoSprites[kPictures];
    NOX::SFrustumParams m_oSavedFrustum;
    NOX::GMatrix m_oSavedMatrix;
    unsigned int m_uiSavedSystemMask;
};

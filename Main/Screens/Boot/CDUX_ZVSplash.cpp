/*
 * Ties a screen's life to the film in the application's background. The constructor reads the
 * film's name to decide whether input may skip it, the frame pauses and resumes the player as the
 * movie loses and regains activity, and the destructor reads the name again to set tip flags and
 * choose the music. Both the end of the film and a skip ask for the same exit, so whichever comes
 * first counts.
 */
#include "Main/Screens/Boot/CDUX_ZVSplash.h"

#include <cstring>
#include <strings.h>

#include "Engine/Sound/IVideoPlayer.h"
#include "InputLib/SInputMessage.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Boot/BootSupport.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "TonalLib/CQW_JukeBox.h"

const char* const CDUX_ZVSplash::kPartnerLogoFilm = "";

namespace {

// The career's explanation films, and the tip each one stands for: the career tip flag
// and the settings tip flag.
struct STipFilm {
    const char* szName;
    int iCareerTip;
    int iSettingsTip;
};
// A row ties one film to both flags: when "IntTeam" ends, career tip 7 and settings tip 1 are set.
const STipFilm kTipFilms[] = {{"IntChall", 6, 0}, {"IntTeam", 7, 1}, {"IntTalen", 8, 2}, {"Int1Race", 9, 3}};

// Films that must be seen whole.
const char* const kUnskippable[] = {"IntTeam", "IntTalen", "IntChall", "Win1", "Int1Race"};
// Films after which the music stays off (compared over their own length).
const char* const kSilentAfter[] = {"copperfo", "intro", "Varnholt"};

// Ignores case and whatever follows the prefix, so "Intro_2" begins with "intro".
bool BeginsWith(const char* name, const char* prefix) {
    // An empty name (the partner logo film's) begins nothing.
    return prefix[0] && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

CDUX_ZVSplash::CDUX_ZVSplash(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZView(file, focusStore), m_poFilm(nullptr), m_bSkippable(true), m_bHeld(false) {
    BootScreens::SetMusicUsage(CQW_JukeBox::eUsage_None);
    // Must be set before FilmName is called, which reads the name through this pointer.
    m_poFilm = IQW_App::s_poApp ? IQW_App::s_poApp->GetBackgroundFMV() : nullptr;
    const char* name = FilmName();
    // One match makes the flag false, and the && keeps it so for the remaining names.
    for (const char* film : kUnskippable) m_bSkippable = m_bSkippable && strcasecmp(name, film) != 0;
    if (kPartnerLogoFilm[0] && strcasecmp(name, kPartnerLogoFilm) == 0) m_bSkippable = false;
    InitAssociations(0, 1);
    AssociateButton("PCBTN_confirm", nullptr, m_bSkippable, false);
}

CDUX_ZVSplash::~CDUX_ZVSplash() {
    // The name is not stored at construction, so this is the film the background holds now.
    const char* name = FilmName();
    if (CDUX_GameModel* model = GetGameModel()) {
        for (const STipFilm& film : kTipFilms) {
            if (strcasecmp(name, film.szName) != 0) continue;
            model->SetTipDialogAlreadyShown(film.iCareerTip, true);
            model->GetSettingsTipFlags()[film.iSettingsTip] = 1;
        }
    }
    bool silent = BeginsWith(name, kPartnerLogoFilm);
    for (const char* film : kSilentAfter) silent = silent || BeginsWith(name, film);
    if (!silent) BootScreens::SetMusicUsage(CQW_JukeBox::eUsage_Menu);
}

// Never null, so the string comparisons can take the result without a check.
const char* CDUX_ZVSplash::FilmName() const { return m_poFilm && m_poFilm->szMovie ? m_poFilm->szMovie : ""; }

bool CDUX_ZVSplash::CommandFilter(const SInputMessage* msg) {
    if (m_bSkippable && msg &&
        (msg->command == CQW_ZInputMng::eCMD_OK || msg->command == CQW_ZInputMng::eCMD_START)) {
        BootScreens::QueueOnce(m_poFile, "PROCEED");
        return false;
    }
    return CDUX_ZView::CommandFilter(msg);
}

void CDUX_ZVSplash::Frame(float dt) {
    NOX::IVideoPlayer* video = m_poFilm ? m_poFilm->poPlayer : nullptr;
    if (!m_poFile || !m_poFile->IsActive()) {
        // m_bHeld lets the pause happen once, not on each inactive frame.
        if (!m_bHeld && video) {
            if (m_poFilm->uiPlaying) video->Pause();
            m_bHeld = true;
        }
        return;
    }
    if (m_bHeld) {
        // A film that was under way goes on; one that was not playing is started instead.
        if (video && m_poFilm->uiPlaying) {
            video->Resume();
        } else if (m_poFilm) {
            m_poFilm->Play();
        }
        m_bHeld = false;
    }
    // No player: nothing will ever play, the film counts as stopped.
    const int status = video ? video->GetStatus() : NOX::VIDEO_STATUS_STOPPED;
    // Statuses other than playing end the screen, a paused one included, which is why the resume
    // above comes before the status is read.
    if (status != NOX::VIDEO_STATUS_PLAYING) BootScreens::QueueOnce(m_poFile, "PROCEED");
    CDUX_ZView::Frame(dt);
}

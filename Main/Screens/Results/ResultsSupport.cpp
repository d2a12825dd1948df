/*
 * Holds what the results screens share: silencing the menus, noting where the loading objects
 * stand, searching an object's ancestors, and turning race results into text. The lookups go from
 * the game model to the career and on to the selected race, and give null where no model or career
 * exists. The time texts rest on ResultInPosition, which finds a runner by finishing place among
 * humans and opponents alike. A gap text is returned in a buffer shared by all views, so it must
 * be used or copied before that buffer is written again.
 */
#include "Main/Screens/Results/ResultsSupport.h"

#include <strings.h>

#include "GenericLib/QWFormat.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Loading/CDUX_ZVEndLoading.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

namespace ResultsSupport {

const QWchar kNoTime[] = u"--:--:--";

namespace {

// A human's race that ended with more than this still to drive did not finish.
constexpr float kUnfinished = 0.000001f;

}  // namespace

void QuietMenus() {
    // This flag is static, so it stays off after the screen has gone, until other code sets it.
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(CQW_JukeBox::eUsage_None);
}

// True means the object was one of the two loading markers and its position is now stored for the
// end-of-loading screen.
bool RecordLoadingPosition(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    const NOX::GMatrix2D& m = obj->GetTransform();
    if (strcasecmp(name, "MOV_load") == 0) {
        CDUX_ZVEndLoading::s_fContinueBtnXPos = m.m[3][0];
        CDUX_ZVEndLoading::s_fContinueBtnYPos = m.m[3][1];
        return true;
    }
    if (strcasecmp(name, "TXT_loading") == 0) {
        CDUX_ZVEndLoading::s_fWhiteBoxXPos = m.m[3][0];
        CDUX_ZVEndLoading::s_fWhiteBoxYPos = m.m[3][1];
        return true;
    }
    return false;
}

// The search starts at the parent, so an object that itself has the panel's name does not count.
// The nearest match wins, and unnamed ancestors are passed over.
CQW_ZPlacedObj* Panel(CQW_ZCallbackObj* obj, const char* panel) {
    for (CQW_ZPlacedObj* o = obj ? obj->GetParent() : nullptr; o; o = o->GetParent())
        if (o->GetName() && strcasecmp(o->GetName(), panel) == 0) return o;
    return nullptr;
}

bool IsInside(const CQW_ZCallbackObj* obj, const char* panel) {
    // The cast only lets a const object use Panel, which changes nothing in it.
    return Panel(const_cast<CQW_ZCallbackObj*>(obj), panel) != nullptr;
}

// A missing string becomes a static empty one, so callers get a pointer they can use without a
// test.
const QWchar* MovieText(CQW_ZFlashFile* movie, const char* key, unsigned int row) {
    static const QWchar kNone[] = u"";
    const QWchar* text = CDUX_ZView::GetMovieString(movie, key, row);
    return text ? text : kNone;
}

// Only A to Z are folded, so accented letters must match exactly. A null name equals nothing, not
// even another null.
bool SameName(const QWchar* a, const QWchar* b) {
    if (!a || !b) return false;
    auto fold = [](QWchar c) { return c >= u'A' && c <= u'Z' ? static_cast<QWchar>(c - u'A' + u'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (fold(*a) != fold(*b)) return false;
    // The loop ends when either name does, so this holds only if both ended together: "Ana"
    // against "Anabel" compares the terminator with "b" and fails.
    return *a == *b;
}

CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

CQW_RPG_Race* SelectedRace() {
    CQW_RPG_System* career = Career();
    return career ? career->GetDynastyMode()->GetSelectedRace() : nullptr;
}

// Places count from 0. Humans are searched before opponents, so a human wins if both carry the
// same place. A result whose opponent slot is empty is skipped, and null means nobody holds the
// place.
const RPG::sRPGSystem_RaceResults* ResultInPosition(const CQW_RPG_Race& race, int p) {
    CQW_RPG_Race& r = const_cast<CQW_RPG_Race&>(race);
    for (int h = 0; h < race.GetNOfHumanDrivers(); ++h)
        if (r.GetRaceResults(h) && r.GetRaceResults(h)->iPosition == p) return r.GetRaceResults(h);
    for (int i = 0; i < race.GetNOfTotalOpponents(); ++i)
        if (r.GetOpponentResult(i) && r.GetOpponentResult(i)->iPosition == p && race.GetOpponent(i))
            return r.GetOpponentResult(i);
    return nullptr;
}

// A lap of exactly 1.0 or less, including the 0 of a lap not set, shows the dashes.
const QWchar* BestLapText(float lap) { return lap > 1.0f ? CDUX_ZView::CreateTimeString(lap, true, false, false) : kNoTime; }

const QWchar* TotalTimeText(CQW_ZFlashFile* movie, const CQW_RPG_Race& race, int p, bool twoPlayerRule) {
    const RPG::sRPGSystem_RaceResults* result = ResultInPosition(race, p);
    const QWchar* dnf = MovieText(movie, "DNF", 1);
    if (!result || !result->bFinished) return dnf;
    // In a two-player race the human records say who ended short of the line: the row of
    // a player whose race the finish timeout stopped reads "DNF". The players are found by
    // the position they finished in, as computer opponents may hold any other place.
    CQW_RPG_Race& r = const_cast<CQW_RPG_Race&>(race);
    // The winner's row is exempt from this rule. The small tolerance keeps a rounding remainder in
    // the distance from turning a finisher into "DNF".
    if (twoPlayerRule && race.IsMultiplayer() && p > 0) {
        for (int h = 0; h < race.GetNOfHumanDrivers(); ++h) {
            const RPG::sRPGSystem_RaceResults* human = r.GetRaceResults(h);
            if (human && human->iPosition == p && human->fDistanceLeft > kUnfinished) return dnf;
        }
    }
    if (p == 0) return CDUX_ZView::CreateTimeString(result->fTotalTime, true, false, false);
    const RPG::sRPGSystem_RaceResults* winner = ResultInPosition(race, 0);
    // The gap is the winner's time less the runner's: 100.0 against 103.5 gives -3.5. If nobody
    // holds place 0, it is the runner's whole time, negated.
    const float gap = (winner ? winner->fTotalTime : 0.0f) - result->fTotalTime;
    // The local copy keeps the last format from reading the buffer it writes to, should
    // CreateTimeString have returned that same buffer.
    QWchar time[CDUX_ZView::kTmpBufferSize];
    QWsnwprintf(time, CDUX_ZView::kTmpBufferSize, u"%s", CDUX_ZView::CreateTimeString(gap, true, false, true));
    QWsnwprintf(CDUX_ZView::s_wszTxtTmpBuffer, CDUX_ZView::kTmpBufferSize, u"+%s", time);
    return CDUX_ZView::s_wszTxtTmpBuffer;
}

}  // namespace ResultsSupport

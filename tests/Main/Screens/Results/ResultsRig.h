// The results screens' rig: the loading screens' rig (which ends the loading thread a
// closed results screen starts) with the sample career, a race of the career selected and
// its result records filled by hand, the results movies opened from the sample disc with
// the game's view factory. The end-of-loading positions and the challenge screen's award
// mark are put back as they were.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Screens/Loading/CDUX_ZVEndLoading.h"
#include "Main/Screens/Results/CDUX_ZVChallengeResults.h"
#include "tests/Main/Screens/Loading/LoadingRig.h"
#include "tests/Main/Support/OverlayRace.h"

namespace ResultsTest {

class ResultsRig : public LoadingTest::LoadingRig {
public:
    // One runner's finish: its race time, best lap, whether it finished, laps completed.
    struct SFinish {
        float total;
        float best;
        bool finished;
        int laps;
    };

protected:
    void SetUp() override {
        m_savedPositions[0] = CDUX_ZVEndLoading::s_fContinueBtnXPos;
        m_savedPositions[1] = CDUX_ZVEndLoading::s_fContinueBtnYPos;
        m_savedPositions[2] = CDUX_ZVEndLoading::s_fWhiteBoxXPos;
        m_savedPositions[3] = CDUX_ZVEndLoading::s_fWhiteBoxYPos;
        m_savedAward = CDUX_ZVChallengeResults::m_bAwardAvailable;
        LoadingRig::SetUp();
        // The loading picture takes its time base at its first use: made here, at the
        // retrace every rig starts from, no later test finds the clock before it.
        CDUX_ZVLoadingScreenBase::GetHandler();
    }
    void TearDown() override {
        LoadingRig::TearDown();
        CDUX_ZVEndLoading::s_fContinueBtnXPos = m_savedPositions[0];
        CDUX_ZVEndLoading::s_fContinueBtnYPos = m_savedPositions[1];
        CDUX_ZVEndLoading::s_fWhiteBoxXPos = m_savedPositions[2];
        CDUX_ZVEndLoading::s_fWhiteBoxYPos = m_savedPositions[3];
        CDUX_ZVChallengeResults::m_bAwardAvailable = m_savedAward;
    }

    // The career's first race of that mode selected, its grid filled; null (with a
    // failure) when the sample career has none.
    CQW_RPG_Race* Select(int mode, bool multiplayer = false) {
        EXPECT_TRUE(OverlayTest::OverlayRace::Select(*model, mode, multiplayer)) << mode;
        CQW_RPG_Race* race = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        if (race) race->FillEmptyPlacesWithOpponents();
        return race;
    }
    // A finish of the race by hand, position by position: the player in playerPosition,
    // the second human (of a two-player race) in secondPosition, the opponents in order in
    // the other places.
    static void Finish(CQW_RPG_Race& race, const std::vector<SFinish>& finishes, int playerPosition = 0,
                       int secondPosition = -1) {
        race.ClearResults();
        int opponent = 0;
        for (int p = 0; p < static_cast<int>(finishes.size()); ++p) {
            RPG::sRPGSystem_RaceResults* r = p == playerPosition   ? race.GetRaceResults(0)
                                             : p == secondPosition ? race.GetRaceResults(1)
                                                                   : race.GetOpponentResult(opponent++);
            ASSERT_NE(r, nullptr);
            r->iPosition = p;
            r->fTotalTime = finishes[p].total;
            r->fLapBestTime = finishes[p].best;
            r->bFinished = finishes[p].finished;
            r->iLapsCompleted = finishes[p].laps;
        }
    }

    // The movie opened and its first frame run.
    template <class View>
    View* OpenResults(const char* file) {
        m_index = Open(file);
        Step();
        m_movie = m_index ? player->GetFile(m_index) : nullptr;
        View* view = m_movie ? dynamic_cast<View*>(m_movie->GetView()) : nullptr;
        EXPECT_NE(view, nullptr) << file;
        return view;
    }
    void CloseResults() {
        if (m_index) Close(m_index);
        m_index = 0;
        m_movie = nullptr;
    }
    CQW_ZPlacedObj* Object(const char* name) { return Find(m_movie, name); }
    // What an object of the movie shows (its dictionary answers for keys).
    std::string Shown(CQW_ZPlacedObj* obj) {
        return obj && obj->GetTextEntry()
                   ? MenuTest::Narrow(obj->GetTextEntry()->GetText(m_movie->GetTextDictionary()))
                   : std::string("(no text)");
    }
    std::string Shown(const char* name) { return Shown(Object(name)); }
    // Text field i of a row button.
    std::string RowText(CDUX_MSTextBtn* row, int i) {
        return row && row->GetText(i) ? MenuTest::Narrow(row->GetText(i)->GetText(m_movie->GetTextDictionary()))
                                      : std::string("(no row)");
    }
    // A key's row in the movie's dictionary.
    std::string Key(const char* key, unsigned int row) {
        return MenuTest::Narrow(CDUX_ZView::GetMovieString(m_movie, key, row));
    }

    u32 m_index = 0;
    CQW_ZFlashFile* m_movie = nullptr;

private:
    float m_savedPositions[4] = {};
    bool m_savedAward = false;
};

}  // namespace ResultsTest

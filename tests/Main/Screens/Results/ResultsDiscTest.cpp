// Each results movie of the sample disc opens with its view and every object the view
// names taken: the row buttons and their texts, the result texts, the time-attack
// panels' texts, the goal rows, the loading icons; "MOV_load" and "TXT_loading" leave
// their places for the end-of-loading screen.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Main/Screens/Results/CDUX_ZVChallengeResults.h"
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVTimeAttackResults.h"
#include "Main/Screens/Results/CDUX_ZVVSClockResults.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "tests/Main/Screens/Results/ResultsRig.h"

namespace {

using ResultsTest::ResultsRig;
typedef CQW_RPG_Race R;

const std::vector<std::string> kIcons = {"MOV_icona00", "MOV_icona01", "MOV_icona02", "MOV_icona03", "MOV_icona04"};
const std::vector<std::string> kResultTexts = {"TXT_event_name", "TXT_result", "TXT_record_time", "TXT_driver_rec"};

std::vector<std::string> Rows(bool team) {
    std::vector<std::string> names = {"TXT_num_pos", "TXT_driver", "TXT_total_time", "TXT_best_time"};
    if (team) names.push_back("TXT_team");
    for (int i = 1; i <= 8; ++i) names.push_back("BTN_position" + std::to_string(i));
    return names;
}

struct SMovieCase {
    const char* movie;
    int mode;
    bool multiplayer;
    std::function<bool(CQW_ZView*)> isView;
    std::vector<std::string> names;
};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class ResultsDisc : public ResultsRig {
protected:
    // Every placed object of one of the names, depth first.
    void Collect(CQW_ZPlacedObj* first, const std::set<std::string>& names, std::vector<CQW_ZPlacedObj*>& out) {
        for (CQW_ZPlacedObj* o = first; o; o = o->GetNext()) {
            if (o->GetName() && names.count(o->GetName())) out.push_back(o);
            Collect(o->GetFirstChild(), names, out);
        }
    }
};

TEST_F(ResultsDisc, EachMovieOpensWithItsViewAndEveryNamedObjectTaken) {
    const SMovieCase cases[] = {
        {"Menu\\quickrace_results.vxf", R::eSeason, false,
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVQuickRaceResults*>(v) != nullptr; },
         Join(Rows(false), kResultTexts)},
        {"Menu\\race_results.vxf", R::eSeason, false,
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVRaceResults*>(v) != nullptr; }, Join(Rows(true), kResultTexts)},
        {"Menu\\multiplayerrace_result.vxf", R::eInstantAction, true,
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVRaceResults*>(v) != nullptr; }, Join(Rows(true), kResultTexts)},
        {"Menu\\vsclock_results.vxf", R::eTimeAttack, false,
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVVSClockResults*>(v) != nullptr; }, kResultTexts},
        {"Menu\\race_result_vsclock.vxf", R::eTimeAttack, false,
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVTimeAttackResults*>(v) != nullptr; },
         {"TXT_event_name", "TXT_time1", "TXT_time2", "TXT_car_1", "TXT_car_2", "TXT_track_1", "TXT_track_2",
          "TXT_weather"}},
        {"Menu\\challenge_result.vxf", R::eChallenge, false,
         [](CQW_ZView* v) { return dynamic_cast<CDUX_ZVChallengeResults*>(v) != nullptr; },
         {"TXT_event_name", "TXT_result", "TXT_goal", "MOV_result1", "MOV_result2", "MOV_result3", "MOV_result4",
          "MOV_result5", "MOV_result1_dis", "MOV_result2_dis", "MOV_result3_dis", "MOV_result4_dis",
          "MOV_result5_dis"}},
    };
    for (const SMovieCase& c : cases) {
        SCOPED_TRACE(c.movie);
        CQW_RPG_Race* race = Select(c.mode, c.multiplayer);
        ASSERT_NE(race, nullptr);
        // Every goal listed, so that every goal row is taken.
        if (c.mode == R::eChallenge)
            for (int slot : {6, 7, 9, 10, 11}) race->GetChallengePars()->abOn[slot] = true;
        CDUX_ZVEndLoading::s_fContinueBtnXPos = CDUX_ZVEndLoading::s_fContinueBtnYPos = -1.0f;
        CDUX_ZVEndLoading::s_fWhiteBoxXPos = CDUX_ZVEndLoading::s_fWhiteBoxYPos = -1.0f;
        CDUX_ZVLoadingScreenBase* view = OpenResults<CDUX_ZVLoadingScreenBase>(c.movie);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(c.isView(view));
        for (int i = 0; i < CDUX_ZVLoadingScreenBase::kIcons; ++i) {
            EXPECT_NE(view->GetIcon(i).GetCallbackObj(), nullptr) << kIcons[static_cast<size_t>(i)];
            EXPECT_TRUE(view->GetIcon(i).IsMeasured()) << kIcons[static_cast<size_t>(i)];
        }

        const std::set<std::string> names(c.names.begin(), c.names.end());
        std::vector<CQW_ZPlacedObj*> found;
        Collect(m_movie->GetDisplayList()->GetFirstObj(), names, found);
        std::set<std::string> seen;
        for (CQW_ZPlacedObj* o : found) {
            seen.insert(o->GetName());
            // Taken by an interface, or given a text by the view (a time of the panel that
            // does not show is hidden instead).
            const bool taken = o->GetCallbackInterface() || (o->GetTextEntry() && !Shown(o).empty()) ||
                               (std::string(o->GetName()) == "TXT_time2" && !o->IsVisible());
            EXPECT_TRUE(taken) << o->GetName();
        }
        for (const std::string& name : c.names) EXPECT_TRUE(seen.count(name)) << name << " is not in the movie";

        CQW_ZPlacedObj* load = Object("MOV_load");
        CQW_ZPlacedObj* loading = Object("TXT_loading");
        ASSERT_NE(load, nullptr);
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(CDUX_ZVEndLoading::s_fContinueBtnXPos, load->GetTransform().m[3][0]);
        EXPECT_EQ(CDUX_ZVEndLoading::s_fContinueBtnYPos, load->GetTransform().m[3][1]);
        EXPECT_EQ(CDUX_ZVEndLoading::s_fWhiteBoxXPos, loading->GetTransform().m[3][0]);
        EXPECT_EQ(CDUX_ZVEndLoading::s_fWhiteBoxYPos, loading->GetTransform().m[3][1]);
        EXPECT_GT(CDUX_ZVEndLoading::s_fContinueBtnXPos, 0.0f);
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

// Every time a results screen shows has its label on the screen: the result rows' time
// and best-lap columns their heads, the lap record's line its own, the time attack's
// record panel and its run's panels theirs (the times stood bare, the lap record's line
// a lone pair of dashes).
TEST_F(ResultsDisc, EachTimeShownHasItsLabel) {
    const struct {
        const char* movie;
        int mode;
        bool multiplayer;
        std::vector<const char*> labels;
    } cases[] = {
        {"Menu\\quickrace_results.vxf", R::eSeason, false, {"RESULTS_TIME", "RESULTS_BEST_LAP", "RESULTS_LAP_RECORD"}},
        {"Menu\\race_results.vxf", R::eSeason, false, {"RESULTS_TIME", "RESULTS_BEST_LAP", "RESULTS_LAP_RECORD"}},
        {"Menu\\multiplayerrace_result.vxf", R::eInstantAction, true,
         {"RESULTS_TIME", "RESULTS_BEST_LAP", "RESULTS_LAP_RECORD"}},
        {"Menu\\race_result_vsclock.vxf", R::eTimeAttack, false, {"RESULTS_TRACK_RECORD", "RESULTS_THIS_RUN"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        ASSERT_NE(Select(c.mode, c.multiplayer), nullptr);
        ASSERT_NE(OpenResults<CDUX_ZVLoadingScreenBase>(c.movie), nullptr);
        std::multiset<std::string> shown;
        std::function<void(CQW_ZPlacedObj*)> walk = [&](CQW_ZPlacedObj* first) {
            for (CQW_ZPlacedObj* o = first; o; o = o->GetNext()) {
                if (!o->IsVisible()) continue;
                // A named text shows its placed entry; a label its edit text's own.
                auto* edit = dynamic_cast<CQW_ZEditText*>(o->GetCharacter());
                const CQW_ZTextEntry* entry = o->GetTextEntry() ? o->GetTextEntry() : edit ? &edit->GetTextEntry() : nullptr;
                if (entry) shown.insert(MenuTest::Narrow(entry->GetText(m_movie->GetTextDictionary())));
                walk(o->GetFirstChild());
            }
        };
        walk(m_movie->GetDisplayList()->GetFirstObj());
        for (const char* label : c.labels) {
            const std::string text = Key(label, 0);
            EXPECT_FALSE(text.empty()) << label;
            EXPECT_EQ(text.find("#UNDEF#"), std::string::npos) << label;
            EXPECT_EQ(shown.count(text), 1u) << label << " \"" << text << "\" is not on the screen once";
        }
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

}  // namespace

// A results screen stands until the player presses the focused row (the player's, or the
// challenge results' continue button), which plays the movie on to its end, where the
// flow's results state hears "MOVIEEND" and moves on (a movie that no state waits for
// closes there). A movie without the row's action or
// without a frame after its stop stands for good.
TEST_F(ResultsDisc, EachMovieEndsOnThePlayersPressAndNotBefore) {
    const struct {
        const char* movie;
        int mode;
        bool multiplayer;
    } cases[] = {
        {"Menu\\quickrace_results.vxf", R::eSeason, false},
        {"Menu\\race_results.vxf", R::eSeason, false},
        {"Menu\\multiplayerrace_result.vxf", R::eInstantAction, true},
        // Its goal rows take no focus: its own continue button takes the press.
        {"Menu\\challenge_result.vxf", R::eChallenge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        CQW_RPG_Race* race = Select(c.mode, c.multiplayer);
        ASSERT_NE(race, nullptr);
        Finish(*race, {{80.0f, 40.0f, true, 2}, {81.0f, 40.5f, true, 2}}, 0, c.multiplayer ? 1 : -1);
        ASSERT_NE(OpenResults<CDUX_ZVLoadingScreenBase>(c.movie), nullptr);
        Step(60);
        EXPECT_EQ(player->GetFile(m_index), m_movie) << "the screen ended by itself";
        Next("remote0 probe ok core\nremote0 hold A");
        Step(2);
        Next("remote0 hold none");
        Step(30);
        const bool ended = player->GetFile(m_index) == nullptr;
        EXPECT_TRUE(ended) << "the press on the player's row never ended the movie";
        if (ended) m_index = 0;
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

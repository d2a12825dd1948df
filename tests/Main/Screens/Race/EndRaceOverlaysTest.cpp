// The three end-race overlays over the sample disc's movies: per race mode (and challenge
// outcome) the view the race main view opens, which buttons are enabled, what their labels
// and the titles show, and which event each button raises; a press while another view
// transition is pending does nothing.
#include <gtest/gtest.h>

#include <string>

#include "Main/Screens/Race/CQW_ZVEndRaceChallenge.h"
#include "Main/Screens/Race/CQW_ZVEndRaceMultiplayer.h"
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "tests/Main/Screens/Race/EndRaceRig.h"

namespace {

using EndRaceTest::EndRaceRig;

enum EView { eSeason, eChallenge, eMultiplayer };

struct SLabel {
    const char* key;  // null: the empty text
    int row;
};

struct SModeCase {
    const char* what;
    const char* tag;  // the career race; null: the mode's keys alone
    int mode;
    bool passed;
    EView view;
    unsigned int enabled;  // bit i: "BTN_choice" i + 1
    SLabel labels[5];
    const char* events[5];
    int titleRow;
    SLabel race;     // "TXT_info2"; null key: the race's own name
    SLabel message;  // "TXT_msg" (challenge overlay)
};

const SModeCase kModeCases[] = {
    {"season, Pick Up championship", "Rookie_PickUp_1", 0, false, eSeason, 0x03,
     {{"LEAVE_RACE", 1}, {"PAUSE", 1}, {}, {}, {}}, {"EXITRQ", "REPLAY", "RESTARTRQ"}, 1, {}, {}},
    {"challenge passed", "NitroChallenge", 1, true, eChallenge, 0x03,
     {{"LEAVE_RACE", 1}, {"PAUSE", 1}, {}, {}, {}}, {"EXITRQ", "REPLAY"}, 6, {}, {"CHALLENGE_RESULT", 0}},
    {"challenge failed", "NitroChallenge", 1, false, eChallenge, 0x07,
     {{"LEAVE_RACE", 1}, {"RESTART_RACE", 0}, {"PAUSE", 1}, {}, {}}, {"EXITRQ", "RESTARTRQ", "REPLAY"}, 6, {},
     {"CHALLENGE_RESULT", 1}},
    // A braking challenge (type 3): the title row is 6 + the type.
    {"braking challenge passed", "OvalBraking", 1, true, eChallenge, 0x03,
     {{"LEAVE_RACE", 1}, {"PAUSE", 1}, {}, {}, {}}, {"EXITRQ", "REPLAY"}, 9, {}, {"CHALLENGE_RESULT", 0}},
    {"time attack: no third button", "OvalTimeAttack", 2, false, eChallenge, 0x03,
     {{"LEAVE_RACE", 0}, {"RESTART_RACE", 0}, {"PAUSE", 1}, {}, {}}, {"EXITRQ", "RESTARTRQ", "REPLAY"}, 17, {},
     {"OVERPRINT_MESSAGES", 8}},
    {"instant action", "InstantRacing", 3, false, eSeason, 0x07,
     {{"LEAVE_RACE", 0}, {"PAUSE", 1}, {"RESTART_RACE", 0}, {}, {}}, {"EXITRQ", "REPLAY", "RESTARTRQ"}, 15, {}, {}},
    {"practice", "OvalPractice", 4, false, eSeason, 0x07,
     {{"LEAVE_RACE", 0}, {"PAUSE", 1}, {"RESTART_RACE", 0}, {}, {}}, {"EXITRQ", "REPLAY", "RESTARTRQ"}, 16, {}, {}},
    {"tutorial", "FirstSteps", 5, false, eChallenge, 0x03,
     {{"LEAVE_RACE_TUTORIAL", 0}, {"RESTART_RACE", 0}, {"PAUSE", 1}, {}, {}}, {"EXITRQ", "RESTARTRQ", "REPLAY"}, 22,
     {"END_RACE_TUTORIAL", 0}, {"END_RACE_TUTORIAL", 1}},
    // The flow opens the multiplayer overlay itself after a two-player race.
    {"tournament", "ShortCup_1", 6, false, eMultiplayer, 0x0f,
     {{"LEAVE_RACE_MP_TOURNAMENT", 1}, {"PAUSE", 1}, {"RESTART_RACE", 0}, {"LEAVE_RACE_MP_TOURNAMENT", 0}, {}},
     {"EXIT", "REPLAY", "RESTARTRQ", "EXITRQ"}, 20, {}, {}},
    // The sample disc's survivor race, as the two-player menu selects it (mode 7, its
    // first event): its title and its own name.
    {"survivor", "OvalSurvivor", 7, false, eMultiplayer, 0x07,
     {{"LEAVE_RACE", 0}, {"PAUSE", 1}, {"RESTART_RACE", 0}, {}, {}}, {"EXITRQ", "REPLAY", "RESTARTRQ", "EXITRQ"}, 19,
     {}, {}},
    // The survivor's keys with no race selected (an event past the list): the race line is empty.
    {"survivor without a race", nullptr, 7, false, eMultiplayer, 0x07,
     {{"LEAVE_RACE", 0}, {"PAUSE", 1}, {"RESTART_RACE", 0}, {}, {}}, {"EXITRQ", "REPLAY", "RESTARTRQ", "EXITRQ"}, 19,
     {"EMPTY_STRING2", 0}, {}},
};

class EndRaceOverlays : public EndRaceRig {
protected:
    // Whether the movie's transitions hold an accepted request of that name.
    static bool Queued(CQW_ZFlashFile* movie, const char* name) {
        const CQW_ZTransitionMng* transitions = movie->GetTransitionMng();
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i) {
            const CQW_ZTransitionMng::SQW_ZTransition& slot = transitions->GetSlot(i);
            if (slot.bActive && std::string(slot.szName) == name) return true;
        }
        return false;
    }
};

TEST_F(EndRaceOverlays, ButtonsLabelsTitlesAndEventsByRaceMode) {
    for (const SModeCase& c : kModeCases) {
        SCOPED_TRACE(c.what);
        CQW_RPG_Race* selected = nullptr;
        if (c.tag) {
            selected = Select(c.tag, c.mode);
            ASSERT_NE(selected, nullptr);
            selected->SetChallengeGlobalResult(c.passed);
        } else {
            SelectKeys(c.mode);
        }
        CQW_ZFlashFile* movie =
            c.view == eMultiplayer ? OpenOverlay(EndRaceTest::kMultiplayerMovie, 4, 0x3) : EndRace(3, 0x1);
        ASSERT_NE(movie, nullptr);
        CQW_ZView* view = movie->GetView();
        const char* names[] = {EndRaceTest::kSeasonMovie, EndRaceTest::kChallengeMovie, EndRaceTest::kMultiplayerMovie};
        EXPECT_STREQ(movie->GetName(), names[c.view]);
        switch (c.view) {
        case eSeason: EXPECT_NE(dynamic_cast<CQW_ZVEndraceSeason*>(view), nullptr); break;
        case eChallenge: EXPECT_NE(dynamic_cast<CQW_ZVEndRaceChallenge*>(view), nullptr); break;
        case eMultiplayer: EXPECT_NE(dynamic_cast<CQW_ZVEndRaceMultiplayer*>(view), nullptr); break;
        }
        ASSERT_NE(view, nullptr);

        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("button " + std::to_string(i + 1));
            const std::string button = "BTN_choice" + std::to_string(i + 1);
            ASSERT_NE(Find(movie, button.c_str()), nullptr);
            const bool enabled = ((c.enabled >> i) & 1u) != 0;
            EXPECT_EQ(Find(movie, button.c_str())->IsEnabled(), enabled);
            // A disabled button keeps the movie's own label.
            if (enabled) {
                EXPECT_EQ(Shown(movie, Child(movie, button, "TXT_button")),
                          Text(movie, c.labels[i].key, c.labels[i].row));
            }

            // The press, as the button's transition (names compared without regard to case).
            const std::string pressed = "btn_CHOICE" + std::to_string(i + 1);
            CQW_ZTransitionMng::SQW_ZTransition t;
            t.Set(pressed.c_str(), CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
            CQW_ZView::s_szViewTransition = nullptr;
            const char* event = c.events[i];
            EXPECT_EQ(view->TransitionRequest(&t), event ? 0 : -1);
            if (c.view == eMultiplayer) {
                // A transition of the overlay's own movie; never the pending view transition.
                EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr);
                if (event) {
                    EXPECT_TRUE(Queued(movie, event));
                }
                movie->GetTransitionMng()->Reset();
            } else {
                EXPECT_STREQ(CQW_ZView::s_szViewTransition, event);
                // Another pending transition is never replaced.
                CQW_ZView::s_szViewTransition = "OPTIONS";
                EXPECT_EQ(view->TransitionRequest(&t), event ? 0 : -1);
                EXPECT_STREQ(CQW_ZView::s_szViewTransition, "OPTIONS");
            }
            CQW_ZView::s_szViewTransition = nullptr;
        }

        EXPECT_EQ(Shown(movie, Find(movie, "TXT_info1")), Text(movie, "GAME_MODES_LOADING_SCREEN", c.titleRow));
        ASSERT_TRUE(c.race.key || selected);
        const SLabel race = c.race.key ? c.race : SLabel{selected->GetRaceNameKey(), selected->GetRaceNameRow()};
        EXPECT_EQ(Shown(movie, Find(movie, "TXT_info2")), Text(movie, race.key, race.row));
        if (c.view == eChallenge) {
            EXPECT_EQ(Shown(movie, Find(movie, "TXT_msg")), Text(movie, c.message.key, c.message.row));
        }
        if (selected) selected->SetChallengeGlobalResult(false);
        EndAll();
    }
}

}  // namespace

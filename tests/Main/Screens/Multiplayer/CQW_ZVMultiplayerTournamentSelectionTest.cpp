// The tournament selection from the sample disc over its tournaments of 3, 5 and 7
// events (types 0, 1 and 2; no races of the others): the first frame's focus, the box
// and rows of the focused tournament, the type fixed by a press, the refused press of a
// tournament without races, the rows' bounded texts, and (drawn) the rows' fields wide
// enough for their texts in English and French.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiplayerTournamentSelection.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "tools/ztiwrite/ZtiWriter.h"
#include "tests/Main/Screens/Multiplayer/DiscScreenRig.h"

using namespace MenuTest;

namespace {

typedef CQW_ZVMultiplayerTournamentSelection Selection;

class TournamentSelection : public DiscScreenRig {
protected:
    void SetUp() override {
        Start();
        dynasty = model->GetRPGSystem()->GetDynastyMode();
        dynasty->SetMultiplayerMode(true);
        dynasty->GetSelection().iMode = CQW_RPG_Race::eTournament;
        dynasty->GetSelection().iTournamentType = 5;
        view = Open<Selection>("Menu\\tournament_selection.vxf");
        ASSERT_NE(view, nullptr);
    }
    // The text of a field inside row r (from 1) of a box, as the movie shows it.
    std::string RowText(const char* box, int row, const char* field) {
        CQW_ZPlacedObj* b = Find(movie, box);
        CQW_ZPlacedObj* r = b ? Find(b->GetFirstChild(), ("MOV_event" + std::to_string(row)).c_str()) : nullptr;
        CQW_ZPlacedObj* f = r ? Find(r->GetFirstChild(), field) : nullptr;
        if (!f || !f->GetTextEntry()) return "(no text)";
        return Narrow(f->GetTextEntry()->GetText(movie->GetTextDictionary()));
    }
    // The four texts event e of a tournament type should show.
    std::vector<std::string> EventTexts(int type, int e) {
        const CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(CQW_RPG_Race::eTournament, 0, 0, 0, type, e);
        if (!race) return {"(no race)"};
        const CQW_RPG_Track* track = model->GetRPGSystem()->GetTracks()->GetTrack(race->GetTrackId());
        return {Movie(track->GetTrackNameKey(), track->GetTrackNameRow()), Movie(track->GetTrackNameKey(), 2),
                std::to_string(race->GetNOfLaps()), Movie("WET_CONDITION", race->IsWet() ? 1 : 0)};
    }
    std::vector<std::string> Shown(const char* box, int row) {
        return {RowText(box, row, "TXT_track_1"), RowText(box, row, "TXT_track_2"), RowText(box, row, "TXT_lap"),
                RowText(box, row, "TXT_weather")};
    }
    void ExpectOnlyBox(const char* box) {
        for (const char* b : {"MOV_status_box3", "MOV_status_box2", "MOV_status_box"})
            EXPECT_EQ(Visible(b), std::string(b) == box) << b;
    }

    CQW_RPG_DynastyMode* dynasty = nullptr;
    Selection* view = nullptr;
};

TEST_F(TournamentSelection, TheSampleCareerHasTournamentsOfThreeFiveAndSevenEvents) {
    const int counts[9] = {3, 5, 7, 0, 0, 0, 0, 0, 0};
    for (int type = 0; type < 9; ++type)
        EXPECT_EQ(dynasty->GetNOfEventsForModality(CQW_RPG_Race::eTournament, 0, 0, 0, type), counts[type]) << type;
    // Both weathers among the five and the seven.
    for (int type = 1; type <= 2; ++type) {
        bool wet = false, dry = false;
        for (int e = 0; e < counts[type]; ++e)
            (dynasty->GetRaceByModeAndEventId(CQW_RPG_Race::eTournament, 0, 0, 0, type, e)->IsWet() ? wet : dry) = true;
        EXPECT_TRUE(wet && dry) << type;
    }
}

TEST_F(TournamentSelection, TheFirstFrameCountsAsAFocusChange) {
    ASSERT_EQ(Button("BTN_tour1"), movie->GetNavigationMng()->GetFocus());
    EXPECT_EQ(dynasty->GetSelection().iTournamentType, 0);
    EXPECT_EQ(Text("TXT_desc"), Movie("MULTIPLAYER_TOURNAMENT_PAGE_DESC", 0));
    ExpectOnlyBox("MOV_status_box3");
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(Shown("MOV_status_box3", r), EventTexts(0, r - 1)) << r;
}

TEST_F(TournamentSelection, FocusChoosesTheTournamentUntilOneIsPressed) {
    FocusOn("BTN_tour2");
    EXPECT_EQ(dynasty->GetSelection().iTournamentType, 1);
    EXPECT_EQ(view->GetCurDesc(), 1);
    EXPECT_EQ(Text("TXT_desc"), Movie("MULTIPLAYER_TOURNAMENT_PAGE_DESC", 1));
    ExpectOnlyBox("MOV_status_box2");
    bool wetShown = false;
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(Shown("MOV_status_box2", r), EventTexts(1, r - 1)) << r;
        wetShown = wetShown || RowText("MOV_status_box2", r, "TXT_weather") == "Wet";
    }
    EXPECT_TRUE(wetShown);

    EXPECT_EQ(view->TransitionRequest(Transition("BTN_tour2")), -1);
    EXPECT_TRUE(view->IsChosen());
    EXPECT_EQ(Button("PCBTN_confirm")->GetState(), eBUTTON_PRESSED);

    // The third tournament's box and description, the chosen tournament's events: five
    // rows of them, then blanks.
    FocusOn("BTN_tour3");
    EXPECT_EQ(dynasty->GetSelection().iTournamentType, 1);
    EXPECT_EQ(Text("TXT_desc"), Movie("MULTIPLAYER_TOURNAMENT_PAGE_DESC", 2));
    ExpectOnlyBox("MOV_status_box");
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Shown("MOV_status_box", r), EventTexts(1, r - 1)) << r;
    for (int r = 6; r <= 7; ++r) EXPECT_EQ(Shown("MOV_status_box", r), (std::vector<std::string>{"", "", "", ""})) << r;
}

TEST_F(TournamentSelection, ATournamentWithoutRacesShowsItsDisabledLookAndIsRefused) {
    // A button's looks: only the current one is enabled (drawn) and focusable.
    auto look = [this](const std::string& name) {
        CQW_ZNavigationObj* b = Button(name.c_str());
        return b && b->IsEnabled() && b->IsFocusable();
    };
    for (int i = 4; i <= 9; ++i) {
        const std::string name = "BTN_tour" + std::to_string(i);
        EXPECT_FALSE(look(name)) << name;
        EXPECT_TRUE(look(name + "_dis")) << name;
    }
    EXPECT_TRUE(look("BTN_tour3"));
    EXPECT_FALSE(look("BTN_tour3_dis"));
    FocusOn("BTN_tour9_dis");
    EXPECT_EQ(view->GetCurDesc(), 8);
    // Browsing it hides every box.
    ExpectOnlyBox("");
    dynasty->GetSelection().iTournamentType = 1;
    EXPECT_EQ(view->TransitionRequest(Transition("BTN_tour9")), 0);
    EXPECT_EQ(view->TransitionRequest(Transition("btn_TOUR5")), 0);
    EXPECT_EQ(dynasty->GetSelection().iTournamentType, 1);
    EXPECT_FALSE(view->IsChosen());
    EXPECT_NE(Button("PCBTN_confirm")->GetState(), eBUTTON_PRESSED);
    // Back goes to the flow without a press.
    EXPECT_EQ(view->TransitionRequest(Transition("PCBTN_back")), -1);
    EXPECT_FALSE(view->IsChosen());
}

TEST(TournamentRows, TextsAreCutToTheRowAndTerminated) {
    std::u16string longName(40, u'x');
    QWchar row[Selection::kTextUnits + 4];
    for (QWchar& c : row) c = u'#';
    Selection::CopyRowText(row, reinterpret_cast<const QWchar*>(longName.c_str()));
    EXPECT_EQ(Narrow(row), std::string(Selection::kTextUnits - 1, 'x'));
    EXPECT_EQ(row[Selection::kTextUnits], u'#');
    Selection::CopyRowText(row, nullptr);
    EXPECT_EQ(row[0], 0);
}

// With the fonts drawn: each of a row's fields holds on one line every text it may show, in
// English and in French (the French "Ovale inversé" was cut to "Ovale" by a track field
// sized for "Oval Reverse").
class TournamentSelectionDrawn : public TournamentSelection {
protected:
    void SetUp() override {
        withDevice = true;
        TournamentSelection::SetUp();
    }
    static std::vector<std::u16string> Rows(const std::string& file, const char* key, size_t first, size_t last) {
        std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/Text/" + file);
        std::stringstream source;
        source << in.rdbuf();
        std::vector<Zti::Entry> entries;
        std::string error;
        EXPECT_TRUE(Zti::Parse(source.str(), &entries, &error)) << file << ": " << error;
        std::vector<std::u16string> rows;
        for (const Zti::Entry& e : entries)
            if (e.id == static_cast<int32_t>(QBID(key)))
                for (size_t r = first; r <= last && r < e.rows.size(); ++r) rows.push_back(e.rows[r]);
        EXPECT_EQ(rows.size(), last - first + 1) << file << " " << key;
        return rows;
    }
};

TEST_F(TournamentSelectionDrawn, EveryRowFieldHoldsItsTextsInEachLanguage) {
    struct Case {
        const char* field;
        const char* dictionary;
        const char* key;
        size_t first, last;
    } const kCases[] = {{"TXT_track_1", "Common.txt", "TRACKS", 0, 1},
                        {"TXT_track_2", "Common.txt", "TRACKS", 2, 2},
                        {"TXT_weather", "tournament_selection.txt", "WET_CONDITION", 0, 1}};
    CQW_ZPlacedObj* box = Find(movie, "MOV_status_box");
    CQW_ZPlacedObj* row = box ? Find(box->GetFirstChild(), "MOV_event1") : nullptr;
    ASSERT_NE(row, nullptr);
    for (const Case& c : kCases) {
        CQW_ZPlacedObj* obj = Find(row->GetFirstChild(), c.field);
        ASSERT_NE(obj, nullptr) << c.field;
        ASSERT_EQ(obj->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT) << c.field;
        const CQW_ZEditText* field = static_cast<const CQW_ZEditText*>(obj->GetCharacter());
        for (const std::string language : {"", "USFrench/"})
            for (const std::u16string& text : Rows(language + c.dictionary, c.key, c.first, c.last))
                EXPECT_TRUE(CQW_ZGfxText::EvaluateBBox(nullptr, text.c_str(), static_cast<int>(text.size()),
                                                       field->GetFont(), field->GetRect(), CQW_ZFont::eALIGN_TOP,
                                                       CQW_ZFont::eALIGN_LEFT))
                    << c.field << ": \"" << Narrow(text.c_str()) << "\"";
    }
}

}  // namespace

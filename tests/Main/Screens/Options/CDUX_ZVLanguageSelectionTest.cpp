// The language screen from the sample disc: the button of each language, the focus on
// the language in use, confirming it as going back, another language confirmed through
// the flow and switched on "MAKE_CHANGES" (the options, the RAM drive's menu texts, the
// French texts of the screen, and the shared ones).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Screens/Options/CDUX_ZVLanguageSelection.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "tests/Main/Screens/Menus/TextMenuRig.h"

using namespace MenuTest;

namespace {

TEST(LanguageToButton, MapsEachLanguageToItsButton) {
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {4, 4}, {5, 5}, {6, 7}, {7, 6}, {8, 0}, {-128, 0}, {127, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDUX_ZVLanguageSelection::LanguageToButton(c.first), c.second) << c.first;
        EXPECT_EQ(CDUX_ZVLanguageSelection::ButtonToLanguage(c.second),
                  c.first >= 0 && c.first < CDUXSettings::kNLanguages ? c.first : 0)
            << c.first;
    }
}

class LanguageScreen : public TextMenuRig {
protected:
    // Whether the language's directory holds the menu dictionary (a file name under
    // Menu\\Text) with every key and row of the English one; with words, some of them in
    // other words than the English ones (a dictionary of names only keeps them all).
    void ExpectTranslated(const std::string& file, const char* directory, bool words = true) {
        SCOPED_TRACE(file + " in " + directory);
        const std::string name = "Menu\\Text\\" + file;
        CEnFile::SetLanguageDirectory("USEnglish");
        CQW_ZTextDictionary* english = CQW_ZTextDictionary::LoadBinary(&player->GetTextMng(), nullptr, name.c_str());
        CEnFile::SetLanguageDirectory(directory);
        CQW_ZTextDictionary* other = CQW_ZTextDictionary::LoadBinary(&player->GetTextMng(), nullptr, name.c_str());
        CEnFile::SetLanguageDirectory("USEnglish");
        ASSERT_NE(english, nullptr);
        ASSERT_NE(other, nullptr);
        int translated = 0;
        for (u16 i = 0; i < english->GetEntryCount(); ++i) {
            const CQW_ZTextInfo& entry = english->GetEntries()[i];
            EXPECT_EQ(other->GetNString(entry.iTextId), static_cast<int>(entry.uiRowCount)) << std::hex << entry.iTextId;
            if (entry.uiRowCount > 0 &&
                std::u16string(english->GetString(entry.iTextId, 0)) != other->GetString(entry.iTextId, 0))
                ++translated;
        }
        // A dictionary may also carry its own spelling of a shared text.
        EXPECT_GE(other->GetEntryCount(), english->GetEntryCount());
        if (words) {
            EXPECT_GT(translated, 0);
        }
        english->Release();
        other->Release();
    }

    // Opens the screen with that language in use, in the American set, the menu player
    // the one whose texts a language change reads again.
    void Open(int language) {
        ownRamDrive = true;
        StartApp({"PCBTN_Confirm"});
        savedDirectory = CEnFile::GetLanguageDirectory();
        settings = model->GetSettings();
        settings->SetMenuPlayer(player);
        CDUXSettings::SGameOptionsCfg* options = settings->GetGameOptionsCfg();
        options->iLanguageRegion = CDUXSettings::eRegionAmerica;
        options->iLanguage = static_cast<int8_t>(language);
        LoadMovie("Menu\\language_selection_US.vxf");
        view = dynamic_cast<CDUX_ZVLanguageSelection*>(menu);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        CEnFile::SetLanguageDirectory(savedDirectory.c_str());
        TextMenuRig::TearDown();
    }

    std::string savedDirectory;
    CDUXSettings* settings = nullptr;
    CDUX_ZVLanguageSelection* view = nullptr;
};

TEST_F(LanguageScreen, OpensOnTheLanguageInUse) {
    Open(CDUXSettings::eUSFrench);
    EXPECT_EQ(view->GetLanguageAtStart(), CDUXSettings::eUSFrench);
    EXPECT_EQ(view->GetDescriptionIndex(), 6);
    EXPECT_EQ(Focus(), Find(movie, "BTN_USfrancais"));
    EXPECT_EQ(Text("TXT_desc"), "Play in Canadian French");
    EXPECT_EQ(Caption(6), "Fran\xe7" "ais (US)");
}

TEST_F(LanguageScreen, ConfirmingTheLanguageInUseGoesBack) {
    Open(CDUXSettings::eUSFrench);
    EXPECT_EQ(Request("PCBTN_Confirm"), 0);
    EXPECT_EQ(Queued(), (std::vector<std::pair<std::string, int>>{{"PCBTN_Back", 100}}));
}

// Without a valid language the screen's own choice is the first button, which this disc
// does not offer: the focus is the movie's first language, the description follows it,
// and the confirm goes to the flow.
TEST_F(LanguageScreen, WithoutAValidLanguageConfirmGoesToTheFlow) {
    Open(-1);
    EXPECT_EQ(Focus(), Find(movie, "BTN_USenglish"));
    EXPECT_EQ(view->GetDescriptionIndex(), 5);
    EXPECT_EQ(Request("pcbtn_confirm"), -1);
    EXPECT_TRUE(Queued().empty());
}

TEST_F(LanguageScreen, LanguageButtonsStandForTheConfirmButton) {
    Open(CDUXSettings::eUSFrench);
    for (const char* request : {"BTN_USenglish", "btn_USfrancais"}) {
        Confirm()->SetState(eBUTTON_NORMAL);
        EXPECT_EQ(Request(request), 0) << request;
        EXPECT_EQ(Confirm()->GetState(), eBUTTON_PRESSED) << request;
    }
    EXPECT_TRUE(Queued().empty());
}

TEST_F(LanguageScreen, AnotherLanguageConfirmedThenChanged) {
    Open(CDUXSettings::eUSEnglish);
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    ASSERT_NE(drive, nullptr);
    ASSERT_EQ(drive->Load("Menu\\Text\\Common.zti", CQW_RamDrive::eQW_FC_MenuLanguage), 1);
    ASSERT_EQ(drive->Load("Menu\\Main_page.vxf", CQW_RamDrive::eQW_FC_Menu), 1);
    // Down from American English to American French, then A: the confirm button answers.
    Press("DOWN");
    ASSERT_EQ(Focus(), Find(movie, "BTN_USfrancais"));
    EXPECT_EQ(Text("TXT_desc"), "Play in Canadian French");
    EXPECT_EQ(Text("TXT_lv_season"), "Rookie");
    log.clear();
    Next("remote0 hold A");
    Step();
    Next("remote0 hold none");
    Step(4);
    EXPECT_TRUE(Logged("event PCBTN_Confirm"));
    EXPECT_FALSE(Logged("event BTN_USfrancais"));
    // The flow's dialog: keep the change.
    EXPECT_EQ(Request("MAKE_CHANGES"), -1);
    EXPECT_EQ(settings->GetGameOptions().iLanguage, CDUXSettings::eUSFrench);
    EXPECT_EQ(std::string(CEnFile::GetLanguageDirectory()), "USFrench");
    EXPECT_FALSE(drive->IsLoaded("Menu\\Text\\Common.zti"));
    EXPECT_TRUE(drive->IsLoaded("Menu\\Main_page.vxf"));
    EXPECT_EQ(Caption(5), "Anglais (US)");
    EXPECT_EQ(Text("TXT_desc"), "Jouer en fran\xe7" "ais canadien");
    // The profile strip's season, which the view copied from the shared texts when it
    // opened, follows too while the screen still stands (under the autosave's notice).
    Step();
    EXPECT_EQ(Text("TXT_lv_season"), "D\xe9" "butant");
}

// A French player meets the shared texts in French: every key and row of the English
// shared dictionaries is in the French ones (no "#UNDEF#" on a screen that reads them),
// and once the language is French the dialogs', the pause's and the gear question's texts
// read in French.
TEST_F(LanguageScreen, TheSharedTextsFollowTheLanguage) {
    dictionaries = {"Menu\\Text\\CommonExtra.xml"};
    Open(CDUXSettings::eUSEnglish);
    for (const char* file : {"Common.zti", "CommonExtra.zti"}) ExpectTranslated(file, "USFrench");

    settings->SetLanguage(CDUXSettings::eUSFrench);
    ASSERT_EQ(std::string(CEnFile::GetLanguageDirectory()), "USFrench");
    const CQW_ZTextMng& texts = player->GetTextMng();
    const auto shown = [&texts](const char* key, unsigned int row) {
        return std::u16string(texts.GetString(static_cast<s32>(QBID(key)), row));
    };
    EXPECT_EQ(shown("DLG_YES", 0), u"OUI");
    EXPECT_EQ(shown("DLG_NO", 0), u"NON");
    EXPECT_EQ(shown("PAUSE", 0), u"Jeu en pause");
    EXPECT_EQ(shown("CONFIRM_GEAR", 0), u"Porter l'équipement choisi ?");
    EXPECT_EQ(shown("OPTIONS_BACK", 0), u"B : Retour");
}

// French words a player meets on the way into the game carry their accents: the main
// page read "Carriere" and "Deux joueurs sur un ecran".
TEST_F(LanguageScreen, TheFrenchMainPageIsWrittenWithItsAccents) {
    Open(CDUXSettings::eUSEnglish);
    CEnFile::SetLanguageDirectory("USFrench");
    CQW_ZTextDictionary* french = CQW_ZTextDictionary::LoadBinary(&player->GetTextMng(), nullptr,
                                                                  "Menu\\Text\\Main_page.zti");
    CEnFile::SetLanguageDirectory("USEnglish");
    ASSERT_NE(french, nullptr);
    const struct {
        const char* key;
        unsigned int row;
        std::u16string text;
    } cases[] = {
        {"MAIN_PAGE", 0, u"Carrière"},
        {"MAIN_PAGE_DESC", 0, u"Une carrière de quatre saisons"},
        {"MAIN_PAGE_DESC", 2, u"Deux joueurs sur un écran"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(french->GetString(static_cast<s32>(QBID(c.key)), c.row)), c.text)
            << c.key << " " << c.row;
    french->Release();
}

// Each mode has one French name on every screen that names it: the time-attack menu said
// "Contre-la-montre" and its loading screen and results "Contre la montre"; the ghost race
// and the two-player instant race had a second name on their loading screen and menu.
TEST_F(LanguageScreen, EachFrenchModeHasOneNameOnEveryScreen) {
    Open(CDUXSettings::eUSEnglish);
    CEnFile::SetLanguageDirectory("USFrench");
    auto load = [&](const char* file) {
        return CQW_ZTextDictionary::LoadBinary(&player->GetTextMng(), nullptr, file);
    };
    CQW_ZTextDictionary* menus[] = {load("Menu\\Text\\vs_clock_menu.zti"), load("Menu\\Text\\Common.zti"),
                                    load("Menu\\Text\\vsclock_results.zti"), load("Menu\\Text\\practice_menu.zti"),
                                    load("Menu\\Text\\Main_page.zti"), load("Menu\\Text\\multiplayer_menu.zti")};
    CEnFile::SetLanguageDirectory("USEnglish");
    for (CQW_ZTextDictionary* d : menus)
        if (!d) {
            for (CQW_ZTextDictionary* loaded : menus)
                if (loaded) loaded->Release();
            FAIL() << "a French menu dictionary is missing";
        }
    enum { eVS_CLOCK, eCOMMON, eRESULTS, ePRACTICE, eMAIN, eMULTIPLAYER };
    auto text = [&](int file, const char* key, unsigned int row) {
        const QWchar* s = menus[file]->GetString(static_cast<s32>(QBID(key)), row);
        return std::u16string(s ? s : u"");
    };
    const struct {
        const char* mode;
        int file;
        const char* key;
        unsigned int row;
        int sameFile;
        const char* sameKey;
        unsigned int sameRow;
    } cases[] = {
        {"time attack: menu and loading screen", eVS_CLOCK, "VS_CLOCK_MENU", 0, eCOMMON, "GAME_MODES_LOADING_SCREEN", 17},
        {"time attack: menu and results", eVS_CLOCK, "VS_CLOCK_MENU", 0, eRESULTS, "PRACTICE_MENU", 1},
        {"time attack: menu and practice menu", eVS_CLOCK, "VS_CLOCK_MENU", 0, ePRACTICE, "PRACTICE_MENU", 1},
        {"ghost race: menu and loading screen", eVS_CLOCK, "VS_CLOCK_MENU", 1, eCOMMON, "GAME_MODES_LOADING_SCREEN", 18},
        {"instant race: main page and loading screen", eMAIN, "MAIN_PAGE", 1, eCOMMON, "GAME_MODES_LOADING_SCREEN", 15},
        {"instant race: main page and two-player menu", eMAIN, "MAIN_PAGE", 1, eMULTIPLAYER, "MP_MENU", 0},
        {"tournament: two-player menu and loading screen", eMULTIPLAYER, "MP_MENU", 1, eCOMMON, "GAME_MODES_LOADING_SCREEN", 20},
        {"survivor: two-player menu and loading screen", eMULTIPLAYER, "MP_MENU", 2, eCOMMON, "GAME_MODES_LOADING_SCREEN", 19},
    };
    for (const auto& c : cases) {
        const std::u16string one = text(c.file, c.key, c.row);
        EXPECT_FALSE(one.empty()) << c.mode;
        EXPECT_EQ(one, text(c.sameFile, c.sameKey, c.sameRow)) << c.mode;
    }
    EXPECT_EQ(text(eVS_CLOCK, "VS_CLOCK_MENU", 0), u"Contre-la-montre");
    for (CQW_ZTextDictionary* d : menus) d->Release();
}

// The screen offers only the languages whose texts the disc carries: a language offered
// is one the disc's language set switches to (its directory in force, the language kept),
// and, English aside, its directory holds every menu dictionary of the English texts with
// every key (no screen in English or "#UNDEF#" after the choice).
TEST_F(LanguageScreen, OffersOnlyTheLanguagesTheDiscCarries) {
    Open(CDUXSettings::eUSEnglish);
    const char* const buttons[CDUX_ZVLanguageSelection::kButtons] = {
        "BTN_english", "BTN_italiano", "BTN_francais", "BTN_deutsch",
        "BTN_espanol", "BTN_USenglish", "BTN_USfrancais", "BTN_USespanol"};
    std::vector<std::string> dictionaries;
    for (const auto& file : std::filesystem::directory_iterator(std::string(RR_SAMPLE_DISC) + "/Menu/Text")) {
        if (file.path().extension() != ".zti") continue;
        CQW_ZTextDictionary* english = CQW_ZTextDictionary::LoadBinary(
            &player->GetTextMng(), nullptr, ("Menu\\Text\\" + file.path().filename().string()).c_str());
        ASSERT_NE(english, nullptr) << file.path();
        // The movies that read only the shared texts have a dictionary without keys.
        if (english->GetEntryCount() > 0) dictionaries.push_back(file.path().filename().string());
        english->Release();
    }
    ASSERT_FALSE(dictionaries.empty());
    int offered = 0;
    for (int button = 0; button < CDUX_ZVLanguageSelection::kButtons; ++button) {
        if (!Find(movie, buttons[button])) continue;
        ++offered;
        const int language = CDUX_ZVLanguageSelection::ButtonToLanguage(button);
        SCOPED_TRACE(buttons[button]);
        settings->SetLanguage(language);
        EXPECT_EQ(settings->GetGameOptions().iLanguage, language);
        // English is the disc's own texts, outside any language directory.
        if (language == CDUXSettings::eUSEnglish) continue;
        const char* directory = CDUXSettings::GetLanguageName(language);
        EXPECT_EQ(std::string(CEnFile::GetLanguageDirectory()), directory);
        for (const std::string& file : dictionaries) {
            const std::string own = std::string(RR_SAMPLE_DISC) + "/Menu/Text/" + directory + "/" + file;
            if (!std::filesystem::exists(own)) {
                ADD_FAILURE() << directory << " has no " << file;
                continue;
            }
            ExpectTranslated(file, directory, false);
        }
    }
    EXPECT_EQ(offered, 2) << "American English and French";
    settings->SetLanguage(CDUXSettings::eUSEnglish);
}

}  // namespace

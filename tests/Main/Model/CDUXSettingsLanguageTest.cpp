// The language switch: "Data\loc_a.dat" written by the record writer chooses the file
// layer's language directory, the menu player's dictionaries are read again from it, the
// RAM drive's menu dictionaries go, and the career's names follow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "tests/Main/Career/CareerRig.h"
#include "tests/Main/Model/ModelTestSupport.h"

using ModelTest::Dictionary;
using ModelTest::LocFile;

namespace {

// A name of 40 units, and its first 31, all a name holds.
const char kForty[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
const std::u16string kFortyCut = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";

class Language : public ::testing::Test {
protected:
    Language() {
        disc.Put("Data\\loc_a.dat", LocFile({"USEnglish", "USFrench", "USSpanish"}));
        disc.Put("Menu\\Text\\Common.zti", Dictionary("MULTIPLAYER\n  Player one\nOPPONENTS\n  Ann\n  Bob\nHELLO\n  Hello\n"));
        disc.Put("Menu\\Text\\USFrench\\Common.zti",
                 Dictionary("MULTIPLAYER\n  Joueur un\nOPPONENTS\n  Anne\n  " + std::string(kForty) + "\nHELLO\n  Bonjour\n"));
        disc.Put("DATA\\Opponents.xml", CareerTest::Doc("Opponents", CareerTest::OpponentElements(2, true)));
        career.InitRPG_Step2(nullptr);
        player.GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        console->language = "FRA";
    }
    // The options on a console of the language set above.
    CDUXSettings& Settings() {
        if (!settings) {
            settings.reset(new CDUXSettings());
            settings->SetMenuPlayer(&player);
            settings->SetRPGSystem(&career);
        }
        return *settings;
    }
    std::u16string Text(const char* key) {
        return std::u16string(player.GetTextMng().GetString(static_cast<s32>(QBID(key)), 0));
    }
    std::string Directory() const { return CEnFile::GetLanguageDirectory(); }

    ModelTest::Disc disc;
    TestSupport::SettingsScope console;
    CQW_RPG_System career;
    CQW_ZPlayer player{nullptr};
    std::unique_ptr<CDUXSettings> settings;
};

}  // namespace

TEST_F(Language, AFrenchConsoleSwitchesEveryText) {
    disc.Put("Menu\\page.vxf", "movie");
    ASSERT_TRUE(disc.Preload("Menu\\page.vxf", CQW_RamDrive::eQW_FC_Menu));
    // The preloader's copy of the dictionary is of the old language.
    ASSERT_TRUE(disc.Preload("Menu\\Text\\Common.zti", CQW_RamDrive::eQW_FC_MenuLanguage));
    EXPECT_EQ(Text("HELLO"), u"Hello");

    CDUXSettings& s = Settings();
    EXPECT_EQ(s.GetSystemLanguage(), CDUXSettings::eUSFrench);
    s.SetLanguage(s.GetSystemLanguage());
    EXPECT_EQ(s.GetGameOptions().iLanguage, 7);
    EXPECT_EQ(Directory(), "USFrench");
    // The dictionaries are read from the French directory, not from the old copy, which
    // has left the drive with its category; other files stay.
    EXPECT_EQ(Text("HELLO"), u"Bonjour");
    EXPECT_FALSE(disc.InRamDrive("Menu\\Text\\Common.zti"));
    EXPECT_TRUE(disc.InRamDrive("Menu\\page.vxf"));
    EXPECT_EQ(std::u16string(career.GetDynastyMode()->GetMultiplayerName(0)), u"Joueur un");
    EXPECT_EQ(std::u16string(career.GetOpponents()->GetOpponent(1)->GetName()), u"Anne");
    EXPECT_EQ(std::u16string(career.GetOpponents()->GetOpponent(2)->GetName()), kFortyCut);
}

// The start-up takes the options' snapshot (which copies the console's language over the
// language applied last) before it applies them: a French console still gets its texts.
TEST_F(Language, AFrenchConsoleSwitchesAtStartUpAfterASnapshot) {
    CDUXSettings& s = Settings();
    s.GetGameOptionsCfg();
    ASSERT_EQ(s.GetGameOptionsSnapshot().iLanguage, CDUXSettings::eUSFrench);
    s.ApplyCfgChanges();
    EXPECT_EQ(Directory(), "USFrench");
    EXPECT_EQ(Text("HELLO"), u"Bonjour");
}

TEST_F(Language, TheSameLanguageTwiceSwitchesOnce) {
    CDUXSettings& s = Settings();
    s.SetLanguage(CDUXSettings::eUSFrench);
    ASSERT_EQ(Directory(), "USFrench");
    CEnFile::SetLanguageDirectory("");
    disc.Put("Menu\\Text\\x.zti", Dictionary("X\n  x\n"));
    ASSERT_TRUE(disc.Preload("Menu\\Text\\x.zti", CQW_RamDrive::eQW_FC_MenuLanguage));
    s.SetLanguage(CDUXSettings::eUSFrench);
    EXPECT_EQ(Directory(), "");
    EXPECT_TRUE(disc.InRamDrive("Menu\\Text\\x.zti"));
    // Applying the options is the same call.
    s.ApplyCfgChanges();
    EXPECT_EQ(Directory(), "");
}

// A directory that already is the language's switches nothing but the names.
TEST_F(Language, TheLanguageOfTheDirectoryOnlyRefreshesTheNames) {
    CEnFile::SetLanguageDirectory("usfrench");
    player.GetTextMng().ReloadDictionary();
    disc.Put("Menu\\Text\\x.zti", Dictionary("X\n  x\n"));
    ASSERT_TRUE(disc.Preload("Menu\\Text\\x.zti", CQW_RamDrive::eQW_FC_MenuLanguage));
    Settings().SetLanguage(CDUXSettings::eUSFrench);
    EXPECT_TRUE(disc.InRamDrive("Menu\\Text\\x.zti"));
    EXPECT_EQ(std::u16string(career.GetOpponents()->GetOpponent(1)->GetName()), u"Anne");
}

TEST_F(Language, OutsideTheTableEnglishOfTheRegion) {
    CDUXSettings& s = Settings();
    s.SetLanguage(9);
    EXPECT_EQ(s.GetGameOptions().iLanguage, 5);
    EXPECT_EQ(Directory(), "USEnglish");
    s.GetGameOptionsCfg()->iLanguageRegion = 0;
    s.SetLanguage(-1);
    EXPECT_EQ(s.GetGameOptions().iLanguage, 0);
    s.SetLanguage(256 + 3);  // the low 8 bits
    EXPECT_EQ(s.GetGameOptions().iLanguage, 3);
}

TEST_F(Language, ALanguageOfTheOtherSetIsMarkedAndTakesRowZero) {
    CDUXSettings& s = Settings();
    s.SetLanguage(CDUXSettings::eFrench);
    EXPECT_EQ(s.GetGameOptions().iLanguage, -1);
    EXPECT_EQ(Directory(), "USEnglish");
    // Any other region takes row 0 and keeps the language.
    CEnFile::SetLanguageDirectory("");
    s.GetGameOptionsCfg()->iLanguageRegion = 2;
    s.GetGameOptionsCfg()->iLanguage = CDUXSettings::eUSSpanish;
    s.SetCurrentLanguage();
    EXPECT_EQ(s.GetGameOptions().iLanguage, 6);
    EXPECT_EQ(Directory(), "USEnglish");
}

TEST_F(Language, TheEuropeanRows) {
    disc.Put("Data\\loc_a.dat", LocFile({"English", "German", "French", "Spanish", "Italian"}, true));
    CDUXSettings& s = Settings();
    s.GetGameOptionsCfg()->iLanguageRegion = 0;
    const char* const kDirectories[5] = {"English", "Italian", "French", "German", "Spanish"};
    for (int language = 4; language >= 0; --language) {
        s.SetLanguage(language);
        EXPECT_EQ(Directory(), kDirectories[language]) << language;
    }
    // No directory counts as English: nothing to switch.
    s.SetLanguage(CDUXSettings::eGerman);
    CEnFile::SetLanguageDirectory("");
    s.SetLanguage(CDUXSettings::eEnglish);
    EXPECT_EQ(Directory(), "");
}

// A short file, or a row whose directory is not a bare name, leaves the directory.
TEST_F(Language, ABadRowLeavesTheDirectory) {
    const struct {
        const char* what;
        std::string file;
    } kFiles[] = {
        {"one row", LocFile({"USEnglish"})},
        {"one row, a count of three", LocFile({"USEnglish"}, false, 3)},
        {"an empty file", ""},
        {"a parent directory", LocFile({"USEnglish", ".."})},
        {"a separator", LocFile({"USEnglish", "Menu\\Text"})},
        {"a slash", LocFile({"USEnglish", "x/y"})},
        {"a device", LocFile({"USEnglish", "dvd:x"})},
    };
    for (const auto& f : kFiles) {
        SCOPED_TRACE(f.what);
        disc.Put("Data\\loc_a.dat", f.file);
        CEnFile::SetLanguageDirectory("USSpanish");
        CDUXSettings s;
        s.SetLanguage(CDUXSettings::eUSFrench);
        EXPECT_EQ(Directory(), "USSpanish");
    }
}

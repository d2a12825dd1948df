// The career's two load steps over any sixteen data files, cut from one input (then a
// seventeenth part: bytes for saved records and race results). The tables stay within
// their sizes, every race parameter, XP gain and award works on what was read, a driver
// record of any bytes loads into a sound driver; a new career, then every race of both
// lists set up (PreRaceInit), given results of the input's bytes and applied in the race
// layer's order; unlocking, teams, awards and the progression and opponents records of
// any bytes keep every count and id in range; the XML layer is left in wide mode.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_XmlFile.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

constexpr int kNFiles = 16;
const char* const kFiles[kNFiles] = {
    "DATA\\Talents.xml",         "DATA\\Teams.xml",          "DATA\\Cars.xml",
    "DATA\\Tracks.xml",          "DATA\\Items.xml",          "DATA\\Trophies.xml",
    "DATA\\Accomplishments.xml", "DATA\\GeneralRPGPars.xml", "DATA\\SkillLevels.xml",
    "DATA\\GameParRules.xml",    "DATA\\LevelTresholds.xml", "DATA\\RandomNames.xml",
    "DATA\\Opponents.xml",       "DATA\\XPTable.xml",        "DATA\\Races.xml",
    "DATA\\Awards.xml",
};

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Terminated(const QWchar* name, int units) {
    for (int i = 0; i < units; ++i) {
        if (name[i] == 0) return true;
    }
    return false;
}

// A driver as a load or a race leaves it: levels 1 to 41, lists within their sizes, a
// terminated name.
void CheckDriver(const CQW_RPG_Driver& d) {
    Check(d.GetLevel() >= 1 && d.GetLevel() <= CQW_RPG_Driver::kMaxLevel);
    Check(d.GetNOfWonRaces() >= 0 && d.GetNOfWonRaces() <= CQW_RPG_Driver::kMaxRaces);
    Check(d.GetNOfMedaledRaces() >= 0 && d.GetNOfMedaledRaces() <= CQW_RPG_Driver::kMaxRaces);
    Check(Terminated(d.GetName(), CQW_RPG_Driver::kNameUnits));
}

// Every race parameter, with and without a car.
float RaceParameters(CQW_RPG_Driver& d, CQW_RPG_Car* car) {
    if (car) d.SetEquipedCar(car);
    return d.GetCondition() + d.GetConditionRegenRate() + d.GetVisionPoints() + d.GetVisionRegenRate() +
           d.GetCarCondition() + d.GetCarConditionDamage() + d.GetGearFinalRatio() + d.GetSpringStifness() +
           d.GetCarBrakingForce() + d.GetCarGrip() + d.GetCarSteering() + d.GetCarTorque() + d.GetShiftGearsTime() +
           d.GetDTSlipstream() + d.GetConditionDamageMult() + d.GetAIPhysicsFactor();
}

int32_t Word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0u);
    return static_cast<int32_t>(v);
}

float Float(const std::string& bytes, size_t at) {
    const uint32_t v = static_cast<uint32_t>(Word(bytes, at));
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// A result of the input's bytes, from offset at.
void Fill(RPG::sRPGSystem_RaceResults& r, const std::string& b, size_t at) {
    r.iPosition = Word(b, at) % 24;
    r.fTotalTime = Float(b, at + 4);
    r.fLapBestTime = Float(b, at + 8);
    r.bRaceRecord = b.size() > at && (b[at] & 1);
    r.bCleanRace = b.size() > at + 1 && (b[at + 1] & 1);
    r.bNoTiger = b.size() > at + 2 && (b[at + 2] & 1);
    r.iNOfCleanLaps = Word(b, at + 12);
    r.iLapsLeading = Word(b, at + 16);
    r.iNOfOvertakes = Word(b, at + 20);
    r.iSecondsTiger = Word(b, at + 24);
    r.fDistance = Float(b, at + 28);
    r.fCarCondition = Float(b, at + 32);
    r.iCheckPointsPassed = Word(b, at + 36);
    r.fConditionAtFinish = Float(b, at + 40);
    r.bChallengeFailed = b.size() > at + 3 && (b[at + 3] & 1);
    r.iFailedCondition = Word(b, at + 44);
    r.iLapsCompleted = Word(b, at + 48);
    r.iSecondsDraft = Word(b, at + 52);
    r.iOpponentsKOd = Word(b, at + 56);
}

// The selection that finds the race: its mode and keys, in its list.
void Select(CQW_RPG_DynastyMode& d, const CQW_RPG_Race& r, bool multiplayer) {
    d.SetMultiplayerMode(multiplayer);
    CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
    s.iMode = r.GetDynastyMode();
    s.iSeason = r.GetSeason();
    s.iChampionship = r.GetChampionship();
    s.iChallengeType = r.GetChallengeType();
    s.iChallengeEventType = r.GetChallengeEventType();
    s.iTournamentType = r.GetTournamentType();
    s.iEventId = r.GetEventId();
}

// One race set up, run with results of the input's bytes and applied.
void RunRace(CQW_RPG_System& career, CQW_RPG_Race& race, bool multiplayer, const std::string& b, size_t at) {
    CQW_RPG_DynastyMode& d = *career.GetDynastyMode();
    Select(d, race, multiplayer);
    Check(d.GetSelectedRace() == &race);
    career.PreRaceInit();
    Check(race.GetNOfTotalOpponents() >= 0 && race.GetNOfTotalOpponents() <= CQW_RPG_Race::kMaxOpponents);
    for (int pos = 0; pos <= race.GetTotalNumberOfRunners(); ++pos) {
        const QWchar* name = race.GetGridDriverName(pos);
        if (name) Check(Terminated(name, CQW_RPG_Driver::kNameUnits));
        race.GetGridCarId(pos);
        race.GetGridDriverPaintwork(pos);
        race.GetGridDriverColor(pos);
        race.GetGridDriverTeamPalette(pos);
    }
    race.ClearResults();
    for (int h = 0; h < race.GetNOfHumanDrivers(); ++h) Fill(*race.GetRaceResults(h), b, at + 64 * h);
    for (int i = 0; i < race.GetNOfTotalOpponents(); ++i) Fill(*race.GetOpponentResult(i), b, at + 256 + 64 * i);
    career.AfterCareerRace(&race);
    for (int pos = 0; pos < 24; ++pos) {
        race.GetDriverNameInPos(pos);
        race.GetBestLapInPos(pos);
    }
    Check(Terminated(race.GetBestLap().wszDriver, CQW_RPG_Race::kNameUnits));
    CheckDriver(*career.GetPlayerDriver());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    const std::vector<std::string> parts = FuzzParts::Split(data, size, kNFiles + 1);
    const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
    CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    {
        // The drive and the file layer's caches stay from one input to the next.
        static const bool installed = [] {
            CEnFile::SetRamDriveFactory(&TestSupport::RamDriveFiles::Make);
            CEnFile::AllocStaticResources();
            return true;
        }();
        (void)installed;
        auto& files = TestSupport::RamDriveFiles::Files();
        files.clear();
        for (int i = 0; i < kNFiles; ++i) files.emplace_back(kFiles[i], parts[static_cast<size_t>(i)]);
        const std::string& extra = parts[kNFiles];

        CQW_RPG_System career;
        career.InitRPG_Step1();
        Check(CQW_AbsXmlMng::s_bUnicode);
        career.InitRPG_Step2(nullptr);
        Check(CQW_AbsXmlMng::s_bUnicode);
        Check(career.GetDUXCars()->GetNOfCars() <= CQW_RPG_DUX_Cars::kCapacity);
        Check(career.GetTeams()->GetNOfTeams() <= CQW_RPG_DUX_Teams::kCapacity);
        Check(career.GetTalents()->GetNOfTalents() <= CQW_RPG_DUX_Talents::kCapacity);
        Check(career.GetGeneralPars().iOwnedCarCount <= sRPG_GeneralPars::kMaxOwned);
        CQW_RPG_Opponents& opponents = *career.GetOpponents();
        Check(opponents.GetNOfGenerated() <= CQW_RPG_Opponents::kMaxOpponents);
        Check(opponents.GetNOfFileOpponents() <= CQW_RPG_Opponents::kMaxOpponents);
        for (int id = 1; id <= opponents.GetNOfOpponents(); ++id) CheckDriver(*opponents.GetOpponent(id));
        CQW_RPG_DynastyMode& dynasty = *career.GetDynastyMode();
        Check(dynasty.GetNOfCareerRaces() + dynasty.GetNOfMultiplayerRaces() <= CQW_RPG_DynastyMode::kMaxRaces);
        Check(career.GetTrackRecords()->GetNOfRecords() <= CQW_RPG_DUX_TrackRecords::kCapacity);
        Check(career.GetSpecialEvents()->GetNOfItems() <= CQW_RPG_SpecialEvents::kCapacity);

        CQW_RPG_Driver& player = *career.GetPlayerDriver();
        CheckDriver(player);
        volatile float sink = RaceParameters(player, nullptr);
        sink = sink + RaceParameters(player, career.GetDUXCars()->GetCarOfType(0));
        player.IncXP(Word(extra, 0));
        CheckDriver(player);

        // Each award type, with values of the input and of the tables.
        const CQW_RPG_Award read = career.GetAccomplishments()->oReward;
        for (int type = -1; type <= 7; ++type) {
            CQW_RPG_Award award = read;
            award.iType = type;
            if (type != read.iType) {
                award.iItemType = Word(extra, 4) & 7;
                award.iItemIndex = Word(extra, 8) % 20;
                award.cItemGroup = static_cast<char>(Word(extra, 12));
                award.iCarId = award.iTrackId = Word(extra, 16);
                award.iXP = award.iSkillPoints = Word(extra, 20);
                award.iSkillIndex = Word(extra, 24) % 12;
            }
            player.GiveAward(&award);
            Check(award.iType == type || (type == CQW_RPG_Award::eRandomItem && award.iType == CQW_RPG_Award::eItem));
        }
        Check(player.GetNOfOwnedCars() <= CQW_RPG_Driver::kMaxOwnedCars);
        Check(player.GetNOfOwnedTracks() <= CQW_RPG_Driver::kMaxOwnedTracks);
        int teams[4] = {0, 1, 2, 3};
        career.GetTeams()->GetNewTeamForSeason(Word(extra, 28) & 3, teams, Word(extra, 32) & 3, career.GetRandom());
        career.GetDUXItems()->GetSuitableItemForLevel(Word(extra, 36) & 3, Word(extra, 40), career.GetRandom());

        // A new career; a season's team choice; every race set up, run and applied.
        career.Reset();
        CheckDriver(player);
        const int season = Word(extra, 48) & 3;
        career.UpdateNewTeamFlags(season);
        opponents.UpdateListOfOpponents(season, Word(extra, 52), career.GetDUXItems());
        career.AssignTeamsToOpponents(season, Word(extra, 56) % 8);
        career.UpdateNewCarsTracksFlags(Word(extra, 60) % 8);
        for (int i = 0; i < dynasty.GetNOfCareerRaces(); ++i) RunRace(career, *dynasty.GetCareerRace(i), false, extra, 64);
        for (int i = 0; i < dynasty.GetNOfMultiplayerRaces(); ++i)
            RunRace(career, *dynasty.GetMultiplayerRace(i), true, extra, 64);
        dynasty.SetMultiplayerMode(false);
        for (int id = 1; id <= opponents.GetNOfOpponents(); ++id) CheckDriver(*opponents.GetOpponent(id));
        for (int c = 0; c < career.GetDUXCars()->GetNOfCars(); ++c) career.IsCarUnlocked(c);
        for (int t = 0; t < career.GetTracks()->GetNOfTracks(); ++t) career.IsTrackUnlocked(t);
        Check(career.GetVisibleCarAtIndex(career.GetNOfVisibleCars()) == nullptr);
        Check(career.GetVisibleTrackAtIndex(career.GetNOfVisibleTracks()) == nullptr);
        for (int a = 0; a < career.GetSpecialEvents()->GetNOfItems(); ++a) {
            CQW_RPG_SpecialEventItem& item = *career.GetSpecialEvents()->GetItem(a);
            if (item.bPending && item.IsConditionAchieved(&player, &dynasty)) {
                player.GiveAward(&item.oReward);
                item.bPending = false;
            }
        }
        Check(dynasty.GetLatestUnlockedSeason() >= -1 && dynasty.GetLatestUnlockedSeason() < 4);

        // The progression and the opponents' records: written and read back, and read
        // from the input's bytes.
        std::string progression(static_cast<size_t>(dynasty.GetBufferLen000()), '\0');
        dynasty.SaveOnBuffer000(&progression[0]);
        dynasty.LoadFromBuffer000(progression.data());
        std::string bytes = extra;
        bytes.resize(progression.size());
        dynasty.LoadFromBuffer000(bytes.data());
        for (int s = 0; s < 4; ++s) {
            for (int c = 0; c < 6; ++c) {
                const int u = dynasty.GetUnlockedEvents(s, c);
                Check(u >= 0 && u <= CQW_RPG_DynastyMode::kMaxRaces);
            }
        }
        Check(dynasty.GetCurSeasonType() >= 0 && dynasty.GetCurSeasonType() < 4);
        dynasty.UpdateUnlockedEvents();
        std::string lineUp(static_cast<size_t>(opponents.GetBufferLen000()), '\0');
        opponents.SaveOnBuffer000(&lineUp[0]);
        bytes = extra;
        bytes.resize(lineUp.size());
        opponents.LoadFromBuffer000(bytes.data(), career.GetTalents(), career.GetTeams());
        for (int id = 1; id <= opponents.GetNOfOpponents(); ++id) CheckDriver(*opponents.GetOpponent(id));
        career.CheckForAINewUpgrade();
        if (dynasty.GetNOfCareerRaces() > 0) RunRace(career, *dynasty.GetCareerRace(0), false, extra, 128);

        // A saved driver of the input's bytes, as the player and as an opponent.
        std::string record = extra;
        record.resize(static_cast<size_t>(CQW_RPG_Driver::kBufferLen000Player));
        player.LoadFromBuffer000(record.data(), career.GetTalents(), career.GetTeams());
        CheckDriver(player);
        sink = sink + RaceParameters(player, nullptr);
        std::string saved(record.size(), '\0');
        player.SaveOnBuffer000(&saved[0]);
        CQW_RPG_Driver opponent;
        opponent.SetId(1 + (Word(extra, 44) & 7));
        opponent.LoadFromBuffer000(record.data(), career.GetTalents(), career.GetTeams());
        CheckDriver(opponent);

        // Track records of the same bytes, ordered, and one more lap offered.
        CQW_RPG_DUX_TrackRecords& records = *career.GetTrackRecords();
        records.Clear();
        CQW_RPG_TrackRecord r;
        for (size_t at = 0; at + CQW_RPG_TrackRecord::kBufferLen000 <= extra.size();
             at += CQW_RPG_TrackRecord::kBufferLen000) {
            r.LoadFromBuffer000(extra.data() + at);
            records.Add(r);
        }
        records.OrderPerTime();
        records.UpdateWithNewRecord(r);
        for (int i = 1; i < records.GetNOfRecords(); ++i) {
            const float a = records.GetRecord(i - 1)->fLapTime, b = records.GetRecord(i)->fLapTime;
            Check(std::isnan(b) || (!std::isnan(a) && a <= b));
        }
        (void)sink;
    }
    CQW_XmlMng::s_oMe.SetOptions(options);
    return 0;
}

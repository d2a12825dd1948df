// The career's first load step over any eleven data files, cut from one input (then a
// twelfth part: a saved driver and track records). The tables stay within their sizes,
// every race parameter, XP gain and award works on what was read, a driver record of any
// bytes loads into a sound driver, and the XML layer is left in wide mode.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_XmlFile.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

const char* const kFiles[11] = {
    "DATA\\Talents.xml",         "DATA\\Teams.xml",          "DATA\\Cars.xml",
    "DATA\\Tracks.xml",          "DATA\\Items.xml",          "DATA\\Trophies.xml",
    "DATA\\Accomplishments.xml", "DATA\\GeneralRPGPars.xml", "DATA\\SkillLevels.xml",
    "DATA\\GameParRules.xml",    "DATA\\LevelTresholds.xml",
};

void Check(bool ok) {
    if (!ok) std::abort();
}

// A driver as a load leaves it: levels 1 to 41, lists within their sizes, a terminated name.
void CheckDriver(CQW_RPG_Driver& d) {
    Check(d.GetLevel() >= 1 && d.GetLevel() <= CQW_RPG_Driver::kMaxLevel);
    Check(d.GetNOfWonRaces() >= 0 && d.GetNOfWonRaces() <= CQW_RPG_Driver::kMaxRaces);
    Check(d.GetNOfMedaledRaces() >= 0 && d.GetNOfMedaledRaces() <= CQW_RPG_Driver::kMaxRaces);
    bool ended = false;
    for (int i = 0; i < CQW_RPG_Driver::kNameUnits && !ended; ++i) ended = d.GetName()[i] == 0;
    Check(ended);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    const std::vector<std::string> parts = FuzzParts::Split(data, size, 12);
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
        for (int i = 0; i < 11; ++i) files.emplace_back(kFiles[i], parts[i]);

        CQW_RPG_System career;
        career.InitRPG_Step1();
        Check(CQW_AbsXmlMng::s_bUnicode);
        career.GetTrophies()->LoadFromXML(CQW_RPG_Trophies::kFile);
        career.GetAccomplishments()->LoadFromXML(CQW_RPG_Accomplishments::kFile, career.GetDUXItems(),
                                                 career.GetDUXCars(), career.GetTracks());
        Check(CQW_AbsXmlMng::s_bUnicode);
        Check(career.GetDUXCars()->GetNOfCars() <= CQW_RPG_DUX_Cars::kCapacity);
        Check(career.GetTeams()->GetNOfTeams() <= CQW_RPG_DUX_Teams::kCapacity);
        Check(career.GetTalents()->GetNOfTalents() <= CQW_RPG_DUX_Talents::kCapacity);
        Check(career.GetGeneralPars().iOwnedCarCount <= sRPG_GeneralPars::kMaxOwned);

        CQW_RPG_Driver& player = *career.GetPlayerDriver();
        CheckDriver(player);
        volatile float sink = RaceParameters(player, nullptr);
        sink = sink + RaceParameters(player, career.GetDUXCars()->GetCarOfType(0));
        const std::string& extra = parts[11];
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

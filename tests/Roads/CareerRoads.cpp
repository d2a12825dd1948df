#include "tests/Roads/CareerRoads.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace RoadsTest {

namespace {

ProgramRun::RunSettings RoadSettings(const char* road) {
    ProgramRun::RunSettings settings;
    settings.program = RR_GAME_PROGRAM;
    settings.disc = RR_DISC_DIR;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/" + road;
    settings.autopilot = true;
    settings.share = 1;
    return settings;
}

// The game's frames the road needs: its last line's retrace (absolute or "+n" after the
// line before) as frames of two retraces, and a margin, as cmake/InputScriptFrames.cmake
// counts them for make run.
int ScriptFrames(const std::string& path, int margin) {
    std::ifstream in(path);
    std::string line;
    long retrace = 0;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        const std::string word = line.substr(start, line.find_first_of(" \t", start) - start);
        retrace = word[0] == '+' ? retrace + std::stol(word.substr(1)) : std::stol(word);
    }
    return static_cast<int>((retrace + 1) / 2) + margin;
}

const ProgramRun::Result& Run(ProgramRun::RunSettings settings, ProgramRun::Result& result, bool& made) {
    if (!made) {
        made = true;
        settings.frames = ScriptFrames(settings.input, kMarginFrames);
        std::string error;
        if (!ProgramRun::Run(settings, result, error)) ADD_FAILURE() << error;
    }
    return result;
}

std::string Narrow(const QWchar* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace

const std::vector<int>& RaceStartRetraces() {
    static const std::vector<int> retraces = {2800, 3200, 3480, 3540, 3600, 3720, 3840};
    return retraces;
}

const ProgramRun::Result& CareerRun() {
    static ProgramRun::Result result;
    static bool made = false;
    ProgramRun::RunSettings settings = RoadSettings("career.txt");
    settings.retraces = RaceStartRetraces();
    return Run(settings, result, made);
}

const ProgramRun::Result& RaceStartRun() {
    static ProgramRun::Result result;
    static bool made = false;
    if (made) return result;
    made = true;
    ProgramRun::RunSettings settings = RoadSettings("career.txt");
    settings.retraces = RaceStartRetraces();
    settings.frames = settings.retraces.back() / 2 + 10;
    settings.drawThreads = 4;
    settings.share = 2;
    std::string error;
    if (!ProgramRun::Run(settings, result, error)) ADD_FAILURE() << error;
    return result;
}

const ProgramRun::Result& ContinueRun() {
    static ProgramRun::Result result;
    static bool made = false;
    if (made) return result;
    const ProgramRun::Result& first = CareerRun();
    if (first.exitCode != 0 || first.flash.empty()) {
        made = true;
        ADD_FAILURE() << "the first road left no flash folder to carry on from";
        return result;
    }
    ProgramRun::RunSettings settings = RoadSettings("career_continue.txt");
    settings.flash = first.flash;
    return Run(settings, result, made);
}

::testing::AssertionResult EnteredInOrder(const std::string& log, const std::vector<std::string>& states) {
    size_t next = 0;
    size_t at = 0;
    const std::string mark = "Flow: entered ";
    while (next < states.size() && (at = log.find(mark, at)) != std::string::npos) {
        at += mark.size();
        const size_t end = log.find('\n', at);
        if (log.compare(at, end - at, states[next]) == 0) ++next;
    }
    if (next < states.size())
        return ::testing::AssertionFailure() << "the flow never entered " << states[next] << " in its order";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoFileMissing(const std::string& log) {
    std::string lower = log;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"i/o error", "did not open", "no such file", "missing"}) {
        const size_t at = lower.find(word);
        if (at != std::string::npos)
            return ::testing::AssertionFailure() << "the log tells of a missing file: " << log.substr(at, 160);
    }
    return ::testing::AssertionSuccess();
}

SavedCareer ReadSave(const ProgramRun::Files& flash) {
    SavedCareer saved;
    const std::string* bytes = nullptr;
    for (const auto& file : flash) {
        const std::string& path = file.first;
        if (path.size() >= 12 && path.compare(path.size() - 12, 12, "GameSaveData") == 0) bytes = &file.second;
    }
    if (!bytes) return saved;

    CareerTest::SampleDisc disc(RR_DISC_DIR);
    if (!disc.Ok()) return saved;
    CQW_ZTextMng texts;
    CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
    texts.LoadDictionary("Menu\\Text\\Common.xml");
    CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    CDUX_GameModel model;
    CQW_RPG_System& career = *model.GetRPGSystem();
    career.InitRPG_Step1();
    career.InitRPG_Step2(&texts);
    career.Reset();
    CDUX_GhostManager ghosts(&career);
    CDUX_WIISaveSlotManager slots(model, &ghosts);
    // The save library's file: its header, then the slot manager's image (bytes after the
    // image's checksum are left alone by the reader).
    if (bytes->size() <= CQW_WIISaveGame::kHeaderSize) return saved;
    const std::string image = bytes->substr(CQW_WIISaveGame::kHeaderSize);
    if (slots.ReadFromBuffer(image.data(), static_cast<uint32_t>(image.size())) != 1) return saved;
    saved.read = true;
    int first = -1;
    for (uint32_t i = 0; i < slots.GetNOfSlots(); ++i) {
        if (!slots.IsSlotUsed(CDUX_WIISaveSlotManager::eLK_Drivers, static_cast<int32_t>(i))) continue;
        ++saved.usedSlots;
        if (first < 0) first = static_cast<int>(i);
    }
    if (first < 0) return saved;
    const unsigned char* header = slots.GetSlotHeader(static_cast<uint32_t>(first));
    QWchar name[SlotHeader::kNameUnits + 1] = {};
    SlotHeader::GetName(header, name);
    saved.name = Narrow(name);
    saved.xp = SlotHeader::GetInt(header, SlotHeader::kXP);
    saved.level = SlotHeader::GetInt(header, SlotHeader::kLevel);
    slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
    slots.SetCurrentIndex(first);
    if (slots.LoadGame() != 1) return saved;
    const CQW_RPG_Driver* driver = career.GetPlayerDriver();
    if (!driver) return saved;
    saved.racesDone = driver->GetNOfRacesDone();
    saved.careerXP = driver->GetXP();
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) saved.fitted.push_back(driver->GetFittedItem(type));
    return saved;
}

}  // namespace RoadsTest

/*
 * Plays the career's input scripts through the game program and reads back what the runs leave,
 * for the road tests. CareerRun comes first: its flash folder starts ContinueRun, and LevelledUp
 * turns it into the level 5 flash that ChallengeRun starts from. Results sit in function statics,
 * so within a test process a road runs at most once, a failed one is not tried again, and later
 * callers get the same stored result. ReadSave and LevelledUp open a save with the game's own
 * career and slot classes through SaveBench, while EnteredInOrder and NoFileMissing judge the
 * log's text.
 */
#include "tests/Roads/CareerRoads.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Item.h"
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

// The number of frames is left open: Run counts it from the script, and RaceStartRun sets its own.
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
    // A script that does not open yields no lines, so only the margin is returned.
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
    // An odd retrace is rounded up to a whole frame: 125 and 126 both give 63.
    return static_cast<int>((retrace + 1) / 2) + margin;
}

// The result and the flag are the calling road's statics. The settings come by value because the
// frame count is filled in here.
const ProgramRun::Result& Run(ProgramRun::RunSettings settings, ProgramRun::Result& result, bool& made) {
    if (!made) {
        // Set before the run, so that a failure is reported once and not repeated by every check
        // sharing the road.
        made = true;
        settings.frames = ScriptFrames(settings.input, kMarginFrames);
        std::string error;
        if (!ProgramRun::Run(settings, result, error)) ADD_FAILURE() << error;
    }
    return result;
}

// Null gives an empty string, and each unit from 128 up becomes one '?', so the result is plain
// ASCII.
std::string Narrow(const QWchar* text) {
    std::string out;
    for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace

// Keep these ascending: RaceStartRun takes its length from the last one, and the comparing test
// expects the last two pictures to differ.
const std::vector<int>& RaceStartRetraces() {
    static const std::vector<int> retraces = {2800, 3200, 3480, 3540, 3600, 3720, 3840};
    return retraces;
}

const ProgramRun::Result& CareerRun() {
    static ProgramRun::Result result;
    static bool made = false;
    ProgramRun::RunSettings settings = RoadSettings("career.txt");
    // Both runs of this script ask for the same retraces, so their pictures pair up by index.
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
    // This road does not go through Run, which would replace this count with the whole script's.
    // The last picture at retrace 3840 is frame 1920, so 1930 frames are run.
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
    // Without a first save there is nothing to carry on, so the program is not started and the
    // untouched result is returned.
    if (first.exitCode != 0 || first.flash.empty()) {
        made = true;
        ADD_FAILURE() << "the first road left no flash folder to carry on from";
        return result;
    }
    ProgramRun::RunSettings settings = RoadSettings("career_continue.txt");
    settings.flash = first.flash;
    return Run(settings, result, made);
}

const ProgramRun::Files& LevelFiveFlash() {
    static ProgramRun::Files flash;
    static bool made = false;
    if (made) return flash;
    made = true;
    const ProgramRun::Result& first = CareerRun();
    std::string error;
    // When the first road itself failed, LevelledUp is not called and the error text stays empty.
    if (first.exitCode != 0 || !LevelledUp(first.flash, 5, flash, error)) {
        ADD_FAILURE() << "no level 5 save made from the first road's flash: " << error;
        // An empty flash is the sign of failure that ChallengeRun looks for.
        flash.clear();
        return flash;
    }
    // To play the road by hand over the same save (the README says how).
    if (const char* keep = std::getenv("RR_ROAD_FLASH_OUT"))
        if (*keep && !ProgramRun::WriteFiles(keep, flash)) ADD_FAILURE() << "could not write " << keep;
    return flash;
}

const ProgramRun::Result& ChallengeRun() {
    static ProgramRun::Result result;
    static bool made = false;
    if (made) return result;
    const ProgramRun::Files& flash = LevelFiveFlash();
    // No failure is added here, as LevelFiveFlash has already reported its own.
    if (flash.empty()) {
        made = true;
        return result;
    }
    ProgramRun::RunSettings settings = RoadSettings("career_challenge.txt");
    settings.flash = flash;
    return Run(settings, result, made);
}

::testing::AssertionResult EnteredInOrder(const std::string& log, const std::vector<std::string>& states) {
    // The states need only appear in this order, with others allowed between them: a log of A, X,
    // B satisfies {A, B}. A state listed twice needs two entries in the log.
    size_t next = 0;
    size_t at = 0;
    const std::string mark = "Flow: entered ";
    while (next < states.size() && (at = log.find(mark, at)) != std::string::npos) {
        at += mark.size();
        const size_t end = log.find('\n', at);
        // The name is compared up to the line's end, so "ZRaceResult2Test" does not pass for
        // "ZRaceResult2". On a last line without a newline the length is cut to what is left.
        if (log.compare(at, end - at, states[next]) == 0) ++next;
    }
    if (next < states.size())
        return ::testing::AssertionFailure() << "the flow never entered " << states[next] << " in its order";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoFileMissing(const std::string& log) {
    // Only the search uses the lowered copy. It keeps the log's length, so a position found in it
    // also cuts the original text.
    std::string lower = log;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"i/o error", "did not open", "no such file", "missing"}) {
        const size_t at = lower.find(word);
        if (at != std::string::npos)
            return ::testing::AssertionFailure() << "the log tells of a missing file: " << log.substr(at, 160);
    }
    return ::testing::AssertionSuccess();
}

namespace {

bool IsSaveFile(const std::string& path) {
    // The length is tested first because size() - 12 would wrap round on a shorter path. The
    // folders before the name do not matter.
    return path.size() >= 12 && path.compare(path.size() - 12, 12, "GameSaveData") == 0;
}

// The save file's bytes on a flash folder; null when there is none.
const std::string* SaveFile(const ProgramRun::Files& flash) {
    // The pointer is into the caller's files, which must outlive its use.
    for (const auto& file : flash)
        if (IsSaveFile(file.first)) return &file.second;
    return nullptr;
}

// The game's career and save slots as the program sets them up, over the sample disc, with
// a save file's image read into the slots.
struct SaveBench {
    // Members are built in this order and destroyed in reverse: career refers into model, ghosts
    // needs career, and slots needs both model and ghosts. Do not reorder them.
    CareerTest::SampleDisc disc{RR_DISC_DIR};
    CQW_ZTextMng texts;
    CDUX_GameModel model;
    CQW_RPG_System& career = *model.GetRPGSystem();
    CDUX_GhostManager ghosts{&career};
    CDUX_WIISaveSlotManager slots{model, &ghosts};
    int first = -1;  // the first driver slot in use

    // Whether the file's image was taken whole.
    bool Read(const std::string& file) {
        if (!disc.Ok()) return false;
        // The priority is set through a static call and so outlasts this bench; it is left at mix
        // only once the dictionary is loaded. The dictionary comes first because InitRPG_Step2
        // takes the texts.
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        texts.LoadDictionary("Menu\\Text\\Common.xml");
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        career.InitRPG_Step1();
        career.InitRPG_Step2(&texts);
        career.Reset();
        // The save library's file: its header, then the slot manager's image (bytes after
        // the image's checksum are left alone by the reader).
        if (file.size() <= CQW_WIISaveGame::kHeaderSize) return false;
        const std::string image = file.substr(CQW_WIISaveGame::kHeaderSize);
        if (slots.ReadFromBuffer(image.data(), static_cast<uint32_t>(image.size())) != 1) return false;
        // The search stops at the first used slot. With none in use, first stays -1 and the read
        // still counts as good.
        for (uint32_t i = 0; i < slots.GetNOfSlots() && first < 0; ++i)
            if (slots.IsSlotUsed(CDUX_WIISaveSlotManager::eLK_Drivers, static_cast<int32_t>(i)))
                first = static_cast<int>(i);
        return true;
    }
    // The first used slot's career made the live one: its driver, or null.
    CQW_RPG_Driver* LoadFirst() {
        if (first < 0) return nullptr;
        // LoadGame takes no slot, so the list and the index must be chosen before it. Read must
        // have succeeded earlier, or first is still -1.
        slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
        slots.SetCurrentIndex(first);
        if (slots.LoadGame() != 1) return nullptr;
        return career.GetPlayerDriver();
    }
};

}  // namespace

// The result is filled in stages, and an early return leaves the later fields at their defaults:
// read alone means the image was accepted, not that it holds a driver.
SavedCareer ReadSave(const ProgramRun::Files& flash) {
    SavedCareer saved;
    const std::string* bytes = SaveFile(flash);
    if (!bytes) return saved;
    SaveBench bench;
    if (!bench.Read(*bytes)) return saved;
    saved.read = true;
    for (uint32_t i = 0; i < bench.slots.GetNOfSlots(); ++i)
        if (bench.slots.IsSlotUsed(CDUX_WIISaveSlotManager::eLK_Drivers, static_cast<int32_t>(i))) ++saved.usedSlots;
    if (bench.first < 0) return saved;
    const unsigned char* header = bench.slots.GetSlotHeader(static_cast<uint32_t>(bench.first));
    // The extra zeroed unit ends the name for Narrow even when all kNameUnits are filled.
    QWchar name[SlotHeader::kNameUnits + 1] = {};
    SlotHeader::GetName(header, name);
    saved.name = Narrow(name);
    // XP and level come from the slot's header, careerXP below from the loaded driver, so the
    // tests can hold one against the other.
    saved.xp = SlotHeader::GetInt(header, SlotHeader::kXP);
    saved.level = SlotHeader::GetInt(header, SlotHeader::kLevel);
    const CQW_RPG_Driver* driver = bench.LoadFirst();
    if (!driver) return saved;
    saved.racesDone = driver->GetNOfRacesDone();
    saved.careerXP = driver->GetXP();
    const CQW_RPG_DUX_Items& items = *bench.career.GetDUXItems();
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) {
        saved.fitted.push_back(driver->GetFittedItem(type));
        const CQW_RPG_Item* fitted = items.GetItem(type, driver->GetFittedItem(type));
        // An unknown item adds an empty tag, which keeps one entry per type and lets callers index
        // the list by item type.
        saved.fittedTags.push_back(fitted ? fitted->szTag : "");
        for (int i = 0; i < items.GetNItem(type); ++i)
            if (driver->IsItemOwned(type, i) && items.GetItem(type, i)) saved.ownedTags.push_back(items.GetItem(type, i)->szTag);
    }
    return saved;
}

// The new files are written to out only on success; on failure out is untouched and error holds
// the reason.
bool LevelledUp(const ProgramRun::Files& flash, int level, ProgramRun::Files& out, std::string& error) {
    const std::string* bytes = SaveFile(flash);
    if (!bytes) return error = "no save file on the flash", false;
    SaveBench bench;
    if (!bench.Read(*bytes)) return error = "the save reader does not take the file", false;
    CQW_RPG_Driver* driver = bench.LoadFirst();
    if (!driver) return error = "no driver in the save", false;
    // Experience as races would bring it, a point at a time up to the level's threshold.
    while (driver->GetLevel() < level && driver->GetXP() < 1000000) driver->IncXP(1);
    // The loop above also ends at 1000000 points, so the level has to be checked again.
    if (driver->GetLevel() < level) return error = "the level is never reached", false;
    // The awards the level brings, given as after a race.
    bench.model.AwardsUpdate();
    // A default calendar time is passed instead of the clock's, so the save does not depend on
    // when the tests run.
    if (bench.slots.SaveCurrentGame(NOX::SCalendarTime()) != 1) return error = "the slot was not saved", false;
    // The value of GetFileVersion serves as the image's size in bytes. CopyToBuffer gets a bare
    // pointer, so the string must have its full length beforehand.
    std::string image(bench.slots.GetFileVersion(), '\0');
    if (bench.slots.CopyToBuffer(&image[0]) != 1) return error = "the image was not written", false;
    // The save library's header as the game wrote it, before the new image.
    const std::string header = bytes->substr(0, CQW_WIISaveGame::kHeaderSize);
    // Everything else on the flash is carried over unchanged; only paths ending in the save's name
    // get the new image.
    out = flash;
    for (auto& file : out)
        if (IsSaveFile(file.first)) file.second = header + image;
    return true;
}

}  // namespace RoadsTest

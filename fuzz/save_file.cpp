// "Saved Data" of any bytes, read by the slot manager over the sample career. A refused
// image leaves the manager empty. An accepted one is loaded as the flow loads it (the
// settings block, then every profile and every ghost) and written again; that image is
// accepted in turn and written the same. The driver and ghost slot screens' records are
// built from every header (the ghost records over the sample career's tables, with track
// and car ids of any value): each text stays terminated inside its field.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_SaveSetting.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"
#include "Main/Screens/Menus/CQW_ZVWIILoadGhostData.h"
#include "fuzz/CareerChecks.h"
#include "fuzz/SampleCareerModel.h"

namespace {

using FuzzCareer::Check;
using Slots = CDUX_WIISaveSlotManager;

std::vector<unsigned char> Write(Slots& slots) {
    std::vector<unsigned char> out(slots.GetFileVersion());
    Check(slots.CopyToBuffer(out.data()) == 1);
    return out;
}

// The dictionaries' texts as the records take them: one text long enough to be cut.
class LongTexts : public IQW_SlotTexts {
public:
    const QWchar* GetText(const char*, unsigned int row) const override {
        return row % 2 ? u"a text longer than every field of the record it fills" : nullptr;
    }
};

bool Terminated(const QWchar* text, int size) {
    for (int i = 0; i < size; ++i)
        if (text[i] == 0) return true;
    return false;
}

void CheckDriverRecords(const Slots& slots) {
    const LongTexts texts;
    for (uint32_t i = 0; i < slots.GetNOfSlots(); ++i) {
        CQW_ZVDriverSelectionData record;
        record.Set(slots.GetSlotHeader(i), texts);
        using R = CQW_ZVDriverSelectionData;
        Check(Terminated(record.wszLabel, R::kNameUnits) && Terminated(record.wszName, R::kNameUnits) &&
              Terminated(record.wszDate, R::kDateUnits) && Terminated(record.wszTime, R::kTimeUnits) &&
              Terminated(record.wszSeason, R::kNameUnits) && Terminated(record.wszXP, R::kXPUnits) &&
              Terminated(record.wszTalent, R::kNameUnits));
        Check(record.iSeasonRow <= R::kLastSeason);
    }
}

void CheckGhostRecords(const Slots& slots, CQW_RPG_System* career) {
    const LongTexts texts;
    for (uint32_t k = 0; k < slots.GetNOfGhosts(); ++k) {
        CQW_ZVWIILoadGhostData record;
        record.Set(slots.GetGhostHeader(k), texts, career);
        using G = CQW_ZVWIILoadGhostData;
        using R = CQW_ZVDriverSelectionData;
        Check(Terminated(record.wszLabel, G::kLabelUnits) && Terminated(record.oSave.wszName, R::kNameUnits) &&
              Terminated(record.oSave.wszDate, R::kDateUnits) && Terminated(record.oSave.wszTime, R::kTimeUnits) &&
              Terminated(record.oSave.wszXP, R::kXPUnits) && Terminated(record.wszTrackName, G::kTextUnits) &&
              Terminated(record.wszTrackText2, G::kTextUnits) && Terminated(record.wszCarName, G::kTextUnits) &&
              Terminated(record.wszCarBrand, G::kTextUnits) && Terminated(record.wszWeather, G::kWeatherUnits) &&
              Terminated(record.wszBestTime, G::kBestTimeUnits));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CDUX_GameModel& model = FuzzCareer::SampleModel();
    CDUX_GhostManager ghosts(model.GetRPGSystem());
    Slots slots(model, &ghosts);
    if (slots.ReadFromBuffer(data, static_cast<uint32_t>(size)) != 1) {
        Check(!slots.IsLoaded() && !slots.GetSettingsBuffer() && !slots.GetSlotHeader(0) && !slots.GetGhostHeader(0));
        return 0;
    }
    Check(slots.GetFileVersion() >= 16);
    CDUX_SaveSetting001 settings1(model);
    CDUX_SaveSetting002 settings2(model);
    CDUX_SaveBlock& settings = slots.GetSettingsVersion() == 1 ? static_cast<CDUX_SaveBlock&>(settings1) : settings2;
    settings.ReadFromBytes(slots.GetSettingsBuffer(), slots.GetSettingsSize());
    CheckDriverRecords(slots);
    CheckGhostRecords(slots, model.GetRPGSystem());
    slots.SetListKind(Slots::eLK_Drivers);
    for (uint32_t i = 0; i < slots.GetNOfSlots(); ++i) {
        slots.SetCurrentIndex(static_cast<int32_t>(i));
        slots.LoadGame();
        FuzzCareer::CheckDriver(*model.GetRPGSystem()->GetPlayerDriver());
    }
    slots.SetListKind(Slots::eLK_Ghosts);
    for (uint32_t k = 0; k < slots.GetNOfGhosts(); ++k) {
        slots.SetCurrentIndex(static_cast<int32_t>(k));
        slots.LoadGhost();
    }
    const std::vector<unsigned char> image = Write(slots);
    Slots again(model, &ghosts);
    Check(again.ReadFromBuffer(image.data(), static_cast<uint32_t>(image.size())) == 1);
    Check(Write(again) == image);
    return 0;
}

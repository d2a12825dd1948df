/*
 * Turns the shared set-up screen into the place where the career's equipped car is chosen.
 * Remembered reads that car before the base is built, so the list, the preview and the driver
 * start on it when it is unlocked. While the player browses, the base equips the settled car on
 * the driver alone; only confirm writes the choice to the career. Leaving stores the transition,
 * and since PendingMayLeave is true here, Frame can queue it again without waiting for the
 * preview.
 */
#include "Main/Screens/Setup/CDUX_ZVGarage.h"

#include <strings.h>

#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

int CDUX_ZVGarage::s_iCarId = -1;
int CDUX_ZVGarage::s_iTrackId = -1;
int CDUX_ZVGarage::s_iLapNumber = -1;
int CDUX_ZVGarage::s_iWeatherCondition = -1;

const char* const CDUX_ZVGarage::kSwatchNames[kSwatches] = {
    "garage_paint0", "garage_paint1", "garage_paint2", "garage_paint3", "garage_paint4",
    "garage_paint5", "garage_paint6", "garage_paint7", "garage_paint8"};

namespace {

// Swatch i is numbered 62800 + i, so the nine pictures take 62800 to 62808, in the order of
// kSwatchNames.
const unsigned short kFirstSwatchNumber = 62800;

typedef CDUX_ZVRaceSetupMenu Setup;

// The quick race's buttons; the colour opens nothing and has no description.
const Setup::SButtonLayout kButtons[Setup::kButtons] = {
    Setup::kFamilyButtons[Setup::eCAR],
    {"BTN_color", 62650, "QUICK_RACE_MENU", 1, nullptr, 0, 0, nullptr, 0, 0, 0, "QUICK_RACE_MENU", 1},
    Setup::kFamilyButtons[Setup::eTRACK],
    Setup::kFamilyButtons[Setup::eLAP],
    Setup::kFamilyButtons[Setup::eWEATHER],
};

Setup::SLayout GarageLayout() {
    Setup::SLayout layout = {Setup::kButtons, kButtons, false, true, false, 256};
    layout.bPlainButtons = true;
    layout.bTextDescs = true;
    // A car marked new but still locked gets no mark and is not counted in the car button's badge.
    layout.bNewOnlyUnlocked = true;
    // The value texts stay disabled until UpdateCarSubmenuDescription first fills them for a car.
    layout.bCarValuesStartDisabled = true;
    return layout;
}

}  // namespace

CDUX_ZVRaceSetupMenu::SRemembered CDUX_ZVGarage::Remembered() {
    // The car list opens on the career's equipped car, whatever was browsed before.
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    // Without a career the static keeps the value of the last visit, or -1 on the first.
    if (career) s_iCarId = career->GetDynastyMode()->GetCurEquipedCarId();
    SRemembered r;
    r.iCarId = s_iCarId;
    r.iTrackId = s_iTrackId;
    r.iLapNumber = s_iLapNumber;
    r.iWeatherCondition = s_iWeatherCondition;
    return r;
}

CDUX_ZVGarage::CDUX_ZVGarage(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVRaceSetupMenu(file, focusIndex, Remembered(), GarageLayout()), m_oSwatch("IMG_color_sm") {
    for (int i = 0; i < kSwatches; ++i)
        m_aoSwatches[i].SetBitmap(kSwatchNames[i], static_cast<unsigned short>(kFirstSwatchNumber + i));
    // The picture is given the array by pointer. The array is declared before m_oSwatch in the
    // class, so it is destroyed after it; keep that order.
    m_oSwatch.SetItems(m_aoSwatches, kSwatches);
}

CDUX_ZVGarage::~CDUX_ZVGarage() = default;

bool CDUX_ZVGarage::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (obj && name && strcasecmp(name, "IMG_color_sm") == 0 && SetupOpacity::IsChildrenOf(obj, "BTN_color")) {
        m_oSwatch.SetCallbackObj(obj);
        // A paintwork past the swatches leaves the picture the movie drew.
        const int paintwork = GetPaintwork();
        // The paintwork is the item number: 4 picks "garage_paint4". A negative one becomes 9, one
        // past the last swatch. Only an index from 0 to 8 is loaded, so the array is never read
        // outside its bounds.
        m_oSwatch.SetItemNr(static_cast<unsigned int>(paintwork >= 0 ? paintwork : kSwatches));
        if (paintwork >= 0 && paintwork < kSwatches)
            m_aoSwatches[paintwork].Load(m_poFile ? m_poFile->GetTextureMng() : nullptr);
        return true;
    }
    return CDUX_ZVRaceSetupMenu::RegisterObj(obj, name);
}

// No exit fade: the pending transition goes through without waiting for the preview.
bool CDUX_ZVGarage::PendingMayLeave() const { return true; }

// Once leaving has begun, only the stored transition is answered with 2 and goes through; any
// other gets 0. Back and confirm are handled here in full, everything else by the base.
int CDUX_ZVGarage::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZVRaceSetupMenu::TransitionRequest(t);
    // No exit fade: the pending transition goes through without waiting for the preview.
    if (IsExiting()) return IsPending(t) ? 2 : 0;
    CQW_RPG_System* career = Career();
    if (strcasecmp(t->szName, "PCBTN_back") == 0) {
        // Browsing may have moved both the preview and the driver's car away from the career's
        // car. Without a career this is -1 and EquipCar does nothing.
        const int equipped = career ? career->GetDynastyMode()->GetCurEquipedCarId() : -1;
        if (CQW_BackgroundCarModel* preview = GetCarModel())
            preview->ChangeSelection(equipped, career && career->IsCarUnlocked(equipped), GetPaintwork());
        EquipCar(equipped);
        StartClosingOpenList();
        BlockNavigation();
        StorePending(t);
        return 0;
    }
    if (strcasecmp(t->szName, "PCBTN_confirm") == 0) {
        const SQW_CarData* car = GetCarData(CurrentItem(eCAR));
        // With no car at the list's current row nothing is written, yet the screen still leaves.
        if (car) {
            s_iCarId = car->iModel;
            // The career's id is what makes the choice last: Remembered starts from it on the next
            // opening. The driver's car, set below, is a separate setting.
            if (career) career->GetDynastyMode()->SetCurEquipedCarId(car->iModel);
            if (CQW_RPG_Car* record = career ? career->GetDUXCars()->GetCarOfType(car->iModel) : nullptr)
                record->bNew = false;
            EquipCar(car->iModel);
        }
        StorePending(t);
        return 0;
    }
    return CDUX_ZVRaceSetupMenu::TransitionRequest(t);
}

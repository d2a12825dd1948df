/*
 * Helpers for building, opening, labelling and closing an end-race overlay. They keep no state of
 * their own and reach the race, the game model and the sound manager through static members.
 * Button and row names go through one digit reader: ButtonIndex and RowIndex use it directly, and
 * LabelIndex climbs from a text to its button and then asks ButtonIndex. LookUp turns a key and
 * row into text for the overlays' entries, and Show ties an entry to an object.
 */
#include "Main/Screens/Race/EndRaceSupport.h"

#include <cstring>
#include <strings.h>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

namespace EndRace {

// The header's extern declaration gives this constant external linkage, so all users share one
// array.
const QWchar kEmptyString[1] = {0};

namespace {

// The after-race camera shows the cars round the finished one in full detail.
constexpr int kFullDetailCars = 6;

constexpr char kButtonPrefix[] = "BTN_choice";
constexpr char kPlayerRowPrefix[] = "MOV_pos_pl_";
constexpr char kRowPrefix[] = "MOV_pos";

// The digit right after prefix (any case), or -1.
int DigitAfter(const char* name, const char* prefix, std::size_t length) {
    // A match over the whole prefix proves the name is at least that long, so name[length] is at
    // worst its terminator.
    if (!name || strncasecmp(name, prefix, length) != 0) return -1;
    const char c = name[length];
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

}  // namespace

CQW_RPG_Race* SelectedRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

int RaceMode() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode : -1;
}

void PrepareMovie(CQW_ZFlashFile* file) {
    if (!file) return;
    if (CQW_ZTransitionMng* transitions = file->GetTransitionMng()) transitions->SetExitAnimations(false);
    if (CQW_ZDisplayList* list = file->GetDisplayList()) list->SetStaticTexts(true);
}

void StartAfterRaceCamera(CQW_Layout* view) {
    CAbsRace* race = CQW_RaceView::s_poRace;
    if (!race || !view) return;
    race->AddListener(view);
    if (CCameraMng* cameras = view->GetCameraMng()) {
        cameras->SetAfterRaceCamera();
        // The first human car's; the player's own once the race main view names the pad.
        if (CQW_CameraComponent* target = CRXAfterRaceCamera::FollowedCar(0)) cameras->SetTarget(target, true);
    }
    CQW_BaseVehicleManager* vm = race->GetBaseVehicleMng();
    if (CQW_GraphicsManager* graphics = vm ? vm->GetGraphicsManager() : nullptr)
        graphics->SetPriorityMaxLod0(kFullDetailCars);
}

void SilenceRace() {
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (!sounds) return;
    sounds->ActivateGameSounds(false);
    sounds->ForceApplyLoop();
}

bool ButtonIndex(const char* name, int* index) {
    const int digit = DigitAfter(name, kButtonPrefix, sizeof kButtonPrefix - 1);
    // sizeof counts the prefix's terminator, so this index is the character after the digit:
    // "BTN_choice12" has '2' there and is refused. The digit test comes first and keeps the read
    // inside the name.
    if (digit < 0 || name[sizeof kButtonPrefix]) return false;
    if (index) *index = digit - 1;
    return true;
}

int RowIndex(const char* name, bool* playerLook) {
    int digit = DigitAfter(name, kPlayerRowPrefix, sizeof kPlayerRowPrefix - 1);
    // The longer prefix alone decides the look, even without a digit: "MOV_pos_pl_3" gives row 2
    // with the player's look, "MOV_pos3" row 2 without it, "MOV_pos_pl_x" -1 with it. Unlike in
    // ButtonIndex, characters after the digit are not looked at.
    const bool player = digit >= 0 || (name && strncasecmp(name, kPlayerRowPrefix, sizeof kPlayerRowPrefix - 1) == 0);
    if (!player) digit = DigitAfter(name, kRowPrefix, sizeof kRowPrefix - 1);
    if (playerLook) *playerLook = player;
    return digit >= 0 ? digit - 1 : -1;
}

CQW_ZPlacedObj* NamedAncestor(const CQW_ZPlacedObj* obj) {
    // The climb starts at the parent, so the object's own name never counts.
    for (CQW_ZPlacedObj* a = obj ? obj->GetParent() : nullptr; a; a = a->GetParent()) {
        const char* name = a->GetName();
        if (name && name[0]) return a;
    }
    return nullptr;
}

void SetKeyText(CQW_ZTextEntry& entry, const SText& text) {
    entry.SetText(text.szKey ? text.szKey : kEmptyKey, static_cast<u16>(text.szKey ? text.iRow : 0));
}

const QWchar* LookUp(CQW_ZFlashFile* file, const SText& text, bool orEmpty) {
    if (!file || !text.szKey) return kEmptyString;
    const s32 id = static_cast<s32>(QBID(text.szKey));
    const unsigned int row = static_cast<unsigned int>(text.iRow);
    // When the movie has a dictionary, this function asks that one alone; the player's shared
    // texts are asked only for a movie without one.
    if (const CQW_ZTextDictionary* dictionary = file->GetTextDictionary()) {
        return orEmpty && !dictionary->Exist(id, row) ? kEmptyString : dictionary->GetString(id, row);
    }
    CQW_ZPlayer* player = file->GetPlayer();
    if (!player) return kEmptyString;
    const CQW_ZTextMng& texts = player->GetTextMng();
    return orEmpty && !texts.Exist(id, row) ? kEmptyString : texts.GetString(id, row);
}

int LabelIndex(const CQW_ZPlacedObj* text) {
    const CQW_ZPlacedObj* button = NamedAncestor(text);
    int label = -1;
    // ButtonIndex also accepts "BTN_choice0" (-1) and "BTN_choice6" (5), which have no label
    // entry. A named clip between text and button gives -1 too, as only the nearest named ancestor
    // is tested.
    if (!button || !ButtonIndex(button->GetName(), &label) || label < 0 || label >= kButtons) return -1;
    return label;
}

void Show(CQW_ZPlacedObj* obj, EQW_ZTextMode mode, CQW_ZTextEntry* entry) {
    obj->SetTextMode(mode, nullptr);
    CDUX_ZOTextEntry::ShowIn(obj, entry);
}

}  // namespace EndRace

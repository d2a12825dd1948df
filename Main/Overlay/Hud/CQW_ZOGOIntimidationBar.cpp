/*
 * Sorts a row of car markers by race position and crosses out the opponents whose bit is set in
 * the human car's mask. Binding records where the movie put each marker, and Frame later hands
 * those recorded places out again, so a marker can stand on a place that was laid out for another.
 * Subclasses change only the mask and the player marker's handling at binding.
 */
#include "Main/Overlay/Hud/CQW_ZOGOIntimidationBar.h"

#include <cstdio>
#include <strings.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_Bar.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {

constexpr const char* kPlayerName = "MOV_PLAYER";

// Whether obj lies below an object of that name.
bool IsBelowNamed(const CQW_ZPlacedObj* obj, const char* name) {
    // The walk starts at the parent, so an object bearing the name itself does not count as below
    // it.
    for (const CQW_ZPlacedObj* p = obj ? obj->GetParent() : nullptr; p; p = p->GetParent())
        if (p->GetName() && strcasecmp(p->GetName(), name) == 0) return true;
    return false;
}

}  // namespace

// The race pointer is read once, here, so the bar has to be built after s_poRace is set; with a
// null race Frame does nothing.
CQW_ZOGOIntimidationBar::CQW_ZOGOIntimidationBar(const char* name, bool hidePlayer)
    : CQW_ZOGO_GenericChallengeObject(name, false), m_poRace(CQW_RaceView::s_poRace), m_bHidePlayer(hidePlayer) {
    char slot[CQW_ZCallbackInterface::kNameSize];
    for (int k = 0; k < kOpponentSlots; ++k) {
        std::snprintf(slot, sizeof slot, "MOV_0%d", k);
        m_aoMarkers[k].SetName(slot);
    }
    m_aoMarkers[kPlayerSlot].SetName(kPlayerName);
    for (CQW_ZOGOImage& slash : m_aoSlashes) {
        slash.SetName("IMG_SLASH");
        slash.SetVisible(false);
    }
}

uint8_t CQW_ZOGOIntimidationBar::Mask(const CQW_PlayComponent& human) const { return human.m_ucPsychedOut; }

bool CQW_ZOGOIntimidationBar::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    if (strcasecmp(name, m_szName) == 0 && SetCallbackObj(obj)) {
        if (!m_bInUse) {
            obj->SetVisible(false);
            obj->SetEnabled(false);
        }
        return true;
    }
    if (!m_poObj || !CQW_ZOGO_Bar::IsInside(obj, m_poObj)) return false;
    for (int k = 0; k < kSlots; ++k) {
        const char* slot = m_aoMarkers[k].GetName();
        if (strcasecmp(name, slot) == 0) {
            // The authored transform is saved before any Place call can overwrite it; index k here
            // is a place on the row, not a car.
            m_aoPlaces[k] = obj->GetTransform();
            m_aoMarkers[k].SetCallbackObj(obj);
            if (k < kOpponentSlots || m_bHidePlayer) obj->SetVisible(false);
            return true;
        }
        // Every slash has the same name, so the marker above it in the movie decides which slot it
        // belongs to.
        if (IsBelowNamed(obj, slot)) return m_aoSlashes[k].SetCallbackObj(obj);
    }
    return false;
}

void CQW_ZOGOIntimidationBar::Place(int slot, int place) {
    CQW_ZPlacedObj* marker = m_aoMarkers[slot].GetCallbackObj();
    if (!marker) return;
    marker->SetVisible(true);
    // A place off the row leaves the marker where it last stood, though still visible.
    if (place >= 0 && place < kSlots) marker->SetTransform(m_aoPlaces[place]);
}

void CQW_ZOGOIntimidationBar::Frame(float) {
    CQW_BaseVehicleManager* vehicles = m_poRace ? m_poRace->GetBaseVehicleMng() : nullptr;
    if (!vehicles) return;
    const int n = vehicles->GetNumVehicles();
    if (n <= 0 || n > kSlots) return;
    // Centres the field by whole places: 4 cars give (7 - 3) / 2 = 2, so positions 0 to 3 use
    // places 2 to 5. A full row of 8 gives 0.
    const int offset = (kOpponentSlots - (n - 1)) / 2;
    CQW_BaseVehicle* human = m_poRace->GetHumanVehicle(0, true);
    const CAbsVehicleData* humanData = human ? m_poRace->GetVData(human) : nullptr;
    // An index of -1 matches no car, so without a human car every vehicle is treated as an
    // opponent, up to the seven slots.
    const int humanIndex = humanData ? humanData->m_iIndex : -1;
    const CQW_PlayComponent* humanPlay = human ? human->GetPlayComponent() : nullptr;
    const uint8_t mask = humanPlay ? Mask(*humanPlay) : 0;
    int slot = 0;
    for (int i = 0; i < n && slot < kOpponentSlots; ++i) {
        if (i == humanIndex) continue;
        CQW_BaseVehicle* car = vehicles->GetVehicle(i);
        const CQW_PlayComponent* play = car ? car->GetPlayComponent() : nullptr;
        Place(slot, offset + (play ? play->GetRacePosition() : 0));
        // The bit follows the vehicle index and the slash follows the slot. With the human at
        // index 2, car 3 uses slot 2 but bit 3.
        m_aoSlashes[slot].SetVisible((mask >> i) & 1u);
        ++slot;
    }
    if (humanPlay) Place(kPlayerSlot, offset + humanPlay->GetRacePosition());
}

/*
 * Turns a save slot's raw header into bounded texts and numbers that a ghost screen can show. Set
 * chooses between the empty and the used form, and both write the same text fields, so nothing
 * from an earlier slot is left in them. Track and car ids are looked up in the career's tables,
 * whose keys and rows then select dictionary texts. HoldsGhost later judges the row by its
 * finished label alone.
 */
#include "Main/Screens/Menus/CQW_ZVWIILoadGhostData.h"

#include <cstring>

#include "GenericLib/QWFormat.h"
#include "GenericLib/QWString.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Platform/Host/ByteOrder.h"

namespace {

// A missing text becomes a blank string, so the copies below get a real string even when the
// dictionary has no such row.
const QWchar* Text(const IQW_SlotTexts& texts, const char* key, unsigned int row) {
    const QWchar* text = texts.GetText(key, row);
    return text ? text : u"";
}

// Clamped before the cast, because -1 would otherwise become row 4294967295.
unsigned int Row(int row) { return row < 0 ? 0u : static_cast<unsigned int>(row); }

}  // namespace

CQW_ZVWIILoadGhostData::CQW_ZVWIILoadGhostData() {
    // This also overwrites oSave after its own constructor has run, so no member may own memory or
    // have virtual functions. The ids are set afterwards because zeroing would leave 0 in them,
    // not the -1 that means none.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    iTrackId = -1;
    iCarId = -1;
}

void CQW_ZVWIILoadGhostData::SetEmpty(const IQW_SlotTexts& texts) {
    oSave.SetEmpty(texts);
    const QWchar* none = Text(texts, "EMPTY_STRING", 5);
    // Comes after oSave.SetEmpty, so the owner ends as this text whatever that call wrote.
    CopyBounded(oSave.wszName, CQW_ZVDriverSelectionData::kNameUnits, none);
    CopyBounded(wszLabel, kLabelUnits, Text(texts, "EMPTY_SLOT", 0));
    CopyBounded(wszTrackName, kTextUnits, none);
    CopyBounded(wszTrackText2, kTextUnits, none);
    CopyBounded(wszCarName, kTextUnits, none);
    CopyBounded(wszCarBrand, kTextUnits, none);
    CopyBounded(wszWeather, kWeatherUnits, none);
    iTrackId = -1;
    iCarId = -1;
    uiWet = 0;
    CopyBounded(wszBestTime, kBestTimeUnits, Text(texts, "EMPTY_STRING", 4));
    uiBestMinutes = 0;
    uiBestSeconds = 0;
    usBestMilliseconds = 0;
}

void CQW_ZVWIILoadGhostData::SetFromHeader(const unsigned char* header, const IQW_SlotTexts& texts,
                                           CQW_RPG_System* career) {
    oSave.SetFromHeader(header, texts, "TOUR_SEL");
    const QWchar* none = Text(texts, "EMPTY_STRING", 5);

    // Both ids keep the header's number even when the lookup finds nothing; only the texts fall
    // back. Code using them must look them up again and test the result.
    iTrackId = SlotHeader::GetInt(header, SlotHeader::kTrack);
    const CQW_RPG_Track* track = career ? career->GetTracks()->GetTrack(iTrackId) : nullptr;
    if (track) {
        CopyBounded(wszTrackName, kTextUnits, Text(texts, track->GetTrackNameKey(), Row(track->GetTrackNameRow())));
        CopyBounded(wszTrackText2, kTextUnits, Text(texts, track->GetTrackNameKey(), 2));
    } else {
        CopyBounded(wszTrackName, kTextUnits, none);
        CopyBounded(wszTrackText2, kTextUnits, none);
    }
    // Copied from the finished track name, so it must follow the branch above.
    CopyBounded(wszLabel, kLabelUnits, wszTrackName);

    iCarId = SlotHeader::GetInt(header, SlotHeader::kCar);
    const CQW_RPG_Car* car = career ? career->GetDUXCars()->GetCarOfType(iCarId) : nullptr;
    if (car) {
        CopyBounded(wszCarName, kTextUnits, Text(texts, car->GetCarNameKey(), Row(car->GetCarNameRow())));
        CopyBounded(wszCarBrand, kTextUnits, Text(texts, car->GetBrandNameKey(), Row(car->GetBrandNameRow())));
    } else {
        CopyBounded(wszCarName, kTextUnits, none);
        CopyBounded(wszCarBrand, kTextUnits, none);
    }

    // The raw header byte serves as the dictionary row; a value without a text gives a blank
    // weather.
    uiWet = header[SlotHeader::kWet];
    CopyBounded(wszWeather, kWeatherUnits, Text(texts, "WET_CONDITION", uiWet));

    uiBestMinutes = header[SlotHeader::kLapMinutes];
    uiBestSeconds = header[SlotHeader::kLapSeconds];
    // The header stores this number high byte first: bytes 0x01 0xC8 give 456. With 1 minute and
    // 23 seconds the text becomes "01:23:45", as 456 / 10 drops the 6.
    usBestMilliseconds = Host::LoadBE16(header + SlotHeader::kLapMilliseconds);
    // Hundredths, truncated; bounded whatever the header holds.
    QWsnwprintf(wszBestTime, kBestTimeUnits, u"%02d:%02d:%02d", uiBestMinutes, uiBestSeconds,
                usBestMilliseconds / 10);
}

void CQW_ZVWIILoadGhostData::Set(const unsigned char* header, const IQW_SlotTexts& texts, CQW_RPG_System* career) {
    // The null test comes first so that IsUsed is not handed a missing header.
    if (header == nullptr || !SlotHeader::IsUsed(header))
        SetEmpty(texts);
    else
        SetFromHeader(header, texts, career);
}

bool CQW_ZVWIILoadGhostData::HoldsGhost(const QWchar* emptySlotText) const {
    // Covers a record that was constructed but not yet filled. With no empty-slot text to compare,
    // any other label counts as a ghost.
    if (wszLabel[0] == 0) return false;
    return emptySlotText == nullptr || QWwcsicmp(wszLabel, emptySlotText) != 0;
}

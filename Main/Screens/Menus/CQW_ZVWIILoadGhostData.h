// What a ghost slot screen shows of one of the eight ghost slots, built from the slot's
// 200-byte header: the button's label (the ghost's track), the owner and the career
// texts of the save (as a driver slot shows them, the season from "TOUR_SEL"), the
// track's two texts, the car's name and brand, the weather and the best lap
// "mm:ss:hh". Every text is cut to its field. A track or car id outside the career's
// tables (a crafted header) names nothing: its texts are "EMPTY_STRING" row 5.
#pragma once
#include <cstdint>

#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"

class CQW_RPG_System;

struct CQW_ZVWIILoadGhostData {
    static constexpr int kLabelUnits = 48;
    static constexpr int kTextUnits = 48;
    static constexpr int kWeatherUnits = 32;
    static constexpr int kBestTimeUnits = 12;

    QWchar wszLabel[kLabelUnits];
    // Owner (its name), save time, date, time, season, experience and talent.
    CQW_ZVDriverSelectionData oSave;
    QWchar wszTrackName[kTextUnits];
    QWchar wszTrackText2[kTextUnits];
    int32_t iTrackId;
    QWchar wszCarName[kTextUnits];
    QWchar wszCarBrand[kTextUnits];
    int32_t iCarId;
    QWchar wszWeather[kWeatherUnits];
    uint8_t uiWet;
    QWchar wszBestTime[kBestTimeUnits];
    uint8_t uiBestMinutes;
    uint8_t uiBestSeconds;
    uint16_t usBestMilliseconds;

    // Every field cleared, no track and no car (-1).
    CQW_ZVWIILoadGhostData();

    // An empty slot: "EMPTY_SLOT" as label, "EMPTY_STRING" row 5 as owner, track, car
    // and weather, rows 0, 1, 2, 3, 7 for the save's texts and row 4 as best lap.
    void SetEmpty(const IQW_SlotTexts& texts);
    // A used slot from its header; the track's and car's texts from the career's tables
    // (none without a career).
    void SetFromHeader(const unsigned char* header, const IQW_SlotTexts& texts, CQW_RPG_System* career);
    // Empty without a header or when it is not used.
    void Set(const unsigned char* header, const IQW_SlotTexts& texts, CQW_RPG_System* career);
    // Whether the row holds a ghost: a label that is not empty and not the empty-slot
    // text, letter case ignored.
    bool HoldsGhost(const QWchar* emptySlotText) const;
};

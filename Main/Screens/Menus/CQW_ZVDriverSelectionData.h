// What a driver slot screen shows of one of the five driver slots: the button's label,
// the driver's name, the save's date and time, and the season, experience and talent
// texts of the information panel, built from the slot's 184-byte header as the slot
// manager keeps it. Every text is cut to its field and terminated, whatever the header
// holds (a crafted month or experience value cannot write past them).
#pragma once
#include <cstdint>

#include "Core/SCalendarTime.h"
#include "GenericLib/QWChar.h"

// The texts the records take from the game's dictionaries, by key and row. A missing
// text (null) counts as empty.
class IQW_SlotTexts {
public:
    virtual ~IQW_SlotTexts() {}
    virtual const QWchar* GetText(const char* key, unsigned int row) const = 0;
};

struct CQW_ZVDriverSelectionData {
    static constexpr int kNameUnits = 32;
    static constexpr int kDateUnits = 11;
    static constexpr int kTimeUnits = 10;
    static constexpr int kXPUnits = 8;
    // Season types past the last season show the last one.
    static constexpr int32_t kLastSeason = 3;

    QWchar wszLabel[kNameUnits];
    QWchar wszName[kNameUnits];
    NOX::SCalendarTime oSaveTime;
    QWchar wszDate[kDateUnits];
    QWchar wszTime[kTimeUnits];
    QWchar wszSeason[kNameUnits];
    int32_t iSeasonRow;
    QWchar wszXP[kXPUnits];
    int32_t iXP;
    QWchar wszTalent[kNameUnits];
    int32_t iTalentRow;
    uint8_t uiSpare;

    // Every field cleared.
    CQW_ZVDriverSelectionData();

    // An empty slot: "EMPTY_SLOT" as name and label, the save time cleared, the panel's
    // "EMPTY_STRING" rows 0, 1, 2, 3 and 7.
    void SetEmpty(const IQW_SlotTexts& texts);
    // A used slot from its header: name (31 units at most), "dd/mm/yyyy", "hh:mm:ss",
    // the season key's text at the season (the driver slots "TOUR_SEL_SAVE", the ghost
    // slots "TOUR_SEL"), the experience in digits, "TALENTS" at the talent row; -1 in a
    // header value shows its "EMPTY_STRING" row.
    void SetFromHeader(const unsigned char* header, const IQW_SlotTexts& texts,
                       const char* seasonKey = "TOUR_SEL_SAVE");
    // Builds the record from a slot's header: empty without one or when it is not used.
    void Set(const unsigned char* header, const IQW_SlotTexts& texts);
    // Whether the record names a driver: a name that is not empty and not the empty-slot
    // text, letter case ignored.
    bool IsUsed(const QWchar* emptySlotText) const;
};

// Copies at most size - 1 units of text (null: nothing) and terminates.
void CopyBounded(QWchar* out, int size, const QWchar* text);

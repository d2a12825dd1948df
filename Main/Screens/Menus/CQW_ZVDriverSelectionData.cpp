/*
 * Turns one driver slot's header into the texts a slot screen shows, or into the empty-slot texts
 * when there is no used header. Set chooses between SetFromHeader and SetEmpty. Both write every
 * field, so a record can be filled again without clearing it first. Texts go through a bounded
 * copy or print, and the season, experience and talent numbers are kept beside them.
 */
#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"

#include <cstring>

#include "GenericLib/QWFormat.h"
#include "GenericLib/QWString.h"
#include "Main/Saves/CDUX_SlotHeader.h"

namespace {

const QWchar* Text(const IQW_SlotTexts& texts, const char* key, unsigned int row) {
    const QWchar* text = texts.GetText(key, row);
    return text ? text : u"";
}

}  // namespace

// One unit is kept for the terminator, so a size of 11 takes at most 10 units of text. A size of 0
// or less returns before out is touched, and a null text leaves an empty string.
void CopyBounded(QWchar* out, int size, const QWchar* text) {
    if (size <= 0) return;
    int i = 0;
    for (; text && i < size - 1 && text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
}

CQW_ZVDriverSelectionData::CQW_ZVDriverSelectionData() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

void CQW_ZVDriverSelectionData::SetEmpty(const IQW_SlotTexts& texts) {
    CopyBounded(wszName, kNameUnits, Text(texts, "EMPTY_SLOT", 0));
    CopyBounded(wszLabel, kNameUnits, wszName);
    oSaveTime = NOX::SCalendarTime();
    CopyBounded(wszDate, kDateUnits, Text(texts, "EMPTY_STRING", 0));
    CopyBounded(wszTime, kTimeUnits, Text(texts, "EMPTY_STRING", 1));
    CopyBounded(wszSeason, kNameUnits, Text(texts, "EMPTY_STRING", 2));
    iSeasonRow = 0;
    CopyBounded(wszXP, kXPUnits, Text(texts, "EMPTY_STRING", 3));
    iXP = 0;
    CopyBounded(wszTalent, kNameUnits, Text(texts, "EMPTY_STRING", 7));
    iTalentRow = 0;
    uiSpare = 0;
}

void CQW_ZVDriverSelectionData::SetFromHeader(const unsigned char* header, const IQW_SlotTexts& texts,
                                              const char* seasonKey) {
    QWchar name[SlotHeader::kNameUnits + 1];
    SlotHeader::GetName(header, name);
    CopyBounded(wszName, kNameUnits, name);
    CopyBounded(wszLabel, kNameUnits, wszName);

    oSaveTime = SlotHeader::GetTime(header);
    // Bounded: a header's month or year of any value is cut to the field.
    QWsnwprintf(wszDate, kDateUnits, u"%02d/%02d/%04d", oSaveTime.uiDay, oSaveTime.iMonth, oSaveTime.uiYear);
    QWsnwprintf(wszTime, kTimeUnits, u"%02d:%02d:%02d", oSaveTime.uiHour, oSaveTime.uiMinute, oSaveTime.uiSecond);

    int32_t season = SlotHeader::GetInt(header, SlotHeader::kSeason);
    if (season == -1) {
        CopyBounded(wszSeason, kNameUnits, Text(texts, "EMPTY_STRING", 2));
        iSeasonRow = 0;
    } else {
        // A season of 7 becomes 3 here, before both uses, so the stored row and the text shown
        // agree.
        if (season > kLastSeason) season = kLastSeason;
        iSeasonRow = season;
        CopyBounded(wszSeason, kNameUnits, Text(texts, seasonKey, static_cast<unsigned int>(season)));
    }

    const int32_t xp = SlotHeader::GetInt(header, SlotHeader::kXP);
    if (xp == -1) {
        CopyBounded(wszXP, kXPUnits, Text(texts, "EMPTY_STRING", 3));
        iXP = 0;
    } else {
        // The number is kept whole even when its text, 7 characters at most, has to be cut.
        iXP = xp;
        QWsnwprintf(wszXP, kXPUnits, u"%0d", xp);
    }

    const int32_t talent = SlotHeader::GetInt(header, SlotHeader::kTalentRow);
    if (talent == -1) {
        CopyBounded(wszTalent, kNameUnits, Text(texts, "EMPTY_STRING", 7));
        iTalentRow = 0;
    } else {
        iTalentRow = talent;
        CopyBounded(wszTalent, kNameUnits, Text(texts, "TALENTS", static_cast<unsigned int>(talent)));
    }
    uiSpare = 0;
}

void CQW_ZVDriverSelectionData::Set(const unsigned char* header, const IQW_SlotTexts& texts) {
    if (header == nullptr || !SlotHeader::IsUsed(header))
        SetEmpty(texts);
    else
        SetFromHeader(header, texts);
}

// The name decides, not the header: SetEmpty writes the empty-slot text as the name, so that
// record counts as unused. A driver whose name equals that text counts as unused too. With a null
// emptySlotText, a non-empty name is enough.
bool CQW_ZVDriverSelectionData::IsUsed(const QWchar* emptySlotText) const {
    if (wszName[0] == 0) return false;
    return emptySlotText == nullptr || QWwcsicmp(wszName, emptySlotText) != 0;
}

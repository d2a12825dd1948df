// The championship-unlocked screen ("Menu\unlock_award."): after a career race
// that opened a championship, up to five of its events ("MOV_event1" to "5":
// the event, the car's name and brand, the track's name and subtitle, the
// weather and the laps), with a mark beside each car and track that the
// career's last unlock update made new. The events come from the newest
// unlocked season's highest unlocked championship; the heading names the
// highest unlocked championship of the current season. The screen changes
// nothing in the career and leaves every transition to the flow.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZOGluedShape2Text.h"

class CQW_RPG_System;
class CQW_ZMovieInterface;

class CDUX_ZVUnlockChampionship : public CDUX_ZView {
public:
    static constexpr int kEvents = 5;
    // The text fields of an event button, in their order inside the button.
    enum { eEVENT = 0, eCAR_NAME, eCAR_BRAND, eTRACK_NAME, eTRACK_SUBTITLE, eWEATHER, eLAPS, kTexts };
    // Each button's fields get edit-text characters of their own from this number
    // up, seven a button.
    static constexpr unsigned short kFirstCharacter = 64017;

    // What an event row shows: texts by key and row (the laps as a number) and
    // whether its car and track are new since the career's last unlock update.
    struct SEventRecord {
        CDUX_ZOTextEntry aoTexts[kTexts];
        bool bCarNew = false;
        bool bTrackNew = false;
    };

    CDUX_ZVUnlockChampionship(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVUnlockChampionship() override;

    // Binds the event buttons' objects, the new marks and the glue groups.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    // Fills the records from the career; the number of events, 0 to 5 (0 without
    // a career or an unlocked championship).
    int ExtractRpgInfo();

    // "EVENT_UNLOCK" row 1.
    static const CDUX_ZOTextEntry& GetUnlockChampionshipDescText(CDUX_ZView* view, float dt);
    // "ROOKIE_MENU" at the highest unlocked championship of the current season;
    // empty when that season has none.
    static const CDUX_ZOTextEntry& GetUnlockChampionshipNameText(CDUX_ZView* view, float dt);

    int GetNOfEvents() const { return m_iNOfEvents; }
    const SEventRecord& GetRecord(int i) const { return m_asRecords[i]; }
    CDUX_MSTextBtn* GetEventButton(int i) const { return m_apoButtons[i]; }
    const CQW_ZOGluedShape2Text& GetCarGroup(int i) const { return m_aoCarGroups[i]; }
    const CQW_ZOGluedShape2Text& GetTrackGroup(int i) const { return m_aoTrackGroups[i]; }

private:
    static CQW_RPG_System* Career();
    static const QWchar* MovieText(CDUX_ZVUnlockChampionship* view, const char* key, int row);
    void FillRecord(SEventRecord& record, int season, int championship, int eventId) const;

    SEventRecord m_asRecords[kEvents];
    CDUX_MSTextBtn* m_apoButtons[kEvents] = {};
    CQW_ZOGluedShape2Text m_aoCarGroups[kEvents];
    CQW_ZOGluedShape2Text m_aoTrackGroups[kEvents];
    // A row's two tags share one name, so the button's one interface for it ends
    // on whichever registered last: each glue group holds its tag through its
    // own.
    CQW_ZMovieInterface* m_apoCarTags[kEvents] = {};
    CQW_ZMovieInterface* m_apoTrackTags[kEvents] = {};
    int m_iNOfEvents = 0;
    CDUX_ZOTextEntry m_oMessage;
    CDUX_ZOTextEntry m_oChampionshipName;
};

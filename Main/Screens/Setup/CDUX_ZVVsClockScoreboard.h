// The time attack's scoreboard ("Menu\vs_clock_scoreboard."): a track, a weather and a
// car (or all cars) picked from three lists, and the best times the career's track
// records hold for that choice. Built like the race set-up screens but much smaller: no
// preview, no car view, no fades, no new marks; nothing is remembered or written. With
// all cars the box "MOV_box_dx1" lists the five fastest records; with one car the box
// "MOV_box_dx2" shows only that car's best. Main thread only.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZOGluedTexts.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

class CDUX_MSTextBtn;
class CDUX_ZOBoxDx;
class CDUX_ZOSMText;
class CDUX_ZOSMTextInfo;
class CQW_RPG_TrackRecord;

// Orders two elements that point to track records by lap time; equal times compare equal.
int CompareBoxDxTimes(const void* a, const void* b);

class CDUX_ZVVsClockScoreboard : public CDUX_ZView {
public:
    enum { eTRACK = 0, eWEATHER = 1, eCAR = 2 };
    static constexpr int kButtons = 3;
    static constexpr int kCarInfoRows = 6;
    static constexpr int kTrackInfoRows = 4;
    static constexpr int kBestRows = 5;
    static constexpr unsigned int kTrackListId = 62860;
    static constexpr unsigned int kWeatherListId = 62863;
    static constexpr unsigned int kCarListId = 62857;
    // Room of a row's time ("mmm:ss:hh" and more) with its terminator.
    static constexpr int kTimeSize = 16;

    struct SQW_Selection {
        CQW_ZCallbackObj* poObj = nullptr;
        const QWchar* pwszDesc = nullptr;
    };
    struct SQW_TrackData {
        int iTrackId = 0;
        const QWchar* pwszName = nullptr;
        const QWchar* apwszInfo[5] = {};
    };
    struct SQW_CarData {
        int iModel = -1;
        const QWchar* pwszCarName = nullptr;
        const QWchar* pwszListText = nullptr;
        const QWchar* pwszBrand = nullptr;
        const QWchar* apwszInfo[kCarInfoRows] = {};
    };

    CDUX_ZVVsClockScoreboard(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVVsClockScoreboard() override;

    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CDUX_ZView::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    void NotifySMOpen(unsigned int id, int item, bool enabled) override;
    void NotifySMClose(unsigned int id, int item, bool enabled) override;
    void NotifySMSelChange(unsigned int id, int item, bool enabled) override;

    void UpdateDescription();
    // Fills the best-time boxes from the track records for the lists' current items.
    void UpdateBoxDx();
    void UpdateCarSubmenuDescription();
    void UpdateTrackSubmenuDescription();
    void UpdateSubmenuTitle();
    // The current button's choice on its face; UpdateButtonTexts(b) button b's.
    void UpdateButtonsTexts();
    void UpdateButtonTexts(int button);

    // "m:ss:hh": minutes, seconds and hundredths (truncated) of a lap time.
    static void FormatTime(float seconds, QWchar* out, int size);

    // Getters of the tests.
    CDUX_ZOSMText* GetList(int button) const { return Valid(button) ? m_apoSubMenu[button] : nullptr; }
    CDUX_MSTextBtn* GetButton(int button) const { return Valid(button) ? m_apoSubMenuButton[button] : nullptr; }
    CDUX_ZOBoxDx* GetBestTimeBox(int i) const { return i == 0 || i == 1 ? m_apoBestTimeBox[i] : nullptr; }
    int GetCurButton() const { return m_iCurButton; }
    bool IsListOpen() const { return m_bListOpen; }
    bool IsAllCars() const { return m_bAllCars; }
    int GetNOfCars() const { return m_nCars; }
    int GetNOfTracks() const { return m_nTracks; }
    const SQW_CarData* GetCarData(int i) const { return i >= 0 && i < m_nCars ? &m_poCarData[i] : nullptr; }
    const SQW_TrackData* GetTrackData(int i) const { return i >= 0 && i < m_nTracks ? &m_poTrackData[i] : nullptr; }
    CDUX_ZOText& GetDescText() { return m_oDescText; }

private:
    static bool Valid(int button) { return button >= 0 && button < kButtons; }
    const QWchar* MovieText(const char* key, int row) const;
    int CurrentItem(int button) const;
    int ButtonOfList(unsigned int id) const;
    void MakeButton(int button);
    void InitTrack();
    void InitWeather();
    void InitCar();
    void ShowText(CDUX_ZOText& text, const QWchar* value);
    // Row r of box b: its number, time and car, or three empty texts without a record.
    void FillBestRow(int box, int row, const CQW_RPG_TrackRecord* record);
    const QWchar* CarNameOf(int model) const;

    CDUX_MSTextBtn* m_apoSubMenuButton[kButtons] = {};
    CDUX_ZOSMText* m_apoSubMenu[kButtons] = {};
    CDUX_ZOSMTextInfo* m_apoItemTexts[kButtons] = {};
    CDUX_ZOSMTextInfo* m_apoItemTexts2[kButtons] = {};
    bool m_bListOpen = false;
    SQW_Selection* m_poSelections = nullptr;
    int m_iCurButton = 0;
    CQW_ZNavigationObj* m_poScoreLastFocus = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    CDUX_ZOText m_oDescText;
    CQW_ZMovieInterface m_oCarInfoBox;
    CQW_ZMovieInterface m_oTrackInfoBox;
    CDUX_ZOText m_oSubMenuTitle;
    CDUX_ZOText m_aoCarInfoLabel[kCarInfoRows];
    CDUX_ZOText m_aoCarInfoValue[kCarInfoRows];
    CDUX_ZOText m_aoTrackInfoLabel[kTrackInfoRows];
    CDUX_ZOText m_aoTrackInfoValue[kTrackInfoRows];
    CQW_ZOGluedTexts m_aoCarInfoRow[kCarInfoRows];
    CQW_ZOGluedTexts m_aoTrackInfoRow[kTrackInfoRows];
    char m_aaszCarInfoNames[kCarInfoRows][2][CQW_ZOGluedTexts::kNameSize];
    char m_aaszTrackInfoNames[kTrackInfoRows][2][CQW_ZOGluedTexts::kNameSize];
    const QWchar* m_apwszCarInfoLabel[kCarInfoRows] = {};
    const QWchar* m_apwszTrackInfoLabel[kTrackInfoRows] = {};
    int m_nTracks = 0;
    int m_nCars = 0;
    SQW_TrackData* m_poTrackData = nullptr;
    SQW_CarData* m_poCarData = nullptr;
    CDUX_ZOBoxDx* m_apoBestTimeBox[2] = {};
    QWchar m_aawszTimes[2][kBestRows][kTimeSize] = {};
    QWchar m_aawszNumbers[kBestRows][2] = {};
    bool m_bAllCars = true;
};

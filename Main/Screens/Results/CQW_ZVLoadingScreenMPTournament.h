// The tournament standings shown after each race of a two-player tournament, while the
// race unloads ("Menu\multiplayerrace_results1." to "3." for tournaments of 3, 5 and 7
// events): one row per event with its track and, for the events run so far, which of
// the two players finished first. The screen is a loading screen: when it closes its
// last frame becomes the loading picture and the loading thread starts, as with the
// other results screens.
//
// At most eight rows exist in the movies, so at most eight events are read, and a track
// name longer than a row's 31 characters is cut.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

class CDUX_MSTextBtn;
class CQW_RPG_DynastyMode;

class CQW_ZVLoadingScreenMPTournament : public CDUX_ZVLoadingScreenBase {
public:
    static constexpr int kRows = 8;
    static constexpr int kNameUnits = 32;
    // Text identifiers of the rows' fields: four a row from here.
    static constexpr unsigned short kFirstTextId = 63748;
    // The tournament's name and the heading.
    static const char* const kTitleKey;   // "MULTIPLAYER_TOURNAMENT_SEL_PAGE"
    static const char* const kResultKey;  // "GAME_MODES_LOADING_SCREEN"
    static constexpr u16 kResultRow = 20;

    // The focus store is not used: the screen takes no input of its own.
    CQW_ZVLoadingScreenMPTournament(CQW_ZFlashFile* file, int* focusIndex);
    // The pad-connection notices stay off: the flow's end of loading turns them on.
    ~CQW_ZVLoadingScreenMPTournament() override;

    // The loading screens' closing: the picture frozen and the loading thread started.
    void UninitWindow() override;
    using CDUX_ZVLoadingScreenBase::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // Row i's button; null past the tournament's events.
    const CDUX_MSTextBtn* GetEventButton(int i) const { return i >= 0 && i < kRows ? m_apoEventButton[i] : nullptr; }
    const QWchar* GetEventName(int i) const { return i >= 0 && i < kRows ? m_awszEventName[i] : nullptr; }
    int GetEventCount() const { return m_iEvents; }

private:
    static CQW_RPG_DynastyMode* Dynasty();
    // The rows' buttons and their texts from the tournament of the selected race.
    void BuildRows(CQW_ZFlashFile* file);

    CDUX_MSTextBtn* m_apoEventButton[kRows];
    QWchar m_awszEventName[kRows][kNameUnits];
    CDUX_ZOTextEntry m_oBlankText;
    CDUX_ZOTextEntry m_oTitleText;
    CDUX_ZOTextEntry m_oResultText;
    int m_iEvents;
};

// The race against computer opponents ("Menu\vsopponents_menu."): the set-up family with
// a sixth button, the opponents' level (1, 10, 20, 30, 40), and a colour button that only
// shows the driver's team's paintwork. The car and colour the career had equipped when
// the screen first opened in the run are raced; back leaves on the next frame without
// waiting for the preview, confirm once it is idle. A view transition the flow recorded
// before the movie opened (the autosave's "GOTO_SAVE") reaches the flow on the first frame.
#pragma once
#include <cstdint>

#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"

class CDUX_ZVVsOpponentsMenu : public CDUX_ZVRaceSetupMenu {
public:
    static constexpr int32_t kWeatherSeed = 65537;
    static constexpr unsigned int kLevelListId = 62677;
    static constexpr int kLevels = 5;

    CDUX_ZVVsOpponentsMenu(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVVsOpponentsMenu() override = default;

    // Last confirmed choices, -1 until then; the car and colour seeded on the first opening.
    static int s_iCarId;
    static int s_iCarColor;
    static int s_iTrackId;
    static int s_iLapNumber;
    static int s_iWeatherCondition;
    static int s_iOpponentsLevel;
    // The random weather's own generator state (65537 at program start).
    static int32_t s_iWeatherSeed;

    // The level of row n of the level list.
    static int LevelOfRow(int row) { return row <= 0 ? 1 : 10 * row; }

    void InitWindow() override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    void UpdateDescription() override;

protected:
    void WriteChoice() override;
    bool PendingMayLeave() const override;

private:
    static SRemembered Remembered();
    void InitOpponents();
    bool PendingIsBack() const;

    // The level description's own text.
    QWchar m_awszLevelDesc[256];
};

// The race main view of every race that starts from the grid (not time attacks,
// tutorials or attract mode). Besides the race main view's work it runs the start: each
// player's race camera flies along the grid line through the middle of the cars, pad 0
// may cut the flight short, a driver bar per car carries the driver's name, talent and
// level, the movie's labels move the cameras on ("FRM_changeview"), ready the cars
// ("FRM_noflash") and start the race ("FRM_GO"). The start lights are the movie's own
// pictures; the view binds them and leaves them as the movie draws them.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFadingFlag.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CCameraMng;
class CDUX_ZOMultiText;
class CQW_ZTextEntry;

class CQW_ZVGOStartingGrid : public CQW_GameMain {
public:
    static constexpr int kBars = 8;
    static constexpr int kFields = 4;
    static constexpr int kLights = 5;
    // Beyond the frontmost car the flight starts this far ahead.
    static constexpr float kFrontMargin = 5.0f;
    // In a two-player race the first player's flight ends this far behind the front.
    static constexpr float kFirstPlayerEnd = 2.0f;
    static constexpr float kMinExtent = 0.001f;
    // The text fields of a bar, in this order.
    enum EField { eField_Name = 0, eField_Talent = 1, eField_Lvl = 2, eField_Level = 3 };

    // The race main view; the bars named "MOV_pos_1" to "8" with their text groups;
    // objects placed afterwards start in static text mode.
    explicit CQW_ZVGOStartingGrid(CQW_ZFlashFile* file);
    ~CQW_ZVGOStartingGrid() override;

    // Six cars at full detail, notices off, the race main view's set-up, then Reset.
    void InitWindow() override;
    // Notices on, then the race main view's closing.
    void UninitWindow() override;
    void Frame(float dt) override;
    void FrameLabel(const char* label) override;
    using CQW_RaceView::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // Every player's camera flight set up again along the grid line, and the bars'
    // texts from the career's drivers.
    void Reset();

    // The extent of the grid along its direction from the projections of the cars on it
    // (relative to their mean, in race order): front and back.
    static void GridExtent(const float* projections, int n, float& front, float& back);
    // The two ends of a player's flight over the cars at positions (race order), the
    // grid pointing along direction; frontPlayer: the first player of a two-player race,
    // whose flight stops short of the back.
    static void GridEnds(const NOX::GVector3* positions, int n, const NOX::GVector3& direction, bool frontPlayer,
                         NOX::GVector3& first, NOX::GVector3& second);

    int GetPlayers() const;
    const CQW_ZOGO_RPGFadingFlag& GetBar(int i) const { return m_aoBars[i]; }
    CQW_ZTextEntry* GetBarText(int bar, int field) const;
    CQW_ZMovieInterface* GetBarField(int bar, int field) const;
    const CQW_ZOGOImage& GetFade() const { return m_oFade; }
    const CQW_ZOGOImage& GetLight(int i) const { return m_aoLights[i]; }
    const CQW_ZMovieInterface& GetLightGroup() const { return m_oLightGroup; }
    bool AreNoticesHeld() const { return m_bNoticesHeld; }
    int GetLabelCountdown() const { return m_iLabelCountdown; }
    int GetLastGridState() const { return m_iLastGridState; }

private:
    // Player i's race camera manager; null when its layout never gave the race one.
    CCameraMng* CameraOf(int player) const;
    // Bar i set up for car `car` against car 0.
    void AimBar(int bar, int car);
    void BarTexts(int cars);
    void Queue(bool play, const char* label);
    void RestorePriorities();

    CQW_ZOGO_RPGFadingFlag m_aoBars[kBars];
    CQW_ZOGOImage m_oFade;
    CDUX_ZOMultiText* m_apoTexts[kBars];
    CQW_ZMovieInterface m_oLightGroup;
    CQW_ZOGOImage m_aoLights[kLights];
    bool m_bNoticesHeld;
    int32_t m_iLabelCountdown;
    int32_t m_iLastGridState;
};

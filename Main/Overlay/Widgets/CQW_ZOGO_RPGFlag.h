// The flag over the car directly ahead ("MOV_OPPONENT"): that car's condition on a bar
// and its driver's name, placed over the car through the race camera's projection while
// it is within viewing distance. The flag pulses while the opponent's driver is
// exhausted. The head-up view aims it (SetTarget).
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_SpecialBar.h"
#include "QuibPlayer/Display/TQW_Rect.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_BaseVehicle;
class CQW_ZOGOImage;
namespace NOX {
struct SViewport;
}
class CQW_RPG_Race;

class CQW_ZOGO_RPGFlag : public CQW_ZFrameInterface, public IObject {
public:
    static constexpr const char* kName = "MOV_OPPONENT";
    static constexpr int kNames = 8;
    // Height above the opponent, along his up vector, that the flag points at.
    static constexpr float kHeight = 2.0f;
    static constexpr float kPulseTime = 0.2f;
    // At most this many panels are kept clear of (a layout's decorative pictures).
    static constexpr int kPanelsKept = 10;
    enum EMode { eMode_BarAndName = 0, eMode_NameOnly = 1 };

    // The selected race's grid names, the viewing distance from the career's tuning.
    CQW_ZOGO_RPGFlag();
    ~CQW_ZOGO_RPGFlag() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;
    // The head-up view's target step: the car ahead (or none) and the human car; with
    // both, the opponent's values are loaded and the flag has data.
    void SetTarget(CQW_BaseVehicle* opponent, CQW_BaseVehicle* own);
    void FadeIn(float duration, float delay);
    void FadeOut(float duration, float delay);
    void SetCXFormAlpha(int alpha);
    void SetMode(int mode) { m_eMode = mode; }
    int GetMode() const { return m_eMode; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsActive() const { return m_bActive; }
    void SetViewDistance(float distance) { m_fViewDistance = distance; }
    // A readout the driver's name keeps clear of (the rev counter's gear; null for none):
    // while its object is bound and shown, the flag moves off it.
    void KeepClearOf(const CDUX_ZOText* readout) { m_poClearOf = readout; }
    // The head-up layout's panels (its pictures behind the times, the positions, the bars
    // and the map; null for none): the driver's name keeps clear of each bound and shown
    // one as it does of the readout.
    void KeepClearOfPanels(const CQW_ZOGOImage* panels, int count) {
        m_poPanels = panels;
        m_iPanels = panels ? count : 0;
    }

    CQW_ZOGO_SpecialBar& GetBar() { return m_oBar; }
    CDUX_ZOText& GetNameText() { return m_oName; }
    const CDUX_ZOTextEntry& GetName(int i) const { return m_aoNames[i]; }
    int GetShownIndex() const { return m_iShownIndex; }
    int GetPulseStep() const { return m_iPulseStep; }
    float GetAlpha() const { return m_fAlpha; }
    bool IsInRange() const { return m_bInRange; }
    bool HasData() const { return m_bHasData; }
    CQW_BaseVehicle* GetOpponent() const { return m_poOpponent; }
    CQW_BaseVehicle* GetOwn() const { return m_poOwn; }
    // The effective alpha of an object: its alpha addend plus its multiplier scaled to
    // 255, at most 255.
    static int EffectiveAlpha(const CQW_ZPlacedObj* obj);

private:
    void Hide();
    void StepPulse();
    void StepFade(float dt);
    // Places the flag over the opponent; false (and the flag hidden) when the point
    // cannot be projected or lies off the screen.
    bool Place();
    // The further vertical shift, in pixels, that takes the name's drawn box (already
    // shifted by dx, dy) off the readout and the panels it keeps clear of, on the
    // player's share of the screen and over none of them: the shortest towards the
    // middle of the picture, else the shortest the other way; 0 when it is clear, or
    // when no such shift exists.
    float ClearOfReadout(const TQW_Rect<float>& drawn, float dx, float dy, const NOX::SViewport& view) const;

    CQW_ZOGO_SpecialBar m_oBar;
    CDUX_ZOText m_oName;
    CDUX_ZOTextEntry m_aoNames[kNames];
    int m_iNames;
    bool m_bShowNames;
    CQW_BaseVehicle* m_poOpponent;
    CQW_BaseVehicle* m_poOwn;
    int32_t m_iCareerMaxDriver;
    int32_t m_iOppMaxDriver;
    int32_t m_iOppDriver;
    int32_t m_iOppMaxCar;
    int32_t m_iOppCar;
    int32_t m_iOppCarShown;
    bool m_bHasData;
    bool m_bActive;
    bool m_bInRange;
    CQW_RPG_Race* m_poRace;
    int32_t m_eMode;
    int32_t m_iShownIndex;
    bool m_bNamesPrepared;
    float m_fViewDistance;
    float m_fAlpha;
    float m_fFadeSpeed;
    float m_fFadeDelay;
    bool m_bFadingIn;
    bool m_bFadingOut;
    bool m_bWhole;
    int32_t m_iPulseStep;
    const CDUX_ZOText* m_poClearOf = nullptr;
    const CQW_ZOGOImage* m_poPanels = nullptr;
    int m_iPanels = 0;
};

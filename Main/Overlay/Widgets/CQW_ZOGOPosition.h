// The human car's race position between its neighbours ("MOV_POSITION"): three rows of
// position and driver name (the car ahead, the car, the car behind). For 4 s after a
// timing point of the car, or of the car right behind it, a neighbour's name gives way
// to the time gap. Every driver name is laid out on the two neighbour name objects when
// they bind, so a change of neighbour only switches which name a row shows.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"

class CAbsRace;
class CQW_BaseVehicle;
class CQW_BaseVehicleManager;
class CQW_ZView;

class CQW_ZOGOPosition : public CQW_ZOGO_GenericChallengeObject {
public:
    static constexpr const char* kName = "MOV_POSITION";
    // The grid slots with a name text; a runner beyond them, or a neighbour the ranking
    // does not know, shows no name.
    static constexpr int kNames = 8;
    static constexpr int kRows = 3;
    // One digit and the terminator.
    static constexpr int kPositionSize = 2;
    enum ERowText { eText_Pos0 = 0, eText_Pos1, eText_Pos2, eText_Name0, eText_Name1, eText_Name2, kRowTexts };
    enum EGapState { eGap_Idle = 0, eGap_Showing = 2 };
    struct SGap {
        int32_t iState;
        float fGap;
        float fTimer;
        int32_t iLaps;
    };

    // Listens to the running race; the career race's grid names into the name texts.
    CQW_ZOGOPosition();
    ~CQW_ZOGOPosition() override;

    // The car, the three gap times' fields, the car's own name on "TXT_NAME_1".
    void SetInfo(CQW_BaseVehicle* car, CQW_ZView* view);
    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    void Frame(float dt) override;
    // The panel shown again (a head-up group switched on): the gap clips whose timers ran
    // out stay hidden and the rows are filled at once, so that its first frame never shows
    // a gap's separators over the names.
    void ShowWithRunningGaps();
    // Split and lap events of the car (the gap ahead) or of the car right behind it
    // (the gap behind).
    void Execute(IObject* sender, int event, intptr_t data) override;

    const QWchar* GetPositionBuffer(int row) const { return m_awPositions[row]; }
    const CDUX_ZOTextEntry& GetNameText(int slot) const { return m_aoNames[slot]; }
    // The grid slots whose names were filled (at most kNames).
    int GetNameCount() const { return m_iNames; }
    CDUX_ZOText& GetRowText(int i) { return m_aoRows[i]; }
    CQW_ZOGOTime& GetTime(int row) { return m_aoTimes[row]; }
    const SGap& GetAhead() const { return m_oAhead; }
    const SGap& GetBehind() const { return m_oBehind; }

private:
    // The positions and names of the three rows.
    void SetPositionInfo();
    // The gap of a neighbour row (0 ahead, 2 behind) on its time or its name.
    void ShowGap(SGap& gap, int row, int neighbour, float dt);
    // The row's name text shows the grid slot's name (borrowed, so the layout made at
    // binding is found again), or nothing for a slot without a name text.
    void ShowName(int row, int slot);
    void SetPosition(int row, int position);
    CQW_ZPlacedObj* Obj(int text) const { return m_aoRows[text].GetCallbackObj(); }
    CQW_ZPlacedObj* TimeObj(int row) const { return m_aoTimes[row].GetCallbackObj(); }
    static void Show(CQW_ZPlacedObj* obj, bool show) {
        if (obj) obj->SetVisible(show);
    }
    CQW_BaseVehicleManager* Vehicles() const;
    int OwnIndex() const;

    CDUX_ZOTextEntry m_aoNames[kNames];
    int m_iNames;
    QWchar m_awPositions[kRows][kPositionSize];
    CDUX_ZOText m_aoRows[kRowTexts];
    CQW_ZOGOTime m_aoTimes[kRows];
    SGap m_oAhead;
    SGap m_oBehind;
    CQW_BaseVehicle* m_poCar;
    CAbsRace* m_poRace;
};

// The race set-up screens' shared design: five set-up buttons (car, colour, track, laps,
// weather), each with its list; beside the focused button a description or, while the
// car or track list is open, an info box; nine skill buttons showing the previewed car's
// driver; the rotating car preview of the background manager behind the menu. A car or
// colour that stays current in its open list for 0.6 s goes to the preview (and the car
// becomes the driver's equipped car); new cars and tracks lose their mark after being
// current for 0.5 s. Back and confirm leave only once the preview has faded out and is
// idle: the view refuses them, fades the preview, and queues the transition again when
// the preview is done. Holding select fades the menu away for a closer look at the car.
//
// A member of the family gives the choices it remembered (applied when they still name
// an unlocked car or track or an existing row), its buttons as a layout (a sixth button
// it builds itself after the five) with what else sets its screen apart (no colour list,
// plain buttons, the camera, the info box...), and writes the choice on confirmation
// (WriteChoice). Main thread only.
#pragma once
#include "Core/NoxNew.h"
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZOGluedTexts.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"

class CDUX_MSTextBtn;
class CDUX_ZOSkillBar;
class CDUX_ZOSMText;
class CDUX_ZOSMTextInfo;
class CDUX_ZOSubMenuButton;
class CQW_BackgroundCarModel;
class CQW_RPG_System;
class CQW_ZTextureMng;

class CDUX_ZVRaceSetupMenu : public CDUX_ZView {
public:
    // Button indices (iCurButton) and list ids.
    enum { eCAR = 0, eCOLOR = 1, eTRACK = 2, eLAP = 3, eWEATHER = 4, eEXTRA = 5 };
    static constexpr int kButtons = 5;
    // A member may add a sixth button after the five (its own list or a second colour).
    static constexpr int kMaxButtons = 6;
    static constexpr int kSkills = 9;
    static constexpr int kCarInfoRows = 6;
    static constexpr int kTrackInfoRows = 4;
    static constexpr int kFadeObjects = 7;
    static constexpr int kLaps = 9;
    static constexpr int kWeatherRows = 3;
    static constexpr unsigned int kCarListId = 62663;
    static constexpr unsigned int kColorListId = 62666;
    static constexpr unsigned int kTrackListId = 62670;
    static constexpr unsigned int kLapListId = 62673;
    static constexpr unsigned int kWeatherListId = 62675;
    static constexpr float kStableTime = 0.6f;
    static constexpr float kNewMarkTime = 0.5f;
    static constexpr float kExitFade = 0.0666664f;
    static const int aiSkillOrder[kSkills];

    // One set-up button of a member's layout: its object, title, description and list.
    struct SButtonLayout {
        const char* szName;     // null: the screen has no such button
        unsigned short usTitle;  // text characters: title, value (+1), second value (+2)
        const char* szTitleKey;
        int iTitleRow;
        const char* szDescKey;  // null: the button has no description
        int iDescRow;
        unsigned int uiListId;  // 0: the button opens no list
        const char* szList;
        unsigned short usRows;  // first row characters: column 0, column 1
        unsigned short usRows2;
        int iListThird;         // the list's third SetList value
        const char* szListTitleKey;  // "TXT_sm_title" while the list is open
        int iListTitleRow;
    };
    // A member's screen: its buttons in button order, whether its list rows keep copies of
    // their texts, whether the colour is the driver's team's (no colour list; 0 without a
    // team), and whether the lap description comes from the movie's own dictionary ("%d",
    // bounded to uLapDescSize characters with the terminator) instead of the shared texts;
    // then what else sets the screen apart from the quick race's.
    struct SLayout {
        int nButtons;
        const SButtonLayout* poButtons;
        bool bCopyTexts;
        bool bTeamPaintwork;
        bool bMovieLapDesc;
        unsigned int uLapDescSize;
        // Text buttons without arrows; the view binds the movie's "BTN_dx" itself and
        // lights it on right.
        bool bPlainButtons = false;
        // Descriptions looked up once as the movie's texts (SQW_Selection::pwszDesc).
        bool bTextDescs = false;
        // Only an unlocked car carries the new mark.
        bool bNewOnlyUnlocked = false;
        // The car box's values stay disabled until the box is first filled.
        bool bCarValuesStartDisabled = false;
        bool bCarView = true;
        // The car info box shows all the time; the info box opens once as the movie
        // places it (the view binds it itself) and never closes.
        bool bCarBoxAlways = false;
        // While a list is open, its button stays out of the menu fade-in.
        bool bKeepOpenButtonFaded = false;
        int iCamera = 1;
    };
    // The quick race's five buttons, which a member may start its own from.
    static const SButtonLayout kFamilyButtons[kButtons];
    static const SLayout kFamilyLayout;

    // The last confirmed choices of a member (-1: nothing remembered).
    struct SRemembered {
        int iCarId = -1;
        int iCarTeamCategory = -1;
        int iTrackId = -1;
        int iLapNumber = -1;
        int iWeatherCondition = -1;
    };

    struct SQW_Selection {
        CQW_ZCallbackObj* poObj = nullptr;
        CDUX_ZOTextEntry oDesc;
        const QWchar* pwszDesc = nullptr;
    };
    struct SQW_CarData {
        int iModel = 0;
        bool bUnlocked = false;
        bool bNew = false;
        bool bRacing = false;
        const char* szName = nullptr;
        unsigned int nColors = 0;
        const QWchar* pwszCarName = nullptr;
        const QWchar* pwszListText = nullptr;
        const QWchar* pwszBrand = nullptr;
        const QWchar* apwszInfo[kCarInfoRows] = {};
    };
    struct SQW_TrackData {
        int iTrackId = 0;
        bool bNew = false;
        const QWchar* pwszName = nullptr;
        const QWchar* apwszInfo[5] = {};
    };

    CDUX_ZVRaceSetupMenu(CQW_ZFlashFile* file, int* focusIndex, const SRemembered& remembered,
                         const SLayout& layout = kFamilyLayout);
    ~CDUX_ZVRaceSetupMenu() override;

    void InitWindow() override;
    // The info box's own labels ("FRM_opened", "FRM_end") are not the lists': a list
    // would take the box's opening for another list's and close.
    void FrameLabel(const char* label) override;
    void Frame(float dt) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CDUX_ZView::RegisterObj;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    void NotifySMOpen(unsigned int id, int item, bool enabled) override;
    void NotifySMClose(unsigned int id, int item, bool enabled) override;
    void NotifySMSelChange(unsigned int id, int item, bool enabled) override;
    void NotifySMSelStable(unsigned int id, int item, bool enabled) override;

    virtual void UpdateDescription();
    void UpdateCarSubmenuDescription();
    void UpdateTrackSubmenuDescription();

    // Getters of the tests and the members.
    int GetCurButton() const { return m_iCurButton; }
    CDUX_MSTextBtn* GetButton(int i) const { return ValidButton(i) ? m_apoSubMenuButton[i] : nullptr; }
    // The list of button i.
    CDUX_ZOSMText* GetList(int button) const { return ValidButton(button) ? m_apoSubMenu[button] : nullptr; }
    int GetNOfButtons() const { return m_nButtons; }
    CDUX_ZOSMText* GetOpenList() const { return m_poOpenSubMenu; }
    int GetNOfCars() const { return m_nCars; }
    int GetNOfTracks() const { return m_nTracks; }
    const SQW_CarData* GetCarData(int i) const { return i >= 0 && i < m_nCars ? &m_poCarData[i] : nullptr; }
    const SQW_TrackData* GetTrackData(int i) const { return i >= 0 && i < m_nTracks ? &m_poTrackData[i] : nullptr; }
    int GetPreviewCar() const { return m_iPreviewCar; }
    int GetPaintwork() const { return m_iPaintwork; }
    int GetTeamCategory() const { return m_iTeamCategory; }
    int GetNewCount(int button) const { return ValidButton(button) ? m_aiNewCount[button] : 0; }
    float GetNewFlagTimer() const { return m_fNewFlagTimer; }
    bool IsExiting() const { return m_bExiting; }
    const char* GetPendingTransition() const { return m_bExiting ? m_oPendingTransition.szName : nullptr; }
    CDUX_MSTextBtn* GetSkillButton(int skill) const { return skill >= 0 && skill < kSkills ? m_apoSkillButton[skill] : nullptr; }
    CDUX_ZOSkillBar* GetSkillBar(int skill) const { return skill >= 0 && skill < kSkills ? m_apoSkillBar[skill] : nullptr; }
    CDUX_ZOText& GetDescText() { return m_oDescText; }
    CDUX_ZOText& GetCarInfoLabel(int r) { return m_aoCarInfoLabel[r]; }
    CDUX_ZOText& GetCarInfoValue(int r) { return m_aoCarInfoValue[r]; }
    CDUX_ZOText& GetTrackInfoLabel(int r) { return m_aoTrackInfoLabel[r]; }
    CDUX_ZOText& GetTrackInfoValue(int r) { return m_aoTrackInfoValue[r]; }
    CQW_ZMovieInterface& GetCarInfoBox() { return m_oCarInfoBox; }
    CQW_ZMovieInterface& GetTrackInfoBox() { return m_oTrackInfoBox; }
    CQW_BackgroundCarModel* GetCarModel() const { return m_poCarModel; }
    const SLayout& GetLayout() const { return m_oLayout; }
    // The placed info box ("MOV_info_box"), null until the movie places it.
    CQW_ZPlacedObj* GetInfoBoxObject() const;
    // The view's own right arrow of plain buttons.
    CQW_ZCallbackInterface* GetOwnRightArrow() const { return m_poOwnRightArrow; }

    // The paintwork of the first team of the category; 0 when the category has no team.
    static int CategoryPaintwork(const CQW_RPG_System* career, int category);
    // The paintwork of the player driver's team; 0 without a team.
    static int DriverPaintwork(const CQW_RPG_System* career);

protected:
    // What the member writes into the game when the player confirms (before the view
    // starts exiting).
    virtual void WriteChoice() {}
    // Whether the stored back or confirm is queued again now: once the preview is idle
    // (a member may let it through at once, or never when the flow holds it itself).
    virtual bool PendingMayLeave() const;
    // Makes button i of the layout and its list (when it has one); the list or null.
    CDUX_ZOSMText* MakeButton(int button);
    // Fills button i's list with the team categories, starting on category's paintwork;
    // the paintwork.
    int BuildColorList(int button, int category);
    // A button made after the view was built takes the arrow and new mark the others got.
    void FinishButton(int button);
    int ButtonOfList(unsigned int id) const;
    // The button's value fields show its list's current item.
    void ShowCurrentValue(int button);
    // The exit fade of the preview and of the RAM drive's reading.
    void StartExitFade();
    void StartClosingOpenList();
    void BlockNavigation();
    // Exiting from now on: back or confirm becomes the pending transition the view leaves with.
    void StorePending(const CQW_ZTransitionMng::SQW_ZTransition* t);
    static void SetMenuMusic();
    static void SetShown(CQW_ZCallbackInterface* cb, bool shown);
    void ShowDescription(const CQW_ZTextEntry& desc);
    const SButtonLayout& Layout(int button) const { return m_oLayout.poButtons[button]; }
    const SLayout& Layout() const { return m_oLayout; }
    template <class T>
    static T* NewArray(int n) {
        return n > 0 ? NOX::NoxNewA<T>(static_cast<unsigned long>(n), __FILE__, __LINE__, __func__, 8) : nullptr;
    }
    // Texts of the movie's own dictionary; an empty text when there is none.
    const QWchar* MovieText(const char* key, int row) const;
    // The current item of button i's list (0 without a list).
    int CurrentItem(int button) const;
    static CQW_RPG_System* Career();
    void EquipCar(int model);
    bool IsPending(const CQW_ZTransitionMng::SQW_ZTransition* t) const { return m_oPendingTransition == t; }
    // Sends the info box to a label and plays it.
    void PlayInfoBox(const char* label);
    // Sets "TXT_sm_title" to the title of the current button's list.
    void ShowSubMenuTitle();
    // Whether the car box's rows place their value beside their label.
    void SetCarInfoRowsGlued(bool glued);
    // Binds the info box that a member shows all the time (SLayout::bCarBoxAlways).
    bool BindOwnInfoBox(CQW_ZCallbackObj* obj);

    int m_nCars = 0;
    int m_nTracks = 0;
    SQW_CarData* m_poCarData = nullptr;
    SQW_TrackData* m_poTrackData = nullptr;
    CDUX_MSTextBtn* m_apoSubMenuButton[kMaxButtons] = {};
    CDUX_ZOSMText* m_apoSubMenu[kMaxButtons] = {};
    CDUX_ZOSMTextInfo* m_apoItemTexts[kMaxButtons] = {};
    CDUX_ZOSMTextInfo* m_apoItemTexts2[kMaxButtons] = {};
    int m_aiItemCount[kMaxButtons] = {};
    CDUX_ZOSMText* m_poOpenSubMenu = nullptr;
    SQW_Selection* m_poSelections = nullptr;
    int m_iCurButton = 0;
    CQW_BackgroundCarModel* m_poCarModel = nullptr;
    int m_iPaintwork = 0;
    CQW_ZTransitionMng::SQW_ZTransition m_oPendingTransition;
    CQW_ZTransitionMng::EQW_ZPriority m_ePendingPriority;
    bool m_bExiting = false;

private:
    bool ValidButton(int i) const { return i >= 0 && i < m_nButtons; }
    void InitCar(const SRemembered& remembered);
    void InitColor(CQW_ZTextureMng* textures, const SRemembered& remembered);
    void InitTrack(const SRemembered& remembered);
    void InitLap(const SRemembered& remembered);
    void InitWeather(const SRemembered& remembered);
    void InitNewFlagInfo();
    void NewFlagFrame(float dt);
    void ShowNewBadge(int button);
    void ResetSkills();
    void PressConfirm();
    void ShowText(CDUX_ZOText& text, const QWchar* value);

    SLayout m_oLayout;
    int m_nButtons = kButtons;
    CDUX_ZOSMText* m_poColorSubMenu = nullptr;
    CQW_ZNavigationObj* m_poSetupLastFocus = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    CDUX_ZOText m_oDescText;
    CQW_ZMovieInterface m_oCarInfoBox;
    CQW_ZMovieInterface m_oTrackInfoBox;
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
    CDUX_ZOText m_oSubMenuTitle;
    int m_iPreviewCar = 0;
    int m_iTeamCategory = 0;
    int m_aiNewCount[kMaxButtons] = {};
    int m_aiNewBadge[kMaxButtons] = {};
    float m_fNewFlagTimer = -1.0f;
    CQW_ZCallbackInterface* m_poInfoBox = nullptr;
    CQW_ZMovieInterface m_oOwnInfoBox;
    CQW_ZCallbackInterface* m_poOwnRightArrow = nullptr;
    CDUX_MSTextBtn* m_apoSkillButton[kSkills] = {};
    CDUX_ZOSkillBar* m_apoSkillBar[kSkills] = {};
    CDUX_ZOSkillBar* m_apoSkillBarDis[kSkills] = {};
    char m_aaszSkillNames[kSkills][2][32];
    bool m_bRequeued = false;
    // The lap description's own text (cut to the layout's size, at most 255 characters).
    QWchar m_awszLapDesc[256];

public:
    // The car view and the menu fades (CDUX_ZVRaceSetupMenuCarView.cpp).
    static constexpr float kFadeStep = 0.0166666f;
    // The select ramp of pad 0: counts seconds of holding up and of releasing down
    // between 0 and the ceiling; true at the ceiling, false at 0, else current.
    bool IsJoyActive(float& ramp, float ceiling, float step, bool current);
    // One step of the menu fade each; true when it has ended.
    bool FadeOutAll();
    bool FadeInAll();
    // The object's own alpha multiplier becomes alpha (0 to 255) through the shared
    // table of user colour transforms; an unchanged alpha costs no call.
    static void SetOpacity(CQW_ZPlacedObj* obj, int alpha);
    int GetCarViewState() const { return m_eCarViewState; }
    bool IsCarView() const { return m_bCarView; }
    float GetMenuAlpha() const { return m_fMenuAlpha; }
    float GetFadeTime() const { return m_fFadeTime; }
    int GetNOfFadeObjects() const { return m_nFadeObj; }
    int GetFadeObjectAlpha(int i) const { return i >= 0 && i < m_nFadeObj ? m_aiFadeObjAlpha[i] : -1; }
    CQW_ZMovieInterface& GetFadeObject(int i) { return m_aoFadeObj[i]; }

protected:
    // Pad 0's select command as a fraction of full press.
    virtual float SelectState() const;

private:
    bool RegisterFadeObject(CQW_ZCallbackObj* obj, const char* name);
    void CarViewEntry(float dt);
    void CarViewStep(float dt);
    // Every faded object at alpha a (decorations by the rule of the fade's direction).
    void ApplyMenuAlpha(int a, bool fadingOut);

    bool m_bCarView = false;
    int m_eCarViewState = 3;
    float m_fEnterRamp = 0.0f;
    float m_fLeaveRamp = 0.0f;
    float m_fEnterCeiling = 0.3f;
    float m_fLeaveCeiling = 0.8f;
    float m_fMenuAlpha = 255.0f;
    float m_fFadeAccel = 0.0f;
    float m_fFadeTime = 0.0f;
    CQW_ZMovieInterface m_aoFadeObj[kFadeObjects];
    int m_aiFadeObjAlpha[kFadeObjects] = {};
    int m_nFadeObj = 0;
};

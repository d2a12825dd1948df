// The overlay's queue of in-race achievement messages of the human car (clean lap,
// leading, lap record, intimidation, overtake, overtake after drafting, knock-out,
// drafting) with the XP they earn. Race events become messages from a fixed pool of 20;
// repeats of a kind merge; the waiting ones keep their arrival order and one at a time
// is shown, chosen by priority, for its kind's time. The five texts are bound by name
// from the owning head-up view's movie; nothing is allocated after construction.
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessage.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageProperties.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CAbsRace;
class CAbsVehicleData;
class CQW_BaseVehicle;
class CQW_RPG_Race;
class CQW_RPG_Team;
class CQW_ZCallbackInterface;
class CQW_ZTextDictionary;

class CQW_OverprintMessageQueue : public IObject {
public:
    static constexpr int kPoolSize = 20;
    static constexpr uint32_t kAllKinds = 0xFF;
    // 15 characters and the terminator.
    static constexpr int kBufferUnits = 16;
    enum EText { eText_Count = 0, eText_Message, eText_XP, eText_Team, eText_Bonus, kTexts };
    // Row of "OVERPRINT_MESSAGES" written after the XP number.
    static constexpr int kUnitRow = 9;

    // The properties read from the data file, the pool allocated, the career race and
    // the player's team taken; disabled until one of its texts binds.
    CQW_OverprintMessageQueue();
    ~CQW_OverprintMessageQueue() override;

    // The race the events come from and the human car whose events count.
    void SetInfo(CQW_BaseVehicle* vehicle, CAbsRace* race);
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    // Race events 5 to 12 of the human car.
    void Execute(IObject* sender, int event, intptr_t data) override;

    void SignalCleanLap() { Produce(OverprintMessages::eCleanLap); }
    void Signal1stPosition() { Produce(OverprintMessages::eLeading); }
    void SignalLapRecord() { Produce(OverprintMessages::eRecordLap); }
    void SignalIntimidation() { Produce(OverprintMessages::eIntimidation); }
    void SignalOvertake() { Produce(OverprintMessages::eOvertake); }
    void SignalOvertakeAfterDrafting() { Produce(OverprintMessages::eCunningOvertake); }
    void SignalKnockout() { Produce(OverprintMessages::eKnockout); }
    void SignalDrafting() { Produce(OverprintMessages::eDrafting); }

    void Enqueue(CQW_OverprintMessage* msg);
    // Shows the state the previous frame left, then runs the clock and the choice.
    void Frame(float dt);
    void DisplayMessage();
    // Centres the pair of texts on the screen as a whole, keeping their gap.
    void AlignToCenter(CQW_ZCallbackInterface* first, CQW_ZCallbackInterface* second);

    void SetMsgBitMask(int mask) { m_uMask = static_cast<uint32_t>(mask); }
    void SetXPMessageVisible(bool visible) { m_abSwitch[eText_XP] = visible; }
    void SetTeamMessageVisible(bool visible) { m_abSwitch[eText_Team] = visible; }
    void SetXPBonusMessageVisible(bool visible) { m_abSwitch[eText_Bonus] = visible; }
    // Written by the owning view's HideAll (false) and ShowAll (true).
    void SetDisplay(bool display) { m_bDisplay = display; }
    bool IsDisplayed() const { return m_bDisplay; }
    uint32_t GetMsgBitMask() const { return m_uMask; }
    // The switch of an XP, team or bonus text.
    bool IsMessageVisible(int text) const { return m_abSwitch[text]; }

    bool IsEnabled() const { return m_bEnabled; }
    float GetClock() const { return m_fClock; }
    const CQW_OverprintMessage* GetShown() const { return m_poShown; }
    const CQW_OverprintMessage* GetFirstWaiting() const { return m_poFirst; }
    const SQW_OverprintMessageProperties& GetProperties(int kind) const { return m_aoProps[kind]; }
    const QWchar* GetBuffer(int text) const;
    CDUX_ZOText& GetText(int text) { return m_aoTexts[text]; }
    // The XP a message of that kind is worth now (streak seconds included).
    uint32_t ValueOf(int kind) const;

    CQW_OverprintMessageQueue(const CQW_OverprintMessageQueue&) = delete;
    CQW_OverprintMessageQueue& operator=(const CQW_OverprintMessageQueue&) = delete;

private:
    void Produce(int kind);
    void ReturnToPool(CQW_OverprintMessage* msg) { msg->Free(); }
    void Unlink(CQW_OverprintMessage* msg);
    CQW_ZPlacedObj* Obj(int text) const { return m_aoTexts[text].GetCallbackObj(); }
    static void Show(CQW_ZPlacedObj* obj, bool show) {
        if (obj) obj->SetVisible(show);
    }
    // Sets a literal buffer on a text and marks it changed.
    void SetLiteral(int text, const QWchar* buffer);
    float TeamMultiplier(int entry) const;

    uint32_t m_uMask;
    SQW_OverprintMessageProperties m_aoProps[OverprintMessages::kKinds];
    CQW_OverprintMessage* m_apPool[kPoolSize];
    CQW_OverprintMessage* m_poShown;
    CQW_OverprintMessage* m_poFirst;
    CQW_OverprintMessage* m_poLast;
    float m_fClock;
    CAbsVehicleData* m_poData;
    CQW_BaseVehicle* m_poVehicle;
    CAbsRace* m_poRace;
    CQW_RPG_Race* m_poCareerRace;
    CDUX_ZOText m_aoTexts[kTexts];
    CDUX_ZOTextEntry m_aoMessages[OverprintMessages::kKinds];
    bool m_abSwitch[kTexts];
    CQW_RPG_Team* m_poTeam;
    QWchar m_awCount[kBufferUnits];
    QWchar m_awXP[kBufferUnits];
    QWchar m_awBonus[kBufferUnits];
    CQW_ZTextDictionary* m_poDictionary;
    bool m_bDisplay;
    bool m_bEnabled;

    // "0123456789+- " and the XP unit, shared by every queue.
    static QWchar s_awXPCharacters[64];
};

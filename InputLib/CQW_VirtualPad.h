// The virtual pad: turns the keys of up to four players' devices into 36 virtual
// elements per player, each bound to up to three device keys under one of two binding
// pages. Every frame it reads the devices, works out each element's value, fills the
// attached value tables and sends press, repeat and release messages to its listeners:
//
//   Fire(1, address of an SInputMessage)  an element pressed, repeating or released
//   Fire(2, player)                       the player's bound devices became usable
//   Fire(3, player)                       the player's bound devices became unusable
#pragma once
#include <cstdint>

#include "GenericLib/IObject.h"
#include "InputLib/IQW_FeedBackDriver.h"
#include "InputLib/IQW_VirtualPadSource.h"
#include "InputLib/SInputMessage.h"

class CQW_VirtualPad : public IObject {
public:
    static constexpr int kPlayers = 4;
    static constexpr int kElements = 36;
    static constexpr int kBindings = 3;
    static constexpr int kPages = 2;
    static constexpr int kMaxAttachments = 8;
    static constexpr int kNoDevice = -1;

    enum EEvent {
        eEVENT_INPUT = 1,
        eEVENT_PLAYER_USABLE = 2,
        eEVENT_PLAYER_UNUSABLE = 3,
    };

    struct SVirtualPadElement {
        bool m_bHeld = false;         // a press was sent and no release yet
        float m_fValue = 0.0f;        // negative for the negative half of an axis
        float m_fPrevValue = 0.0f;
        float m_fBlockValue = 0.0f;   // while not 0, the element sends nothing
        float m_fRepeatTimer = 0.0f;  // seconds until the next repeat
    };

    // One reference to an element: the player and the element code (0 to 35, plus 0x40
    // for the element's negative direction).
    struct SVirtualKey {
        int8_t m_cPlayer;
        uint8_t m_ucCode;
    };

    CQW_VirtualPad();
    ~CQW_VirtualPad() override;

    // A static hook of the game's start-up; nothing to prepare.
    static void PreInit();

    // ReadDevices, FillAttachment, SendInputMsg, then the frame counter grows by one.
    void ResolveInputs(float dt);
    void ReadDevices(float dt);
    void FillAttachment(float dt);
    void SendInputMsg(float dt);
    void ManageElement(SVirtualPadElement* element, SInputMessage* message, float dt);
    void SetAllKeyType(int player);

    // ---- set-up ----
    void SetInputSource(IQW_VirtualPadSource* source) { m_poSource = source; }
    IQW_VirtualPadSource* GetInputSource() const { return m_poSource; }
    // Binds slot 0 to 2 of an element to a device key (device -1: no binding, 0 to 3 a
    // controller, 4 and 5 the further devices). False for anything out of range.
    bool SetBinding(int page, int player, int element, int slot, int device, int key);
    // Digital elements read 1 or 0 from their keys; analog ones take a key's value.
    bool SetElementDigital(int page, int player, int element, bool digital);
    bool EnablePage(int page, bool enabled);
    bool IsPageEnabled(int page) const { return page >= 0 && page < kPages && m_abPageEnabled[page]; }
    // The page the bindings are read from; negative for none.
    void SetCurrentPage(int page) { m_iCurrentPage = page; }
    int GetCurrentPage() const { return m_iCurrentPage; }
    bool IsCurrentPageEnabled() const { return IsPageEnabled(m_iCurrentPage); }

    // Attaches a table: each frame outputs[i] receives the value of keys[i]'s element
    // (0 for an inactive player). With latched, each output stays 0 until its element
    // has read exactly 0 once. The arrays stay the caller's and must outlive the
    // attachment. False when all 8 places are taken or the arguments are unusable.
    bool Attach(SVirtualKey* keys, float* outputs, int count, bool latched);
    // With keys: removes the attachment of that key array (the first one). With null:
    // removes every attachment.
    void Detach(SVirtualKey* keys);
    int GetAttachmentCount() const { return m_iAttachments; }
    const SVirtualKey* GetAttachmentKeys(int i) const {
        return i >= 0 && i < m_iAttachments ? m_aAttachments[i].m_pKeys : nullptr;
    }

    // ---- state ----
    bool IsPlayerActive(int player) const { return ValidPlayer(player) && m_aPlayers[player].m_bActive; }
    const SVirtualPadElement* GetElement(int player, int element) const;
    int GetKeyType(int player, int element) const;
    int GetFrameCounter() const { return m_iFrameCounter; }
    bool IsInitialised() const { return m_bInitialised; }

    static IQW_FeedBackDriver* m_poFeedBackDriver;

private:
    struct SBinding {
        int8_t m_cDevice;  // -1 none, 0 to 5
        uint8_t m_ucKey;   // signed for devices 0 to 3 and 5, unsigned for device 4
    };
    struct SPlayer {
        bool m_bActive = false;
        SVirtualPadElement m_aElements[kElements];
        int32_t m_aKeyTypes[kElements] = {};
    };
    struct SAttachment {
        int m_iCount = 0;
        SVirtualKey* m_pKeys = nullptr;
        float* m_pOutputs = nullptr;
        bool* m_pLatches = nullptr;  // owned
    };

    static bool ValidPlayer(int p) { return p >= 0 && p < kPlayers; }
    static bool ValidElement(int e) { return e >= 0 && e < kElements; }
    static int KeyOf(const SBinding& b);
    bool IsConnected(int device) const;
    float KeyValue(const SBinding& b) const;
    bool IsPlayerUsable(int page, int player) const;
    void ReadElements(int page, int player);
    void ResetElements(int player);

    SPlayer m_aPlayers[kPlayers];
    SBinding m_aBindings[kPages][kPlayers][kElements][kBindings];
    bool m_abPageEnabled[kPages] = {};
    bool m_bInitialised = false;
    int32_t m_iCurrentPage = -1;
    uint8_t m_aElementKinds[kPages][kPlayers][kElements] = {};  // 0 analog, else digital
    IQW_VirtualPadSource* m_poSource = nullptr;
    int32_t m_iFrameCounter = 0;
    SAttachment m_aAttachments[kMaxAttachments];
    int32_t m_iAttachments = 0;
};

// A hook of the game bound to one named placed object of a movie (a button, a text, a
// picture): told when its object is initialised, framed and drawn, and when its button
// gains the focus, is pressed or released. An interface waits for an object of its name
// (any, with an empty name); its chain (next) holds further interfaces that wait for
// named objects inside the bound one. Interfaces belong to the game (usually its view).
#pragma once
#include "Platform/Types.h"

class CQW_ZPlacedObj;
class CQW_ZView;

class CQW_ZCallbackInterface {
public:
    static constexpr unsigned int kNameSize = 24;
    // GetFlags: the bound object frames the interface, draws around it.
    static constexpr u32 kFrameHook = 1u << 0;
    static constexpr u32 kDrawHook = 1u << 1;

    // Binds to the first named object offered.
    CQW_ZCallbackInterface();
    // Binds to the object of that name (at most 23 characters are kept).
    explicit CQW_ZCallbackInterface(const char* name);

    // The hooks asked for: both.
    virtual u32 GetFlags() const;
    // The bound object was initialised: the view's NotifyInit when the notify flag is set.
    virtual void Init();
    // The bound object goes away: the interface forgets it.
    virtual void Uninit();
    virtual void Frame(float dt) = 0;
    // False skips the bound object's drawing; PostDraw still follows.
    virtual bool PreDraw(float dt) = 0;
    virtual void PostDraw(float dt) = 0;
    // A named object inside the bound one; false: not taken.
    virtual bool RegisterObj(CQW_ZPlacedObj* obj);
    virtual void ButtonHasFocus() {}
    virtual void ButtonPressed() {}
    virtual void ButtonReleased() {}

    // Binds to the object when the names agree (case ignored; any object for an empty
    // name): the object's bound interface and, as GetFlags asks, its frame and draw
    // hooks become this one; the previous object loses all three. The interface's
    // enabled and visible flags go to an enabled, visible object.
    bool SetCallbackObj(CQW_ZPlacedObj* obj);
    // Offers a named object to this interface's RegisterObj, then down the chain (each
    // next interface binds to it by name, or offers it further): true once taken.
    bool InternalRegisterObj(CQW_ZPlacedObj* obj);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);

    CQW_ZPlacedObj* GetCallbackObj() const { return m_poObj; }
    CQW_ZView* GetView() const { return m_poView; }
    const char* GetName() const { return m_szName; }
    CQW_ZCallbackInterface* GetNext() const { return m_poNext; }
    void SetNext(CQW_ZCallbackInterface* next) { m_poNext = next; }
    void SetNotify(bool notify) { m_bNotify = notify ? 1 : 0; }

    CQW_ZCallbackInterface(const CQW_ZCallbackInterface&) = delete;
    CQW_ZCallbackInterface& operator=(const CQW_ZCallbackInterface&) = delete;

protected:
    // Interfaces are destroyed through their own class.
    ~CQW_ZCallbackInterface() = default;

    u8 m_bNotify;
    CQW_ZPlacedObj* m_poObj;
    CQW_ZView* m_poView;
    char m_szName[kNameSize];
    u8 m_bEnabled;
    u8 m_bVisible;
    CQW_ZCallbackInterface* m_poNext;
    void* m_pUser;
};

// What the common menu view asks of its sub-menus (a panel of choices that opens inside
// a screen): every named object, initialisation, input and frame label is offered to
// them in the order they were made, and each tells the others when it opens or closes.
// A sub-menu appends itself to its view's list when it is made. The defaults take
// nothing and consume nothing.
#pragma once
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CDUX_ZView;
struct SInputMessage;

class CDUX_ZOSubMenu {
public:
    // Appends the sub-menu to the view's list (none without a view).
    CDUX_ZOSubMenu(CDUX_ZView* view, unsigned int id);
    virtual ~CDUX_ZOSubMenu() {}

    // True when the sub-menu took the object.
    virtual bool RegisterObj(CQW_ZCallbackObj*, const char*) { return false; }
    virtual bool NotifyInit(CQW_ZCallbackObj*) { return false; }
    // False when the sub-menu consumed the message.
    virtual bool CommandFilter(const SInputMessage*) { return true; }
    virtual void FrameLabel(const char*) {}
    // Another sub-menu of the view opened or closed.
    virtual void NotifySMOpen(unsigned int, int, bool) {}
    virtual void NotifySMClose(unsigned int, int, bool) {}

    unsigned int GetId() const { return m_uiId; }
    CDUX_ZOSubMenu* GetNextSubMenu() const { return m_poNextSubMenu; }
    void SetNextSubMenu(CDUX_ZOSubMenu* next) { m_poNextSubMenu = next; }

    CDUX_ZOSubMenu(const CDUX_ZOSubMenu&) = delete;
    CDUX_ZOSubMenu& operator=(const CDUX_ZOSubMenu&) = delete;

protected:
    CDUX_ZView* m_poView;
    unsigned int m_uiId;
    CDUX_ZOSubMenu* m_poNextSubMenu = nullptr;
};

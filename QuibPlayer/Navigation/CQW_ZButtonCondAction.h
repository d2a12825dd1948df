// A condition action of a button (DefineButton2): actions queued when the button's
// state changes in one of the ways its nine flags select.
#pragma once
#include "Platform/Types.h"

class CQW_ZAction;
class CQW_ZButton;
class CQW_ZFlashFile;
class CQW_ZNavigationObj;

class CQW_ZButtonCondAction {
public:
    // The nine conditions, in the order of their flags.
    enum ECondition {
        eIDLE_TO_OVER_DOWN, eOUT_DOWN_TO_IDLE, eOUT_DOWN_TO_OVER_DOWN, eOVER_DOWN_TO_OUT_DOWN,
        eOVER_DOWN_TO_OVER_UP, eOVER_UP_TO_OVER_DOWN, eOVER_UP_TO_IDLE, eIDLE_TO_OVER_UP,
        eOVER_DOWN_TO_IDLE, eCONDITIONS
    };

    explicit CQW_ZButtonCondAction(CQW_ZButton* button) : m_aucConditions(), m_ucKey(0), m_poActions(nullptr),
                                                          m_poNext(nullptr), m_poButton(button) {}
    // The actions go back to where they came from.
    void Release(CQW_ZFlashFile* movie);

    // Queues the actions when a selected change happened this frame.
    void Do(CQW_ZNavigationObj* obj);
    // Whether the flag's change is the one from previous to state.
    static bool Matches(int condition, int state, int previous);

    u8 m_aucConditions[eCONDITIONS];
    u8 m_ucKey;
    CQW_ZAction* m_poActions;  // owned
    CQW_ZButtonCondAction* m_poNext;
    CQW_ZButton* m_poButton;
};

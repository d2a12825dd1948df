// Named transitions of a movie ("BTN_start", "PROCEED", "MOVIEEND"): what a request
// holds as the movie's view and the flow's state machine decide it.
#pragma once

class CQW_ZPlacedObj;

class CQW_ZTransitionMng {
public:
    // How urgent a request is: a button's press, the views' own requests, and the state
    // machine's and the movie end's.
    enum EQW_ZPriority {
        ePRIORITY_BUTTON = 40,
        ePRIORITY_VIEW = 50,
        ePRIORITY_VIEW_HIGH = 60,
        ePRIORITY_STATE_MACHINE = 100,
    };

    struct SQW_ZTransition {
        static constexpr unsigned int kNameSize = 24;

        char szName[kNameSize];  // compared without regard to case
        EQW_ZPriority ePriority;
        CQW_ZPlacedObj* poObject;  // the placed object that asked, or null
        unsigned char bActive;
        int iDecision;  // -1 undecided, 0 refused, 1 now, 2 after the exit label

        // A fresh, undecided request; a longer name is cut to 23 characters.
        void Set(const char* name, EQW_ZPriority priority, CQW_ZPlacedObj* object);
    };
};

// What the save-device groups are built with: states made under a group's root (or a
// busy dialog), dialogs with their dictionary texts and buttons, and the three kinds of
// transition the tables use (to a state, out of the group, back to the busy dialog).
#pragma once
#include <initializer_list>

#include "Core/NoxNew.h"
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

namespace SaveFlow {

// A dictionary text: key and row; a null key is no text.
struct Text {
    const char* key = nullptr;
    u16 row = 0;
    Text() = default;
    Text(const char* k, u16 r = 0) : key(k), row(r) {}
};
// "SAVE_ANSWER" row n, the buttons' usual text.
inline Text Answer(u16 row) { return Text("SAVE_ANSWER", row); }

// The dialog behaviours the builders set.
enum EDialog : unsigned {
    eNone = 0,
    eNoInteraction = 1,  // the 40-second timer of the start-up dialogs
    eOpenedNotice = 2,   // "MC_DIALOGOPENED" once open (busy dialogs)
    eTimed = 4,          // "DLG_TIMEELAPSED" 1.5 s after it opened
};

class Builder {
public:
    static constexpr float kNoticeTime = 1.5f;

    explicit Builder(CFSMState* root) : m_root(root) {}

    // A state of kind T named name under parent (the group's root without one).
    template <class T>
    T* Make(const char* name, CFSMState* parent = nullptr) {
        T* state = NOX_NEW T;
        if (!state) return nullptr;
        state->SetName(name);
        (parent ? parent : m_root)->AddState(state);
        return state;
    }
    // A dialog of kind T with title, subtitle, text and buttons 1 to 6.
    template <class T = CQW_GDController::CZDialog>
    T* Dialog(const char* name, Text title, Text subTitle, Text text, std::initializer_list<Text> buttons,
              unsigned behaviour = eNone) {
        T* dialog = Make<T>(name);
        if (dialog) Setup(*dialog, title, subTitle, text, buttons, behaviour);
        return dialog;
    }
    void Entry(CFSMState* state) { m_root->SetInitialState(state); }

    static void Setup(CQW_GDController::CZDialog& dialog, Text title, Text subTitle, Text text,
                      std::initializer_list<Text> buttons, unsigned behaviour);

    // event [guard] -> to
    static void Go(CFSMState* from, const char* event, CFSMState* to, CFSMState::Guard guard = nullptr);
    // event [guard] -> exit groupEvent
    static void Exit(CFSMState* from, const char* event, const char* groupEvent, CFSMState::Guard guard = nullptr);
    // A busy dialog's child: event -> the dialog, handing it the same event.
    static void Hand(CFSMState* child, const char* event, CFSMState* dialog);

private:
    CFSMState* m_root;
};

// The space dialog's texts around the number of blocks.
void SetSpaceTexts(CGDController::CMCNotEnoughtSpace* dialog);
// The save hints' texts around the number of blocks a save takes.
void SetHintTexts(CGDController::CMCSaveHintsDialog* dialog);

// The busy delete: DeleteSettingsDialog with its child DeleteSettings, then the timed
// notice DeleteSuccessful, after which the check (start) runs again; failed is the
// dialog of a delete that failed.
CQW_GDController::CZDialog* MakeBusyDelete(Builder& b, Text title, Text subTitle, CFSMState* start,
                                          CFSMState* failed);

}  // namespace SaveFlow

// The dialog that tells how much room the save needs: its text is composed on entry
// from two dictionary texts around the number of 128 KiB blocks missing ("%s %d%s"),
// cut to fit its 512 characters.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

class CGDController::CMCNotEnoughtSpace : public CQW_GDController::CZDialog {
public:
    static constexpr int kTextCapacity = 512;

    void OnEnter() override;
    // The text for a needed count of 16 KiB blocks; a text left unset reads as empty.
    static void Compose(QWchar (&out)[kTextCapacity], const QWchar* a, uint32_t neededBlocks, const QWchar* b);

    // The texts before and after the number.
    CDUX_ZOTextEntry m_oSpaceA;
    CDUX_ZOTextEntry m_oSpaceB;

protected:
    void ComposeText(uint32_t neededBlocks);
};

// The save hints shown when the player goes on without the save, composed the same way
// around the room a save takes (there may be no device to report what is missing).
class CGDController::CMCSaveHintsDialog : public CGDController::CMCNotEnoughtSpace {
public:
    void OnEnter() override;
};

/*
 * Composes the text of a dialog around a block count each time the dialog is entered. OnEnter
 * takes the count from the saving support, ComposeText resolves the two texts and Compose formats
 * them. The result goes into m_oText before the base dialog's OnEnter runs, so the dialog opens
 * with the new number.
 */
#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"

#include "GenericLib/QWFormat.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

const QWchar kEmpty[] = {0};

// The entry's text from the player's dictionaries; empty when the builder set none.
const QWchar* TextOf(const CDUX_ZOTextEntry& entry) {
    // Unset comes first, then literal, as neither needs a player; only a dictionary key does.
    if (CQW_GDController::CZDialog::IsEmpty(entry)) return kEmpty;
    CQW_ZPlayer* player = CQW_GDController::Player();
    if (entry.m_bLiteral) return entry.m_pwszLiteral;
    return player ? entry.GetText(&player->GetTextMng()) : kEmpty;
}

}  // namespace

void CGDController::CMCNotEnoughtSpace::Compose(QWchar (&out)[kTextCapacity], const QWchar* a, uint32_t neededBlocks,
                                                const QWchar* b) {
    // Rounds up: 1 to 8 needed blocks show as 1, 9 as 2, and 0 stays 0. The sum is 64 bits wide so
    // that adding 7 to a count near the 32-bit limit can't wrap to a small number.
    static const QWchar kFormat[] = {'%', 's', ' ', '%', 'd', '%', 's', 0};
    // 16 KiB file-system blocks shown as the 128 KiB blocks the player's manual counts.
    const int count = static_cast<int>((static_cast<uint64_t>(neededBlocks) + 7) / 8);
    QWsnwprintf(out, kTextCapacity, kFormat, a ? a : kEmpty, count, b ? b : kEmpty);
    // Keeps a cut text terminated: at most 511 characters and the zero.
    out[kTextCapacity - 1] = 0;
}

void CGDController::CMCNotEnoughtSpace::ComposeText(uint32_t neededBlocks) {
    QWchar text[kTextCapacity];
    Compose(text, TextOf(m_oSpaceA), neededBlocks, TextOf(m_oSpaceB));
    m_oText.SetText(text, true);
}

void CGDController::CMCNotEnoughtSpace::OnEnter() {
    CGDController* controller = Of(this);
    ComposeText(controller ? controller->GetSavingSupport().GetSpaceReport() : 0);
    CZDialog::OnEnter();
}

void CGDController::CMCSaveHintsDialog::OnEnter() {
    CGDController* controller = Of(this);
    ComposeText(controller ? controller->GetSavingSupport().GetBlocksToSave() : 0);
    CZDialog::OnEnter();
}

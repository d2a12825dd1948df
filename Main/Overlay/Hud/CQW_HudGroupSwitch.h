// The head-up views show their widgets as one group and hide it while the rewind talent
// plays the race backwards. The switch remembers the group's visibility of the last
// frame so that a view re-applies it only on the frame it changes: shown on the first
// frame without a rewind, hidden on the frame a rewind starts, shown on the frame it
// ends. A first frame during a rewind changes nothing, so the widgets stay as the movie
// placed them.
#pragma once

class CAbsRace;
class CQW_ZCallbackInterface;

class CQW_HudGroupSwitch {
public:
    // At the start of a frame: the visibility of the last frame becomes the one before,
    // the group is visible when the race's vehicles run forwards (no race: forwards).
    // Returns the new visibility.
    bool Next(const CAbsRace* race);
    // Whether this frame's visibility differs from the last frame's.
    bool Changed() const { return m_bVisible != m_bVisibleBefore; }
    bool IsVisible() const { return m_bVisible; }
    bool IsVisibleBefore() const { return m_bVisibleBefore; }

    // The bound object of a widget shown (or hidden) and enabled (or disabled) with it;
    // an unbound widget is skipped.
    static void Show(CQW_ZCallbackInterface& widget, bool show);

private:
    // Hidden before the first frame, and a "before" that differs, so the first frame
    // without a rewind shows the group.
    bool m_bVisible = false;
    bool m_bVisibleBefore = true;
};

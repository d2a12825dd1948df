/*
 * Gives a human competitor its own buffer for the shown name, so the caller's text need not
 * outlive SetVisualName.
 */
#include "DataRaceLib/Competitors/CGDPlayer.h"

CGDPlayer::CGDPlayer() : m_wszVisualName() {
    m_pwszVisualName = m_wszVisualName;
}

void CGDPlayer::SetVisualName(const QWchar* name) {
    int n = 0;
    if (name) {
        for (; n < kVisualNameSize - 1 && name[n]; ++n) m_wszVisualName[n] = name[n];
    }
    // Also handles null, where n is still 0 and the text becomes empty.
    m_wszVisualName[n] = 0;
    m_pwszVisualName = m_wszVisualName;
}

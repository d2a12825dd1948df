#include "QuibPlayer/Views/CQW_ZActionGoToFrame.h"

#include <algorithm>

#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

int CQW_ZActionGoToFrame::DoAction(CQW_ZFlashFile* movie) {
    if (!movie) return 1;
    // A sprite's next frame is due no sooner than the game's frame takes.
    const CQW_ZPlayer* player = movie->GetPlayer();
    const float lastFrame = player ? player->GetLastFrameTime() : 0.0f;
    // A rewind rebuilds the buttons: the focus is found again by its place in the tree.
    if (CQW_ZNavigationMng* navigation = movie->GetNavigationMng()) navigation->SaveFocusInfo();
    if (!JumpAndShow(movie, m_usFrame, std::max(lastFrame, FrameStep(movie)))) return 1;
    if (CQW_ZNavigationMng* navigation = movie->GetNavigationMng()) navigation->RestoreFocusInfo();
    return 1;
}

#include "Main/Saves/CDUX_SaveBlock.h"

#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"

void CDUX_SaveBlock::TakeSnapshot() {
    // Handing out the live records takes the snapshot of both.
    if (GetFileVersion() >= 2) m_oModel.GetSettings()->GetGameOptionsCfg();
}

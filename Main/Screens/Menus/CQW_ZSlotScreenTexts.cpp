/*
 * Reaches through the application object for shared texts and the player driver; a missing link on
 * the way gives null or false.
 */
#include "Main/Screens/Menus/CQW_ZSlotScreenTexts.h"

#include "GenericLib/QWHash.h"
#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"

const QWchar* CQW_ZSlotScreenTexts::GetText(const char* key, unsigned int row) const {
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    // The lookup goes by the key's QBID value, not by the string itself.
    return player && key ? player->GetTextMng().GetString(static_cast<s32>(QBID(key)), row) : nullptr;
}

bool CQW_ZSlotScreenTexts::IsProfileLoaded() {
    CDUX_GameModel* model = IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr;
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    const CQW_RPG_Driver* driver = career ? career->GetPlayerDriver() : nullptr;
    // An empty name counts as no profile, just like a null one.
    return driver && driver->GetName() && driver->GetName()[0] != 0;
}

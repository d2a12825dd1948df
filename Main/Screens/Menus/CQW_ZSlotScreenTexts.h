// What the profile and ghost slot screens read of the application: the shared texts of
// the menu player (the records' empty-slot, season and talent texts) and whether a
// profile is loaded (the player driver has a name).
#pragma once
#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"

class CQW_ZSlotScreenTexts : public IQW_SlotTexts {
public:
    // The row of the key in the menu player's shared dictionaries; null without player.
    const QWchar* GetText(const char* key, unsigned int row) const override;
    static bool IsProfileLoaded();
};

// The five cheat switches and the codes that switch them on. A code is data: row 0 to 4
// of the text key "CHEAT" in the menus' shared dictionaries, read once at start; the
// name-entry screen compares a typed name with them. A row the dictionaries lack, or an
// empty one, holds no code, so that no name (and no empty name) switches that cheat on.
//
// One instance for the run (m_poSingleton), made at the application's start. It switches
// flags on a career it does not own: a career that goes first lets go of it (ForgetCareer).
#pragma once

class CQW_RPG_System;
class CQW_ZTextMng;

class DUX_CheatsManager {
public:
    enum eCheats {
        eCheat_AllTracks = 0,  // every track offered and unlocked
        eCheat_AllCars = 1,    // every car offered and unlocked
        eCheat_AllItems = 2,   // every gear item counts as owned (RPG_ALL_ITEMS)
        eCheat_All = 3,        // the three above
        eCheat_Own = 4,        // its own flag only
        eNCheats = 5,
    };
    static constexpr int kCodeSize = 128;
    static const char* const kCodesKey;  // "CHEAT"

    static DUX_CheatsManager* m_poSingleton;

    // Makes the instance when there is none: every flag off, the codes read from the
    // texts (none without texts), the career flags switched on the career given (none
    // without one). The instance.
    static DUX_CheatsManager* CreateSingleton(const CQW_ZTextMng* texts, CQW_RPG_System* career);
    static void DestroySingleton();
    // The instance switches nothing more on the career given, which is going away; its own
    // flags stay.
    static void ForgetCareer(const CQW_RPG_System* career);

    DUX_CheatsManager(const CQW_ZTextMng* texts, CQW_RPG_System* career);
    DUX_CheatsManager(const DUX_CheatsManager&) = delete;
    DUX_CheatsManager& operator=(const DUX_CheatsManager&) = delete;

    // Sets the cheat's flag and the career flags it stands for to on; a number above 4
    // changes nothing.
    void SetCheatActive(eCheats cheat, bool on);
    bool IsCheatActive(eCheats cheat) const;
    // The code of a cheat, "" when it has none (or outside 0 to 4).
    const char* GetCheatCode(int cheat) const;
    // The cheat whose code is name, -1 when none ("" matches none).
    int FindCheat(const char* name) const;

private:
    void ReadCodes(const CQW_ZTextMng& texts);

    bool m_abActive[eNCheats];
    char m_aszCodes[eNCheats][kCodeSize];
    CQW_RPG_System* m_poCareer;
};

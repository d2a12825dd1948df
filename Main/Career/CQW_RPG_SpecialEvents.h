// The conditional awards of "DATA\Awards.xml", in file order (200 at most). After career
// races the game model gives the reward of each pending award whose condition holds; the
// career also upgrades its computer opponents with the Level awards' items.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_SpecialEventItem.h"

class CQW_RPG_DUX_Cars;
class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Teams;
class CQW_RPG_DUX_Tracks;
class CQW_RPG_DynastyMode;
class CQW_RPG_Trophies;

class CQW_RPG_SpecialEvents {
public:
    static constexpr int kCapacity = 200;
    static const char* const kFile;  // "DATA\Awards.xml"

    CQW_RPG_SpecialEvents() = default;
    ~CQW_RPG_SpecialEvents();
    CQW_RPG_SpecialEvents(const CQW_RPG_SpecialEvents&) = delete;
    CQW_RPG_SpecialEvents& operator=(const CQW_RPG_SpecialEvents&) = delete;

    // Races are found by tag in the dynasty's career list, then its multiplayer list;
    // false when the document cannot be loaded (the list stays as it was).
    bool LoadFromXML(const char* fileName, const CQW_RPG_DynastyMode* dynasty, const CQW_RPG_DUX_Cars* cars,
                     const CQW_RPG_DUX_Items* items, const CQW_RPG_Trophies* trophies,
                     const CQW_RPG_DUX_Tracks* tracks, const CQW_RPG_DUX_Teams* teams);
    // Whether an award of the list gives the same: an item of the same type and index, the
    // same car, the same track (other rewards are never the same).
    bool AlreadyPresentAward(const CQW_RPG_Award& award) const;
    int GetNOfItems() const { return m_iCount; }
    CQW_RPG_SpecialEventItem* GetItem(int i) const { return i >= 0 && i < m_iCount ? m_apoItems[i] : nullptr; }
    // Every award pending again (a new career).
    void ResetPending();

private:
    int32_t m_iCount = 0;
    CQW_RPG_SpecialEventItem* m_apoItems[kCapacity] = {};
};

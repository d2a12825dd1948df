#include "Main/Career/CQW_RPG_Accomplishments.h"

#include <string>

#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_Accomplishments::kFile = "DATA\\Accomplishments.xml";

namespace {

using X = CQW_RPG_XmlFile;

// Children 5 to 8 (values 4 to 7 from 0) are speeds.
constexpr int kFirstSpeed = 4;
constexpr int kLastSpeed = 7;

// km/h as whole metres per second, computed wide so that no value overflows.
int32_t MetresPerSecond(int kmh) { return static_cast<int32_t>(static_cast<int64_t>(kmh) * 1000 / 3600); }

void ReadReward(CQW_AbsXmlElement* e, const CQW_RPG_DUX_Items* items, const CQW_RPG_DUX_Cars* cars,
                const CQW_RPG_DUX_Tracks* tracks, CQW_RPG_Award& reward) {
    const std::string type = X::Attribute(e, "Type");
    const std::string text = X::Text(e);
    if (type == "Item") {
        reward.iType = CQW_RPG_Award::eItem;
        const CQW_RPG_Item* item = items ? items->FindByTag(text.c_str()) : nullptr;
        reward.iItemType = item ? item->iType : -1;
        reward.iItemIndex = item ? item->iIndex : -1;
    } else if (type == "Car") {
        reward.iType = CQW_RPG_Award::eCar;
        reward.iCarId = cars ? cars->FindByTag(text.c_str()) : -1;
    } else if (type == "XP") {
        reward.iType = CQW_RPG_Award::eXP;
        reward.iXP = X::Int(e);
    } else if (type == "SkillPoint") {
        reward.iType = CQW_RPG_Award::eSkillPoint;
        reward.iSkillPoints = X::Int(e);
    } else if (type == "SpecificSkillPoint") {
        reward.iType = CQW_RPG_Award::eSpecificSkillPoint;
        reward.iSkillIndex = GetSkillId(X::Attribute(e, "Skill").c_str());
        reward.iSkillPoints = X::Int(e);
    } else if (type == "RandomItem") {
        reward.iType = CQW_RPG_Award::eRandomItem;
        reward.cItemGroup = text.empty() ? 0 : text[0];
    } else if (type == "Track") {
        reward.iType = CQW_RPG_Award::eTrack;
        reward.iTrackId = tracks ? tracks->FindByTag(text.c_str()) : -1;
    } else {
        X::IdNotValid(type);
    }
}

}  // namespace

bool CQW_RPG_Accomplishments::LoadFromXML(const char* fileName, const CQW_RPG_DUX_Items* items,
                                          const CQW_RPG_DUX_Cars* cars, const CQW_RPG_DUX_Tracks* tracks) {
    X file(fileName);
    if (!file.Root()) return false;
    // Children count from 1: the first is value 1.
    CQW_AbsXmlElement* e = X::FirstChild(file.Root());
    for (int i = 0; i < kNValues && e; ++i, e = X::Next(e)) {
        const int value = X::Int(e);
        aiValues[i] = i >= kFirstSpeed && i <= kLastSpeed ? MetresPerSecond(value) : value;
    }
    if (e) ReadReward(e, items, cars, tracks, oReward);
    return true;
}

void CQW_RPG_Accomplishments::Reset() {
    for (int32_t& c : aiCounters) c = 0;
    for (bool& f : abFlags) f = false;
    bLastFlag = true;
}

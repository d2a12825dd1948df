#include "Main/Career/CQW_RPG_Accomplishments.h"

#include <string>

#include "Main/Career/CQW_RPG_AwardXml.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_Accomplishments::kFile = "DATA\\Accomplishments.xml";

namespace {

using X = CQW_RPG_XmlFile;

// Children 5 to 8 (values 4 to 7 from 0) are speeds.
constexpr int kFirstSpeed = 4;
constexpr int kLastSpeed = 7;

// km/h as whole metres per second, computed wide so that no value overflows.
int32_t MetresPerSecond(int kmh) { return static_cast<int32_t>(static_cast<int64_t>(kmh) * 1000 / 3600); }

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
    if (e) {
        CQW_RPG_AwardTables tables;
        tables.poItems = items;
        tables.poCars = cars;
        tables.poTracks = tracks;
        ReadAwardFromXML(e, tables, oReward);
    }
    return true;
}

void CQW_RPG_Accomplishments::Reset() {
    for (int32_t& c : aiCounters) c = 0;
    for (bool& f : abFlags) f = false;
    bLastFlag = true;
}

// The game model over the sample disc's career files (read from the source tree through
// the RAM drive), made once and kept from one input to the next: the career the save
// fuzz targets read into.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "IOLib/CEnFile.h"
#include "Main/Model/CDUX_GameModel.h"
#include "XMLLib/CQW_XmlMng.h"
#include "fuzz/CareerChecks.h"
#include "tests/Support/RamDriveFiles.h"

namespace FuzzCareer {

inline CDUX_GameModel& SampleModel() {
    static CDUX_GameModel* model = [] {
        static const char* const kFiles[] = {
            "Talents",  "Teams",          "Cars",        "Tracks",       "Items",          "Trophies",
            "Accomplishments", "GeneralRPGPars", "SkillLevels", "GameParRules", "LevelTresholds", "RandomNames",
            "Opponents", "XPTable",       "Races",       "Awards"};
        CEnFile::SetRamDriveFactory(&TestSupport::RamDriveFiles::Make);
        CEnFile::AllocStaticResources();
        auto& files = TestSupport::RamDriveFiles::Files();
        for (const char* name : kFiles) {
            std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/" + name + ".xml", std::ios::binary);
            files.emplace_back(std::string("DATA\\") + name + ".xml",
                               std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
        const uint32_t options = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(options | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        CDUX_GameModel* m = new CDUX_GameModel;
        m->GetRPGSystem()->InitRPG_Step1();
        m->GetRPGSystem()->InitRPG_Step2(nullptr);
        m->GetRPGSystem()->Reset();
        CQW_XmlMng::s_oMe.SetOptions(options);
        Check(m->GetRPGSystem()->GetDUXItems()->GetNOfItems() > 0);
        return m;
    }();
    return *model;
}

}  // namespace FuzzCareer

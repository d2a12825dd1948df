// The four race-data files of any bytes ("Data\Cars.dat", "Data\speedometer.dat",
// "data\manufacturers.dat", "data\ArcadeRaces.dat", one input part each): whatever they
// hold, the templates, manufacturers and races read keep their names terminated and
// their counts within the lists, and the arcade player made from the templates has one
// car per template.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Competitors/CGDArcadePlayer.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Terminated(const char* text, std::size_t size) { return std::memchr(text, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = FuzzParts::Split(data, size, 4);
    TestSupport::RamDriveFiles::Scope files;
    files.Put(CGDCarTemplateMng::kFileName, parts[0]);
    files.Put(CGDCarTemplate::kSpeedometerFile, parts[1]);
    files.Put(CGDManufacturer::kFileName, parts[2]);
    files.Put(CGDArcadeTrackList::kFileName, parts[3]);

    CGDCarTemplateMng& templates = CGDCarTemplateMng::s_oMe;
    templates.Init();
    Require(templates.GetNumTemplates() >= 0 && templates.GetNumTemplates() <= CGDCarTemplateMng::kMaxTemplates);
    for (int i = 0; i < templates.GetNumTemplates(); ++i) {
        const CGDCarTemplate& t = *templates.GetTemplate(i);
        Require(Terminated(t.m_szName, sizeof t.m_szName) && Terminated(t.m_szCarCfg, sizeof t.m_szCarCfg));
        Require(Terminated(t.m_oSpeedometer.m_szPrefix, sizeof t.m_oSpeedometer.m_szPrefix));
    }
    {
        CGDArcadePlayer player;
        player.Load();
        player.Init();
        Require(player.GetNumCars() == templates.GetNumTemplates());
    }

    CGDManufacturer manufacturers[4];
    const int read = CGDManufacturer::ReadFile(manufacturers, 4);
    Require(read >= 0 && read <= 4);
    for (int i = 0; i < read; ++i) {
        Require(manufacturers[i].GetNumCars() >= 0 && manufacturers[i].GetNumCars() <= CGDManufacturer::kMaxCars);
        Require(manufacturers[i].GetValidCar(-1, -1) == nullptr);  // their cars have no templates
    }

    if (CGDArcadeTrackList* list = CGDArcadeTrackList::Load()) {
        Require(list->GetNumEvent() >= 0 && list->GetNumEvent() <= CGDComposedEvent::kMaxEvents);
        for (int i = 0; i < list->GetNumEvent(); ++i) {
            CGDArcadeRace* race = dynamic_cast<CGDArcadeRace*>(list->GetEvent(i));
            Require(race && race->GetOwner() == list);
            Require(Terminated(race->GetName(), CGDEvent::kNameSize));
            Require(Terminated(race->m_szTrackFileName, sizeof race->m_szTrackFileName));
        }
        list->Release();
    }
    templates.Release();
    return 0;
}

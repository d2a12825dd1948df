// Competitors added to a race event: the places follow GetNumOpponents() (the options'
// count in an arcade race), and a computer competitor needs a car that has a template.
#include <gtest/gtest.h>

#include "DataRaceLib/Cars/CGDCarTemplate.h"
#include "DataRaceLib/Competitors/CGDManufacturer.h"
#include "DataRaceLib/Competitors/CGDPlayer.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/IGDRaceApp.h"

namespace {

class OptionsDouble : public IGDRaceApp {
public:
    explicit OptionsDouble(int opponents) : m_iOpponents(opponents), m_pSaved(GetAppInstance()) { SetAppInstance(this); }
    ~OptionsDouble() override { SetAppInstance(m_pSaved); }
    NOX::CInputManager* GetInputMng() override { return nullptr; }
    NOX::CRenderDevice* GetEngine3D() override { return nullptr; }
    int GetOptionsDifficulty() const override { return 2; }
    int GetOptionsNumLaps() const override { return 0; }
    int GetOptionsNumOpponents() const override { return m_iOpponents; }
    int GetOptionsSoundFX() const override { return 1; }

private:
    int m_iOpponents;
    IGDRaceApp* m_pSaved;
};

// A manufacturer with one car of one template.
struct OneCarManufacturer {
    OneCarManufacturer() {
        manufacturer.MakeCars(1);
        CGDCarTemplate* list[1] = {&carTemplate};
        manufacturer.GetCar(0)->SetTemplates(list, 1);
        manufacturer.Init();
    }
    CGDCarTemplate carTemplate;
    CGDManufacturer manufacturer;
};

TEST(RaceEventCompetitors, PlacesFollowTheOptionsOpponentCount) {
    OptionsDouble options(3);
    CGDArcadeRace race;
    race.m_iNumOpponents = 1;
    EXPECT_EQ(race.GetNumOpponents(), 3);
    EXPECT_EQ(race.GetMaxCompetitorAllowed(), 4);
    EXPECT_EQ(race.GetDifficultLevel(), 2);
    OneCarManufacturer m[5];
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(race.AddCompetitor(&m[i].manufacturer, -1)) << i;
    EXPECT_FALSE(race.AddCompetitor(&m[4].manufacturer, -1));
    EXPECT_EQ(race.GetNumCompetitors(), 4);
    // Each computer competitor races the car chosen, with its template.
    EXPECT_EQ(m[0].manufacturer.GetCurrentCar(), m[0].manufacturer.GetCar(0));
    EXPECT_EQ(m[0].manufacturer.GetCar(0)->m_poTemplate, &m[0].carTemplate);
}

TEST(RaceEventCompetitors, AComputerCompetitorWithoutATemplatedCarIsRefused) {
    OptionsDouble options(0);
    CGDArcadeRace race;
    race.m_iNumOpponents = 3;
    CGDManufacturer bare;
    bare.MakeCars(2);  // as the manufacturers' file makes them: no templates
    bare.Init();
    EXPECT_FALSE(race.AddCompetitor(&bare, -1));
    CGDPlayer human;
    human.SetHuman(true);
    EXPECT_TRUE(race.AddCompetitor(&human, -1));  // a human needs no car from the event
    EXPECT_EQ(race.GetNumCompetitors(), 1);
}

}  // namespace

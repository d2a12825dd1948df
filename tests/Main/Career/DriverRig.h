// A driver with tables a test sets: items read from a text (every type's base item
// fitted by Init), thresholds 100 x i, rule rows the test fills, default general
// parameters and a random generator at its start.
#pragma once
#include <string>

#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Random.h"
#include "tests/Main/Career/CareerTestSupport.h"

namespace CareerTest {

struct DriverRig {
    DriverRig() {
        ResetGeneralPars(pars);
        for (int i = 0; i < 41; ++i) thresholds[i] = 100 * i;
        Connect(driver);
    }
    void Connect(CQW_RPG_Driver& d) {
        d.SetItems(&items);
        d.SetLevelTresholds(thresholds);
        d.SetGameParRules(rules);
        d.SetGameParStatIndices(stats);
        d.SetGeneralPars(&pars);
        d.SetRandom(&random);
    }
    // The items of body (elements of "DATA\Items.xml").
    void LoadItems(const std::string& body) {
        files.Put("DATA\\Items.xml", Doc("Items", body));
        items.LoadFromXML("DATA\\Items.xml");
    }

    Files files;
    CQW_RPG_DUX_Items items;
    int32_t thresholds[41] = {};
    float rules[18][13] = {};
    int32_t stats[18] = {};
    sRPG_GeneralPars pars{};
    CQW_RPG_Random random;
    CQW_RPG_Driver driver;
};

}  // namespace CareerTest

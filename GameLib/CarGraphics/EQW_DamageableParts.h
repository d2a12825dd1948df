// The 26 damageable parts of a car, the index of each in the graphics component's part
// array and in a damage record, and the node name ("<part>@<car>") that finds each in
// the car's model.
#pragma once

enum EQW_DamageableParts : int {
    eQW_Chassis = 0,
    eQW_FrontBumper,
    eQW_RearBumper,
    eQW_FrontRightLight,
    eQW_FrontLeftLight,
    eQW_FrontRightGlass,
    eQW_FrontRightGlassBroken,
    eQW_FrontLeftGlass,
    eQW_FrontLeftGlassBroken,
    eQW_RearRightLight,
    eQW_RearRightLight2,
    eQW_RearRightLightBroken,
    eQW_RearRightLightLit,
    eQW_RearRightStop,
    eQW_RearRightReverse,
    eQW_RearLeftLight,
    eQW_RearLeftLight2,
    eQW_RearLeftLightBroken,
    eQW_RearLeftLightLit,
    eQW_RearLeftStop,
    eQW_RearLeftReverse,
    eQW_CentralStop,
    eQW_Windscreen,
    eQW_RearWindscreen,
    eQW_RightWindow,
    eQW_LeftWindow,
    eQW_NumDamageableParts
};

// Node name of each part before "@<car>", in part order.
extern const char* const g_aszDamageablePartNames[eQW_NumDamageableParts];

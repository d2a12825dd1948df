// One car template of "Data\Cars.dat": a car model at one level with its class, files,
// colours, the performance figures of its property files and its speedometer row of
// "Data\speedometer.dat". docs/formats/race-data.md lists the keys.
#pragma once
#include <cstdint>

class CRWStruct;

class CGDCarTemplate {
public:
    // -1 stands for any level or class in a race's car rules.
    enum ECarLevel : int32_t { eLevel_Any = -1 };
    enum ECarCC : int32_t { eCC_Any = -1 };

    static constexpr int kPathSize = 260;
    static constexpr int kNameSize = 32;
    static constexpr int kNumColors = 12;
    static constexpr int kPrefixSize = 8;
    static const char* const kSpeedometerFile;

    // One row of the speedometer file.
    struct SSpeedometer {
        int32_t m_iMaxVelocity;
        int32_t m_iMaxRPM;
        char m_szPrefix[kPrefixSize];
        uint32_t m_uiTextColor;
    };

    CGDCarTemplate();

    // Reads the next record of the cars file, then upper-cases the name, takes the model
    // as property folder when the record names none, asks the vehicle simulation for the
    // figures and reads the speedometer row the record selects ("iSpeedometer", 0 when
    // absent). False when the record could not be read whole (what was read is kept).
    bool Load(CRWStruct* reader, int handle);
    // Rows 0 to index of the speedometer file, each cleared before it is read, so the
    // template keeps row index. A negative index reads nothing. Past the last row the
    // reading stops at the end of the file and the last whole row stays.
    void LoadSpeedometerInfo(int index);

    int32_t m_iLevel;
    int32_t m_iCC;
    char m_szSoundCarScript[kPathSize];
    char m_szModel[kPathSize];
    char m_szCarCfg[kPathSize];  // the property folder under "Data\Cars\"
    char m_szDamageCfg[kPathSize];
    char m_szName[kNameSize];  // upper case
    bool m_bUnlocked;
    bool m_bDemoUnlocked;
    int32_t m_iNumColors;
    uint32_t m_auiColors[kNumColors];
    uint32_t m_uiSpecColor;
    float m_fTorquePerMass;
    float m_fTopSpeed;
    float m_fGripMass;
    int32_t m_iBestraceType;
    int32_t m_iEnginePos;
    float m_vCarSize[3];
    SSpeedometer m_oSpeedometer;
    bool m_bFill;
    int32_t m_iShadowType;
    int32_t m_iCost;
};

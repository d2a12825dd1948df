// The game language: the console's setting, the language table, the file layer's language
// directory from "Data\loc_a.dat", and switching every menu text.
#include <cstddef>
#include <strings.h>

#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "Platform/SC/SC.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

const char* const CDUXSettings::kLanguageFile = "Data\\loc_a.dat";

namespace {

struct SLanguage {
    const char* name;  // the language directory
    int region;
    int row;  // of "Data\loc_a.dat"
};

const SLanguage kLanguages[CDUXSettings::kNLanguages] = {
    {"English", 0, 0},   {"Italian", 0, 4},   {"French", 0, 2},   {"German", 0, 1},
    {"Spanish", 0, 3},   {"USEnglish", 1, 0}, {"USSpanish", 1, 2}, {"USFrench", 1, 1},
};

const CRWStruct::SField kLanguageFields[] = {
    {"szDir", CRWStruct::eKind_String, static_cast<int>(offsetof(CDUXSettings::SLanguageRecord, szDir)), nullptr,
     static_cast<int>(sizeof(CDUXSettings::SLanguageRecord::szDir))},
    {"dwLangCode", CRWStruct::eKind_Int, static_cast<int>(offsetof(CDUXSettings::SLanguageRecord, dwLangCode)),
     nullptr, 1},
    {"iKmUnit", CRWStruct::eKind_Int, static_cast<int>(offsetof(CDUXSettings::SLanguageRecord, iKmUnit)), nullptr, 1},
};

bool InTable(int language) { return language >= 0 && language < CDUXSettings::kNLanguages; }

}  // namespace

const CRWStruct::SStruct CDUXSettings::s_oLanguageRecordDesc = {
    static_cast<int>(sizeof(SLanguageRecord)), static_cast<int>(sizeof kLanguageFields / sizeof kLanguageFields[0]),
    kLanguageFields};

const char* CDUXSettings::GetLanguageName(int language) {
    return InTable(language) ? kLanguages[language].name : nullptr;
}

int CDUXSettings::GetLanguageRegion(int language) { return InTable(language) ? kLanguages[language].region : -1; }

int CDUXSettings::GetLanguageRow(int language) { return InTable(language) ? kLanguages[language].row : -1; }

int CDUXSettings::FindLanguage(const char* directory) {
    if (!directory || !directory[0]) return eEnglish;
    for (int i = 0; i < kNLanguages; ++i) {
        if (strcasecmp(directory, kLanguages[i].name) == 0) return i;
    }
    return eLanguageNone;
}

int8_t CDUXSettings::GetSystemLanguage() const {
    const bool europe = m_oGameOptions.iLanguageRegion == eRegionEurope;
    switch (SCGetLanguage()) {
    case SC_LANG_GERMAN:
        return eGerman;
    case SC_LANG_FRENCH:
        return europe ? eFrench : eUSFrench;
    case SC_LANG_SPANISH:
        return europe ? eSpanish : eUSSpanish;
    case SC_LANG_ITALIAN:
        return eItalian;
    default:
        return europe ? eEnglish : eUSEnglish;
    }
}

void CDUXSettings::SetLanguage(int language) {
    SGameOptionsCfg& g = m_oGameOptions;
    g.iLanguage = static_cast<int8_t>(static_cast<uint8_t>(language));
    if (static_cast<uint8_t>(g.iLanguage) >= kNLanguages) {
        g.iLanguage = g.iLanguageRegion == eRegionAmerica ? eUSEnglish : eEnglish;
    }
    if (g.iLanguage != m_oGameSnapshot.iLanguage || !m_bLanguageApplied) ChangeLanguage();
    m_bLanguageApplied = true;
    // The snapshot's language is the language applied last.
    m_oGameSnapshot.iLanguage = g.iLanguage;
}

void CDUXSettings::ChangeLanguage() {
    if (FindLanguage(CEnFile::GetLanguageDirectory()) != m_oGameOptions.iLanguage) {
        SetCurrentLanguage();
        // The preloaded menu dictionaries are of the old language, and the RAM drive is
        // asked before the language directory: they go before the dictionaries are read
        // again.
        if (CQW_RamDrive* drive = CQW_RamDrive::GetInstance()) drive->RemoveFiles(CQW_RamDrive::eQW_FC_MenuLanguage);
        if (m_poPlayer) m_poPlayer->ReloadTextDictionaries();
    }
    // The players' and opponents' names come from the dictionaries; each name is cut to
    // the 31 characters its field holds.
    if (m_poPlayer && m_poRPGSystem) m_poRPGSystem->SetNamesFromTexts(m_poPlayer->GetTextMng());
}

void CDUXSettings::SetCurrentLanguage() {
    SGameOptionsCfg& g = m_oGameOptions;
    int row = 0;
    if (g.iLanguageRegion == eRegionEurope || g.iLanguageRegion == eRegionAmerica) {
        if (GetLanguageRegion(g.iLanguage) == g.iLanguageRegion) {
            row = GetLanguageRow(g.iLanguage);
        } else {
            g.iLanguage = eLanguageNone;
        }
    }

    CRWStruct records;
    const int file = records.OpenRead(kLanguageFile, false);
    if (file < 0) return;
    const int count = records.ReadInt(file);
    for (int i = 0; i < count && i <= row; ++i) {
        SLanguageRecord record = {};
        if (!records.Read(file, &record, &s_oLanguageRecordDesc)) break;
        if (i == row) {
            // The file layer refuses a name that is not a bare directory name ("..", a
            // separator, a device): the directory then stays as it was.
            CEnFile::SetLanguageDirectory(record.szDir);
        }
    }
    records.Close(file);
}

// Helpers of the game model's and the options' tests: the audio library's mixer (audio
// off), a recording stand-in for the input manager's calls, "Data\loc_a.dat" written by
// the record writer, dictionaries written by the dictionary writer, and a disc folder
// read through the console file system with the game file layer's own RAM drive (the
// language switch drops the drive's menu dictionaries and reads the language directory's
// files from the disc).
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "IOLib/CRecordWriter.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/IDUX_PadMaps.h"
#include "Platform/DVD/DVD.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace ModelTest {

// The audio library started without audio, for its mixer; closed at the end.
class AudioScope {
public:
    AudioScope() { CQW_AudioManager::InitManagerWithDevice(nullptr, true, true); }
    ~AudioScope() { CQW_AudioManager::CloseManager(true); }
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;
    CQW_Mixer& Mixer() { return *CQW_AudioManager::GetManager()->GetMixer(); }
    CQW_Mixer::SCategory& Category(int c) { return Mixer().GetCategory(c); }
};

// The input manager's calls, logged ("Load Data\JoyGameScript4.tml JoyGameScript 1 1"),
// over maps it keeps by name and player; a map reads the controller of its device.
class RecordingPadMaps : public IDUX_PadMaps {
public:
    int FindActionMap(const char* name, int player) override {
        const auto it = m_maps.find({name, player});
        return it == m_maps.end() ? -1 : it->second.id;
    }
    bool LoadActionMap(const char* file, const char* name, int player, int device) override {
        log.push_back("Load " + std::string(file) + " " + name + " " + std::to_string(player) + " " +
                      std::to_string(device));
        if (!loads) return false;
        m_maps[{name, player}] = {m_nextId++, device, file};
        return true;
    }
    bool ReloadActionMap(const char* file, const char* name, int player) override {
        log.push_back("Reload " + std::string(file) + " " + name + " " + std::to_string(player));
        const auto it = m_maps.find({name, player});
        if (it == m_maps.end()) return false;
        it->second.file = file;
        return true;
    }
    int GetPhysicalDevice(int mapId) override {
        log.push_back("Device " + std::to_string(mapId));
        for (const auto& m : m_maps)
            if (m.second.id == mapId) return m.second.device;
        return -1;
    }
    void EnableMotors(int device, bool enable) override {
        log.push_back("Motors " + std::to_string(device) + (enable ? " on" : " off"));
    }
    // The log's entries that start with the text.
    std::vector<std::string> Seen(const std::string& start) const {
        std::vector<std::string> out;
        for (const std::string& e : log)
            if (e.compare(0, start.size(), start) == 0) out.push_back(e);
        return out;
    }
    // The file a player's map was last loaded from ("" without one).
    std::string FileOf(const char* name, int player) const {
        const auto it = m_maps.find({name, player});
        return it == m_maps.end() ? std::string() : it->second.file;
    }

    std::vector<std::string> log;
    bool loads = true;  // false: every load fails, no map exists

private:
    struct SMap {
        int id;
        int device;
        std::string file;
    };
    std::map<std::pair<std::string, int>, SMap> m_maps;
    int m_nextId = 0;
};

// "Data\loc_a.dat" with one row per directory name, as the record writer writes it (the
// text form; binary with binary set), after a count (the rows' own unless given).
inline std::string LocFile(const std::vector<std::string>& dirs, bool binary = false, int count = -1) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, binary ? CRWStruct::eFormat_BIN1 : CRWStruct::eFormat_TXT1);
    EXPECT_TRUE(writer.WriteTag());
    EXPECT_TRUE(writer.WriteInt(count < 0 ? static_cast<int>(dirs.size()) : count));
    for (size_t i = 0; i < dirs.size(); ++i) {
        CDUXSettings::SLanguageRecord record = {};
        std::snprintf(record.szDir, sizeof record.szDir, "%s", dirs[i].c_str());
        record.dwLangCode = static_cast<int32_t>(i);
        record.iKmUnit = 1;
        writer.Write(&record, &CDUXSettings::s_oLanguageRecordDesc);
    }
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

// A dictionary of the dictionary writer's source form.
inline std::string Dictionary(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(Zti::Write(source, &bytes, &error)) << error;
    return bytes;
}

// A disc folder read through the console file system and the game file layer (plain
// files; XML parsed as text), with the layer's own RAM drive; the language directory is
// put back at the end and the external-memory heap must be as it was.
class Disc {
public:
    Disc() : m_savedLanguage(CEnFile::GetLanguageDirectory()), m_savedPriority(CEnFile::GetAccessPriority()) {
        NOX::CExtMemAllocatorBase::Init();
        m_freeAtStart = MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
        m_settings->discDir = m_dir.Path();
        m_fileSystem.Initialize();
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
        CEnFile::SetLanguageDirectory("");
    }
    ~Disc() {
        CEnFile::SetLanguageDirectory(m_savedLanguage.c_str());
        CEnFile::FreeStaticResources();
        CEnFile::SetAccessPriority(m_savedPriority);
        m_fileSystem.Destroy();
        EXPECT_EQ(MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle), m_freeAtStart)
            << "RAM-drive files left in the external-memory heap";
    }
    Disc(const Disc&) = delete;
    Disc& operator=(const Disc&) = delete;

    // A disc name ("Menu\Text\a.zti") written into the folder; the drive reads a new
    // index of the folder after each change.
    void Put(std::string name, const std::string& bytes) {
        for (char& c : name)
            if (c == '\\') c = '/';
        m_dir.WriteFile(name, bytes);
        DVDInit();
    }
    // The file loaded into the RAM drive under a category, as the menu preloader loads.
    bool Preload(const char* name, CQW_RamDrive::EQW_FileCategories category) {
        return CQW_RamDrive::GetInstance() && CQW_RamDrive::GetInstance()->Load(name, category) == 1;
    }
    bool InRamDrive(const char* name) {
        return CQW_RamDrive::GetInstance() && CQW_RamDrive::GetInstance()->IsLoaded(name) == 1;
    }

private:
    std::string m_savedLanguage;
    CEnFile::EAccessPriority m_savedPriority;
    u32 m_freeAtStart = 0;
    TestSupport::TempDir m_dir;
    TestSupport::SettingsScope m_settings;
    CareerTest::XmlTextScope m_xml;
    NOX::CWIIFileSystem m_fileSystem;
};

}  // namespace ModelTest

// Doubles for what the game file object reaches through its seams: an archive layer of
// in-memory archives and a RAM drive, both logging what they are asked.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_BufferWrapper.h"
#include "IOLib/IMixerArchives.h"
#include "IOLib/IRamDrive.h"

namespace IOLibTest {

// A reader over an in-memory entry that says it is an archive entry.
class FakeEntryWrapper : public CQW_BufferWrapper {
public:
    FakeEntryWrapper(const std::string& name, const std::string& bytes, int* openEntries)
        : CQW_BufferWrapper(bytes.data(), static_cast<int>(bytes.size())), m_name(name), m_openEntries(openEntries) {
        ++*m_openEntries;
    }
    ~FakeEntryWrapper() override { --*m_openEntries; }
    void Release() override { delete this; }
    const char* FullName() override { return m_name.c_str(); }
    bool IsMixed() override { return true; }

private:
    std::string m_name;
    int* m_openEntries;
};

class FakeArchives : public IMixerArchives {
public:
    struct Archive {
        std::string path;
        std::map<std::string, std::string> entries;  // exact entry names
        int openEntries = 0;
    };

    // An archive that GetLib can open (not cached until then).
    Archive& AddArchive(const std::string& path) {
        m_archives.push_back(std::make_unique<Archive>());
        m_archives.back()->path = path;
        return *m_archives.back();
    }
    // Opens it at once, as if an earlier lookup had cached it.
    void Cache(Archive& archive) { m_cached.push_back(&archive); }

    CMixerRTLib* FindInCachedLibs(const char* entryName) override {
        log.push_back("find " + std::string(entryName));
        for (Archive* a : m_cached) {
            if (a->entries.count(entryName)) return Handle(a);
        }
        return nullptr;
    }
    CMixerRTLib* GetLib(const char* archivePath) override {
        log.push_back("lib " + std::string(archivePath));
        for (auto& a : m_archives) {
            if (a->path == archivePath) {
                bool cached = false;
                for (Archive* c : m_cached) cached = cached || c == a.get();
                if (!cached) m_cached.push_back(a.get());
                return Handle(a.get());
            }
        }
        return nullptr;
    }
    IFileWrapper* CreateMixerWrapper(CMixerRTLib* library, const char* entryName) override {
        log.push_back("entry " + std::string(entryName));
        Archive* a = reinterpret_cast<Archive*>(library);
        auto it = a->entries.find(entryName);
        if (it == a->entries.end()) return nullptr;
        return new FakeEntryWrapper(entryName, it->second, &a->openEntries);
    }
    void ResetCache() override {
        ++resets;
        m_cached.clear();
    }

    std::vector<std::string> log;
    int resets = 0;

private:
    static CMixerRTLib* Handle(Archive* a) { return reinterpret_cast<CMixerRTLib*>(a); }
    std::vector<std::unique_ptr<Archive>> m_archives;
    std::vector<Archive*> m_cached;
};

class FakeRamDrive : public IRamDrive {
public:
    struct File {
        std::string name;
        std::string bytes;
        bool complete = true;
    };
    bool FindFileData(const char* name, const void** data, int* size) override {
        ++lookups;
        for (const File& f : files) {
            if (CEnFile::IsSameFileName(f.name.c_str(), name)) {
                if (!f.complete) return false;
                *data = f.bytes.data();
                *size = static_cast<int>(f.bytes.size());
                return true;
            }
        }
        return false;
    }
    std::vector<File> files;
    int lookups = 0;
};

// The RAM drive the fixture installs (made by CEnFile through its factory).
inline FakeRamDrive* g_ramDrive = nullptr;
inline IRamDrive* MakeRamDrive() {
    g_ramDrive = NOX_NEW FakeRamDrive();
    return g_ramDrive;
}

inline std::string ReadAll(CEnFile& file) {
    std::string text(static_cast<size_t>(file.GetSize()), '\0');
    file.Seek(0, 0);
    const int n = text.empty() ? 0 : file.Read(&text[0], 1, static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(n, 0)));
    return text;
}

// The game file layer with its caches, the fake archive layer and the fake RAM drive,
// default lookup order 3, no language, no allowed list; everything put back afterwards.
class EnFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        CEnFile::AllocStaticResources();
        m_savedArchives = CEnFile::GetMixerArchives();
        CEnFile::SetMixerArchives(&archives);
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::GetRamDrive();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CEnFile::SetLanguageDirectory("");
        CEnFile::LoadValidLibs(nullptr);
    }
    void TearDown() override {
        CEnFile::SetLoadingCallback(nullptr);
        CEnFile::EnableCallback(false);
        CEnFile::SetLanguageDirectory("");
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CEnFile::FreeStaticResources();
        CEnFile::SetMixerArchives(m_savedArchives);
        CEnFile::SetRamDriveFactory(nullptr);
        g_ramDrive = nullptr;
    }

    FakeArchives archives;
    std::string hundred = std::string(100, 'x');

private:
    IMixerArchives* m_savedArchives = nullptr;
};

}  // namespace IOLibTest

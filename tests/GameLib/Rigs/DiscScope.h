// A disc folder for one test: the console file system over it and the game's plain file
// reads, put back afterwards.
#pragma once
#include <string>

#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "tests/Support/SettingsScope.h"

namespace GameLibTest {

class DiscScope {
public:
    explicit DiscScope(const std::string& folder) {
        m_settings->discDir = folder;
        m_fileSystem.Initialize();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
    }
    ~DiscScope() {
        CEnFile::FreeStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        m_fileSystem.Destroy();
    }
    DiscScope(const DiscScope&) = delete;
    DiscScope& operator=(const DiscScope&) = delete;

private:
    TestSupport::SettingsScope m_settings;
    NOX::CWIIFileSystem m_fileSystem;
};

}  // namespace GameLibTest

// A console file system over three fresh folders (disc, flash, host), initialised for
// one test and destroyed after it.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "Platform/DVD/DVD.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace CoreTest {

// Bytes that differ at every offset of a long file.
inline std::string FilePattern(std::size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 23);
    }
    return s;
}

class WIIFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        m_settings->flashDir = m_flash.Path();
        m_settings->hostDir = m_host.Path();
    }
    // Call after the folders hold their files: the disc is indexed at initialisation.
    void Start() {
        ASSERT_EQ(m_fs.Initialize(), 1);
        m_started = true;
    }
    void TearDown() override {
        if (m_started) m_fs.Destroy();
    }
    // The same bytes as a file on each device's folder.
    void PutEverywhere(const std::string& name, const std::string& bytes) {
        m_disc.WriteFile(name, bytes);
        m_flash.WriteFile(name, bytes);
        m_host.WriteFile(name, bytes);
    }

    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
    TestSupport::TempDir m_flash;
    TestSupport::TempDir m_host;
    NOX::CFileSystem m_fs;
    bool m_started = false;
};

}  // namespace CoreTest

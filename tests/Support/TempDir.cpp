/*
 * Each folder's name joins the process id with a counter, which keeps programs running side by
 * side, and several folders of one program, apart.
 */
#include "tests/Support/TempDir.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace TestSupport {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::filesystem::path base = std::filesystem::temp_directory_path() /
                                 ("rr-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // An ended process with the same id may have left this folder behind with its files.
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    m_path = base.string();
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

void TempDir::WriteFile(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(m_path) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::ReadFile(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(std::filesystem::path(m_path) / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace TestSupport

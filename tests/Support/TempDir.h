// A fresh folder under the system's temporary folder, removed with its contents.
#pragma once
#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of a name inside the folder (forward slashes).
    std::string Join(const std::string& name) const { return m_path + "/" + name; }
    // Writes bytes to a file inside the folder, creating sub-folders.
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

private:
    std::string m_path;
};

}  // namespace TestSupport

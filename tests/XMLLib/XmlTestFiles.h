// Test double for the XML layer's file hooks: files held in memory by name. It records
// every name the layer asked for, and can cut writes short.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace XmlTest {

class MemoryFiles {
public:
    MemoryFiles();   // installs itself as the ten hooks
    ~MemoryFiles();  // puts the previous hooks back

    std::map<std::string, std::string> files;
    std::vector<std::string> opened;  // every name passed to the open hook, in order
    int writeLimit = -1;              // bytes a file accepts in all; -1 is no limit
};

}  // namespace XmlTest

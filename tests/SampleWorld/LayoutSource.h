// The menu layouts' text sources under data/menu (what vxfwrite turns into the disc's
// movies), read by the image tests to work out where and in what colour a layout's
// pictures must show.
#pragma once
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace LayoutSource {

// The whole source of data/menu/<name>; empty when it cannot be read.
inline std::string Read(const std::string& name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The numbers of "key=a,b,..." on the line that starts at from; none when the line has no
// such key (or from is npos).
inline std::vector<double> Numbers(const std::string& text, size_t from, const std::string& key) {
    std::vector<double> out;
    if (from == std::string::npos) return out;
    const size_t eol = text.find('\n', from);
    const size_t at = text.find(" " + key + "=", from);
    if (at == std::string::npos || at > eol) return out;
    const size_t begin = at + key.size() + 2;
    std::stringstream values(text.substr(begin, text.find_first_of(" \n", begin) - begin));
    std::string item;
    while (std::getline(values, item, ',')) out.push_back(std::atof(item.c_str()));
    return out;
}

}  // namespace LayoutSource

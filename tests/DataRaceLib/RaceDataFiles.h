// The four race-data files in the text record form, as the record writer lays them out
// ("TXT1", a count where the file has one, then "key<tab>value" lines closed by
// "EndStruct"), served to the readers through the RAM drive.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace RaceDataFiles {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string Record(const Fields& fields) {
    std::string out;
    for (const auto& f : fields) out += f.first + "\t" + f.second + "\n";
    return out + "EndStruct\n";
}

// A file of records, with the count in front when withCount.
inline std::string File(const std::vector<Fields>& records, bool withCount) {
    std::string out = "TXT1";
    if (withCount) out += std::to_string(records.size()) + "\n";
    for (const auto& r : records) out += Record(r);
    return out;
}

// Speedometer rows whose maximum velocities are 100, 200, ... so a row shows its index.
inline std::string Speedometer(int rows) {
    std::vector<Fields> records;
    for (int i = 0; i < rows; ++i) {
        records.push_back({{"iMaxVelocity", std::to_string(100 * (i + 1))},
                           {"iMaxRPM", "8000"},
                           {"szPrefix", "R" + std::to_string(i)},
                           {"iTextColor", "0xff00ff"}});
    }
    return File(records, false);
}

}  // namespace RaceDataFiles

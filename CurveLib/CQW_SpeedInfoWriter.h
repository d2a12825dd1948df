// Writes AI speed files (".vel", docs/formats/speed-profiles.md) as CQW_SpeedInfo reads
// them: tests, fuzz seeds and the sample disc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CQW_SpeedInfoWriter {
public:
    struct SField {
        uint8_t type = 0;
        uint8_t size = 0;
        bool scalar = true;
        std::vector<uint8_t> data;  // written as given (size, or size x samples, bytes)
    };
    struct SRecord {
        std::string name;           // field 0, terminated
        std::vector<float> speeds;  // field 1, one per sample (not written when empty)
        std::vector<SField> extra;  // further fields, after those two
    };

    // The file; every record must have the same number of fields (false otherwise, or
    // for more than 255 records or fields, or a name of 255 bytes or more).
    static bool Build(int32_t samples, const std::vector<SRecord>& records, std::vector<uint8_t>& out);
};

// The fuzz targets linked into the sanitizer build's replay program, by name (the table is
// written by the build from fuzz/CMakeLists.txt).
#pragma once
#include <cstddef>
#include <cstdint>

struct FuzzTarget {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};

extern const FuzzTarget kFuzzTargets[];
extern const size_t kFuzzTargetCount;

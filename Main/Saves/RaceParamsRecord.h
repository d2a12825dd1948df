// The 188 bytes of a car's race parameters as a ghost header keeps them: every field
// big-endian in the parameters' declared order, each aligned to its own size (floats
// and the team id to 4 bytes, the flags one byte each), the gaps zero.
#pragma once
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

namespace RaceParamsRecord {

constexpr unsigned int kSize = 188;

void Write(unsigned char* record, const sQW_RPGGameParameters& params);
void Read(const unsigned char* record, sQW_RPGGameParameters& params);

}  // namespace RaceParamsRecord

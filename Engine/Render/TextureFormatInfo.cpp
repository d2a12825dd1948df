/*
 * Answers questions about a texel format by indexing one constant table with the format's value,
 * so a lookup costs one range check and no search. The bit count is read through the same lookup
 * and inherits its check.
 */
#include "Engine/Render/TextureFormatInfo.h"

namespace NOX {

namespace {
constexpr int kNA = -1;
}

// Row order is the index: each record's first number must equal its position, so a record inserted
// or moved shifts the answers for those after it.
const STextureFormatInfo g_aTextureFormatInfo[kTextureFormatCount] = {
    {0, 0, 0, kNA},  {1, 24, 0, 0},   {2, 32, 0, 1},   {3, 32, 0, 0},   {4, 16, 0, 0},   {5, 16, 0, 0},
    {6, 16, 0, 1},   {7, 16, 0, 1},   {8, 8, 0, 0},    {9, 8, 0, 1},    {10, 16, 0, 1},  {11, 16, 0, 0},
    {12, 32, 0, 1},  {13, 32, 0, 1},  {14, 32, 0, 0},  {15, 32, 0, 0},  {16, 32, 0, 1},  {17, 64, 0, 1},
    {18, 16, 1, 1},  {19, 4, 1, kNA}, {20, 8, 1, kNA}, {21, 16, 1, kNA}, {22, 32, 1, kNA}, {23, 8, 0, 0},
    {24, 16, 0, 0},  {25, 16, 0, 1},  {26, 8, 0, 1},   {27, 16, 0, 0},  {28, 32, 0, 0},  {29, 32, 0, 0},
    {30, 64, 0, 1},  {31, 16, 0, 0},  {32, 32, 0, 0},  {33, 16, 0, 0},  {34, 32, 0, 0},  {35, 32, 0, 0},
    {36, 32, 0, 0},  {37, 32, 0, 0},  {38, 32, 0, 0},  {39, 16, 0, 0},  {40, 24, 0, 0},  {41, 32, 0, 1},
    {42, 30, 0, 0},  {43, 32, 0, 1},  {44, 24, 0, 0},  {45, 16, 0, 0},  {46, 16, 0, 0},  {47, 16, 0, 0},
    {48, 16, 0, 0},  {49, 16, 0, 1},  {50, 0, 0, kNA},
};

const STextureFormatInfo* GetTextureFormatInfo(int format) {
    // The last row is 50; 51 and negative values give null.
    if (format < 0 || format >= kTextureFormatCount) return nullptr;
    return &g_aTextureFormatInfo[format];
}

int GetTextureFormatBits(int format) {
    const STextureFormatInfo* info = GetTextureFormatInfo(format);
    // Formats 0 and 50 also store 0 bits, so a result of 0 does not by itself mean the value was
    // outside the table.
    return info ? info->iBitsPerTexel : 0;
}

}  // namespace NOX

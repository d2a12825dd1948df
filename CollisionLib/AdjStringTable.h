// The string table of a track adjacency map as it lies in memory: an unsigned 16-bit
// count N, N + 1 unsigned 16-bit byte offsets from the start of the table (host order),
// then the strings' bytes, string i running from offset i to offset i + 1, unterminated.
#pragma once

// Writes string `index` of the table into out, zero-terminated and cut to outSize - 1
// characters, and its written length into length; index -1 gives "BORDER". An index
// outside the table (or no table) gives an empty string. Nothing is written when outSize
// is 0 but the length, which is then 0.
void GetStringFromBuf(const unsigned char* table, int index, char* out, unsigned int outSize, int& length);

// The table's string count N (0 for no table).
int GetStringCount(const unsigned char* table);

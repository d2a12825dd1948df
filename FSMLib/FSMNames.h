// The names states were given, kept for the log: the machine itself keeps only their ids
// (FSMID). A fixed table filled as states are named; once it is full further names are
// not kept and their states log by id. Main thread only, as the machine is.
#pragma once
#include <cstdint>

namespace FSMNames {

constexpr unsigned int kMaxNames = 2048;
constexpr unsigned int kMaxLength = 47;

// Keeps the name of id (cut to kMaxLength characters); an id already kept stays as it is.
void Note(uint32_t id, const char* name);
// The name kept for id, or null.
const char* Find(uint32_t id);

}  // namespace FSMNames

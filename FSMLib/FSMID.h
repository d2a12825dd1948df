// The 32-bit id of a state or event name. Letter case does not matter; only the first
// kFSMIDMaxName characters count. The menu player's text-dictionary keys use the same rule.
#pragma once
#include <cstdint>

constexpr unsigned int kFSMIDMaxName = 128;

uint32_t FSMID(const char* name);

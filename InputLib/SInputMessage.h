// One input message of a pad: a command pressed, repeating or let go. The virtual pad
// produces them and the menu movie player consumes them.
#pragma once
#include <cstdint>

struct SInputMessage {
    int8_t pad;        // the player, 0 to 3
    uint8_t command;   // the command 0 to 35, plus kNegative for an axis's negative direction
    uint8_t repeat;    // 1: an auto-repeat of a held command
    uint8_t released;  // 1: the command was let go

    static constexpr uint8_t kNegative = 0x40;
};
static_assert(sizeof(SInputMessage) == 4, "an input message is four bytes");

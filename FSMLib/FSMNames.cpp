/*
 * Maps state ids back to readable names by a linear search; the first name noted for an id wins.
 */
#include "FSMLib/FSMNames.h"

#include <cstring>

namespace {

struct SName {
    uint32_t id;
    char text[FSMNames::kMaxLength + 1];
};

SName s_aNames[FSMNames::kMaxNames];
unsigned int s_uiCount = 0;

}  // namespace

namespace FSMNames {

void Note(uint32_t id, const char* name) {
    if (!name || !*name || Find(id) || s_uiCount >= kMaxNames) return;
    SName& slot = s_aNames[s_uiCount++];
    slot.id = id;
    // strncpy writes no terminator when the name has 47 characters or more, so the next line adds
    // it.
    std::strncpy(slot.text, name, kMaxLength);
    slot.text[kMaxLength] = '\0';
}

const char* Find(uint32_t id) {
    for (unsigned int i = 0; i < s_uiCount; ++i)
        if (s_aNames[i].id == id) return s_aNames[i].text;
    return nullptr;
}

}  // namespace FSMNames

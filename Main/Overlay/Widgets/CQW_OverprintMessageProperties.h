// The display properties of the overlay message kinds, one record per kind, and their
// reader for "data\OverprintMessageProperties.xml" (docs/formats/overprint-messages.md).
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"

struct SQW_OverprintMessageProperties {
    float fDesiredTime = 3.0f;  // seconds on screen
    float fMinimumTime = 1.0f;  // copied onto each message, consulted by no rule
    float fLifeTime = 15.0f;    // seconds a message may wait before it is dropped
    bool bAccumulation = true;  // a new message may merge into a waiting one of its kind
    int32_t iPriority = 2;      // larger is more urgent
};

namespace OverprintMessages {

// The message kinds; a kind is also its text's row under "OVERPRINT_MESSAGES" and its
// bit in the queue's enable mask.
enum EKind {
    eCleanLap = 0,
    eLeading,
    eRecordLap,
    eIntimidation,
    eOvertake,
    eCunningOvertake,
    eKnockout,
    eDrafting,
    kKinds
};

constexpr const char* kFile = "data\\OverprintMessageProperties.xml";

// The enumerator name the data file gives kind ("eOVPMessage..."), or null.
const char* KindName(int kind);
// The kind of an enumerator name (any letter case), or -1.
int KindOf(const QWchar* name);

// Reads the file into the eight records (kind order). Records the file does not touch
// keep what they held; false when the document could not be read (nothing changed).
bool ReadProperties(const char* file, SQW_OverprintMessageProperties (&records)[kKinds]);

}  // namespace OverprintMessages

// How a buffer's data is locked. The console's buffers hand out their data whatever the
// mode; callers pass 1 with the const forms when only reading, 2 on fresh buffers being
// filled, 0 when reading and rewriting.
#pragma once

namespace NOX {

enum eLOCKMODE {
    LOCKMODE_READWRITE = 0,
    LOCKMODE_READONLY = 1,
    LOCKMODE_DISCARD = 2,
};

}  // namespace NOX

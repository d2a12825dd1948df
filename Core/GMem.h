// A lifetime token: while a GMem lives, the engine allocator and the archive memory
// lock manager live. The global holder keeps both from static initialisation to static
// destruction, and long-lived engine objects hold their own so that both outlive them.
// The tagged new and deletes take a GMem by reference as proof of a holder.
#pragma once

namespace NOX {

class GMem {
public:
    GMem();
    GMem(const GMem&);
    GMem& operator=(const GMem&) { return *this; }
    ~GMem();
};

// The engine-wide holder, also the tag that most tagged deletes pass.
extern GMem gmem;

}  // namespace NOX

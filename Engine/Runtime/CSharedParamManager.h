// The shared material-parameter manager. The engine keeps a holder for it and releases
// it at the end, but nothing in the program creates one.
#pragma once

namespace NOX {

class CSharedParamManager {
public:
    virtual ~CSharedParamManager() {}
};

}  // namespace NOX

// The menu background manager's placeholder layer for an animated 3D background: it has
// nothing to hold and nothing draws it.
#pragma once

namespace NOX {

class CQW_Background3DAnim {
public:
    CQW_Background3DAnim() {}
    virtual ~CQW_Background3DAnim();
};

}  // namespace NOX

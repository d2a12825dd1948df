// The animator (animation library). Only what the engine object needs of it so far: its
// blend techniques are created by class id through their own registry.
#pragma once

namespace NOX {

class CAnimator {
public:
    // Blend technique of an animator; the default one and any others register by id.
    class IBTechnique;
};

}  // namespace NOX

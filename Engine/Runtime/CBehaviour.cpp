/*
 * Gives back the wrapper's counted reference, skipping an empty wrapper.
 */
#include "Engine/Runtime/CBehaviour.h"

namespace NOX {

CBehaviour::~CBehaviour() {
    if (m_pBehaviour) Release(m_pBehaviour);
}

}  // namespace NOX

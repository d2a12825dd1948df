// The platform start's class registrations (WIIInitialize), in the order of the platform
// table; a class whose registry holds it already is left as it is.
#pragma once

namespace NOX {

void RegisterPlatformClasses();

}  // namespace NOX

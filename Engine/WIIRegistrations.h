// The platform start's class registrations (WIIInitialize): each registration object is
// a function-local static, so a class registers on the first call only.
#pragma once

namespace NOX {

void RegisterPlatformClasses();

}  // namespace NOX

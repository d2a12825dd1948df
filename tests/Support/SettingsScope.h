// Changes the stand-in's settings for one test and puts them back afterwards.
#pragma once
#include "Platform/Host/Settings.h"

namespace TestSupport {

class SettingsScope {
public:
    SettingsScope() : m_saved(Host::GetSettings()) {}
    ~SettingsScope() { Host::MutableSettings() = m_saved; }
    Host::Settings& operator*() { return Host::MutableSettings(); }
    Host::Settings* operator->() { return &Host::MutableSettings(); }

private:
    Host::Settings m_saved;
};

}  // namespace TestSupport

// One item text of a text sub-menu's column, with whether the item may be chosen. The
// text is borrowed, or copied and owned.
#pragma once
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

class CDUX_ZOSMTextInfo {
public:
    CDUX_ZOSMTextInfo() = default;
    // Frees an owned text.
    virtual ~CDUX_ZOSMTextInfo();

    // Frees the previous owned text; with copy keeps a copy of its own.
    void SetText(const QWchar* text, bool copy);
    void SetState(bool enabled) { m_ucEnabled = enabled ? 1 : 0; }
    const QWchar* GetText() const { return m_pwszText; }
    bool GetState() const { return m_ucEnabled != 0; }

    CDUX_ZOSMTextInfo(const CDUX_ZOSMTextInfo&) = delete;
    CDUX_ZOSMTextInfo& operator=(const CDUX_ZOSMTextInfo&) = delete;

private:
    void Free();

    u8 m_ucEnabled = 1;
    const QWchar* m_pwszText = nullptr;
    bool m_bOwned = false;
};

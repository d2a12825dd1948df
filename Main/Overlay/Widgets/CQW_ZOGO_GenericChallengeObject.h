// The base of the switchable overlay widgets: framed by the object it binds to, told of
// race events as a listener, and carrying the in-use flag its owner sets before the
// object binds. A widget not in use disables (and usually hides) its object when it
// binds, so a movie laid out for every race type shows only what this race uses.
#pragma once
#include "GenericLib/IObject.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_ZOGO_GenericChallengeObject : public CQW_ZFrameInterface, public IObject {
public:
    explicit CQW_ZOGO_GenericChallengeObject(const char* name = "", bool inUse = false)
        : CQW_ZFrameInterface(name), m_bInUse(inUse) {}
    // Unhooks the bound object so that it never frames a widget that is gone.
    ~CQW_ZOGO_GenericChallengeObject() override;

    void Frame(float) override {}
    void InitForUse(bool inUse) { m_bInUse = inUse; }
    bool IsInUse() const { return m_bInUse; }
    // The name the widget binds to (at most 23 characters kept).
    void SetName(const char* name);

protected:
    // Hides the bound object (if any), leaving the flags later bindings take alone.
    void ShowObject(bool show);

    bool m_bInUse;
};

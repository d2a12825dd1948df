// What the braking and drafting bars of a challenge's head-up display share: a
// movie object with one bar picture ("SHP_barra") that the game stretches along x to a
// fraction of its authored width, every frame, from the human car's race results
// against the challenge's target seconds.
#pragma once
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_GenericChallengeObject.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_BaseVehicle;
class CQW_ZView;

class CQW_ZOGOImageBar : public CQW_ZOGO_GenericChallengeObject {
public:
    // The bar's own object and its picture; shown, target 1 s, no car.
    CQW_ZOGOImageBar(const char* name, const char* barName);

    void SetInfo(CQW_BaseVehicle* car, CQW_ZView*) { m_poCar = car; }
    using CQW_ZOGO_GenericChallengeObject::RegisterObj;
    // The own object (hidden and disabled when the bar is not in use), then the bar
    // picture inside it. True when taken.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name);
    // Hidden when not shown; otherwise the picture at the fraction Value() gives,
    // limited to [0, 1].
    void Frame(float dt) override;

    CQW_ZOGOImage& GetBar() { return m_oBar; }
    float GetTarget() const { return m_fTarget; }
    bool IsShown() const { return m_bShown; }
    // The fraction of the bar shown by the last frame.
    float GetFraction() const { return m_oBar.GetUserMatrix().m[0][0]; }

protected:
    // The bar's fraction before the limits; a target of 0 or less leaves it empty.
    virtual float Value() const = 0;

    CQW_BaseVehicle* m_poCar;
    CQW_ZOGOImage m_oBar;
    bool m_bShown;
    float m_fTarget;
};

// What the race's drawn guide spline reads of the career race the player selected: the
// ribbon's width and its height above the guide line. The career implements it; the
// application (or, until it does, the launcher and the tests) sets the instance.
#pragma once

class IQW_SelectedRaceGuide {
public:
    virtual ~IQW_SelectedRaceGuide() {}
    // False when no career race is selected.
    virtual bool GetGuideSpline(float& width, float& height) const = 0;

    // The application's, or null.
    static IQW_SelectedRaceGuide* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IQW_SelectedRaceGuide* guide) { s_poAppInstance = guide; }

private:
    static IQW_SelectedRaceGuide* s_poAppInstance;
};

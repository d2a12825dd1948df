// The rpm gauge's dial picture ("IMG_rpm") and its unit pictures ("IMG_kmh", "IMG_mph"):
// pictures the gauge binds by name and otherwise leaves as the movie drew them.
#pragma once
#include "Main/Overlay/CQW_ZOGOImage.h"

class CQW_ZOGO_GaugeBack : public CQW_ZOGOImage {
public:
    CQW_ZOGO_GaugeBack() { SetName("IMG_rpm"); }
    ~CQW_ZOGO_GaugeBack() = default;
};

class CQW_ZOGO_ImageKmh : public CQW_ZOGOImage {
public:
    CQW_ZOGO_ImageKmh() { SetName("IMG_kmh"); }
    ~CQW_ZOGO_ImageKmh() = default;
};

class CQW_ZOGO_ImageMph : public CQW_ZOGOImage {
public:
    CQW_ZOGO_ImageMph() { SetName("IMG_mph"); }
    ~CQW_ZOGO_ImageMph() = default;
};

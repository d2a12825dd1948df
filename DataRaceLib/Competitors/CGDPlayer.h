// A human competitor: a manufacturer whose shown name is its own copy (16 characters).
#pragma once
#include "DataRaceLib/Competitors/CGDManufacturer.h"

class CGDPlayer : public CGDManufacturer {
public:
    static constexpr int kVisualNameSize = 17;

    CGDPlayer();
    // Copies the name, cut to 16 characters; null empties it.
    void SetVisualName(const QWchar* name) override;

    QWchar m_wszVisualName[kVisualNameSize];
};

// The rpm gauge movie a head-up view opens beside itself for its player's car. The
// views write its visible flag from their group switch, move it with the player's half
// of a split screen and unload it when they close; a car whose gauge movie cannot be
// opened leaves the holder empty and every one of those steps does nothing.
#pragma once

class CQW_BaseVehicle;
class CQW_ZPlayer;
class CQW_ZVGOGauge;

class CQW_HudGauge {
public:
    // Opens the car's gauge movie (CQW_ZVGOGauge::Load); none when it fails.
    void Load(CQW_BaseVehicle* car);
    // Unloads the movie through player and forgets the view.
    void Unload(CQW_ZPlayer* player);
    void SetVisible(bool visible);
    // The gauge movie's display list offset by (x, y) movie units.
    void SetOffset(float x, float y);

    CQW_ZVGOGauge* Get() const { return m_poView; }

private:
    CQW_ZVGOGauge* m_poView = nullptr;
};

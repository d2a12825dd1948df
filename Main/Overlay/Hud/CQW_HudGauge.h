// The rpm gauge movie a head-up view opens beside itself for its player's car. The
// views write its visible flag from their group switch, move it with the player's half
// of a split screen and unload it when they close; a car whose gauge movie cannot be
// opened leaves the holder empty and every one of those steps does nothing. The holder
// keeps the movie's handle, not its view: a player that closes every movie at once
// (its own end) may close the gauge before the head-up view.
#pragma once
#include <cstdint>

class CQW_BaseVehicle;
class CQW_ZPlayer;
class CQW_ZVGOGauge;

class CQW_HudGauge {
public:
    // Opens the car's gauge movie (CQW_ZVGOGauge::Load); none when it fails.
    void Load(CQW_BaseVehicle* car);
    // Unloads the movie if it is still open and forgets it.
    void Unload();
    void SetVisible(bool visible);
    // The gauge movie's display list offset by (x, y) movie units.
    void SetOffset(float x, float y);

    // The gauge's view while its movie is open, else null.
    CQW_ZVGOGauge* Get() const;

private:
    CQW_ZPlayer* m_poPlayer = nullptr;
    uint32_t m_uiHandle = 0;
};

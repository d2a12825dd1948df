// One tyre of a car's wheel sounds: the inputs the car writes every frame (terrain under
// the wheel, skid, contact point, brake, bump), the grid of waveform controllers that
// sound it (one row per terrain block of the wheel script, up to four columns), the sounds
// bound to that grid and the tyre's bump sound. DUX_CarWheelsSoundManager owns four and
// drives them.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_Sound;
class CQW_Sound3D;
class CQW_WaveForm;
class DUX_CarWheelsSoundManager;

class DUX_CarSingleWheelSound {
public:
    static constexpr int kRows = 19;
    // Rows AddWaveForm fills: a wheel script has at most this many terrain blocks.
    static constexpr int kUsedRows = 6;
    static constexpr int kColumns = 4;
    static constexpr int kMaxBoundSounds = 76;
    static constexpr int kNameSize = 128;
    // The ground kinds: 0 to 18.
    static constexpr int32_t kTerrainKinds = 19;

    DUX_CarSingleWheelSound(const char* name, DUX_CarWheelsSoundManager* manager);
    // Deletes the waveforms and forgets the sounds.
    ~DUX_CarSingleWheelSound();
    DUX_CarSingleWheelSound(const DUX_CarSingleWheelSound&) = delete;
    DUX_CarSingleWheelSound& operator=(const DUX_CarSingleWheelSound&) = delete;

    // A new column: every used row that has the column before it (every row, for the
    // first) gets a new active waveform there. The column, or -1 when four exist.
    int AddWaveForm();
    // The waveform at a place of the grid; null outside it or where there is none.
    CQW_WaveForm* GetWaveForm(int row, int column) const;
    // Puts a waveform (owned from now on) at a place of the grid, deleting one there.
    void PutWaveForm(int row, int column, CQW_WaveForm* waveForm);

    // The terrain a row of the grid sounds (-1 for none).
    int32_t GetRowTerrain(int row) const { return row >= 0 && row < kRows ? m_aiRowTerrain[row] : -1; }
    void SetRowTerrain(int row, int32_t terrain) {
        if (row >= 0 && row < kRows) m_aiRowTerrain[row] = terrain;
    }

    // The inputs of the frame. A terrain outside 0 to 18 is taken as 0.
    void SetTerrain(int32_t terrain) { m_iTerrain = terrain >= 0 && terrain < kTerrainKinds ? terrain : 0; }
    int32_t GetTerrain() const { return m_iTerrain; }
    void SetSkid(float skid) { m_fSkid = skid; }
    float GetSkid() const { return m_fSkid; }
    void SetPosition(const NOX::GVector3& position) { m_vPosition = position; }
    const NOX::GVector3& GetPosition() const { return m_vPosition; }
    void SetBrake(float brake) { m_fBrake = brake; }
    float GetBrake() const { return m_fBrake; }
    void SetBump(float bump) { m_fBump = bump; }
    float GetBump() const { return m_fBump; }

    // The sounds bound to the grid, in binding order (false when full).
    bool AddBoundSound(CQW_Sound* sound);
    // Stops the bound sounds and the bump sound and hands them back to their templates
    // (while the library that holds them is alive); the waveforms keep no sound.
    void HandBackSounds();
    int GetBoundCount() const { return m_iBoundCount; }
    CQW_Sound* GetBoundSound(int i) const { return i >= 0 && i < m_iBoundCount ? m_apBound[i] : nullptr; }
    CQW_Sound3D* GetBumpSound() const { return m_poBumpSound; }
    void SetBumpSound(CQW_Sound3D* sound) { m_poBumpSound = sound; }

    const char* GetName() const { return m_szName; }
    DUX_CarWheelsSoundManager* GetManager() const { return m_poManager; }

private:
    DUX_CarWheelsSoundManager* m_poManager;
    int32_t m_iTerrain;
    float m_fSkid;
    NOX::GVector3 m_vPosition;
    float m_fBrake;
    float m_fBump;
    CQW_Sound* m_apBound[kMaxBoundSounds];  // instances of the manager's library
    int32_t m_iBoundCount;
    CQW_WaveForm* m_apoGrid[kRows][kColumns];  // owned
    char m_szName[kNameSize];
    int32_t m_aiRowTerrain[kRows];
    CQW_Sound3D* m_poBumpSound;
};

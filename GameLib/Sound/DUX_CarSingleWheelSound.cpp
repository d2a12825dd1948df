/*
 * Builds, fills and tears down one tyre's grid of waveforms. The grid owns its waveforms, while
 * the bound sounds and the bump sound are only pointers to instances held elsewhere. Columns are
 * added from left to right, single places can be replaced, and bound sounds are listed in order
 * until HandBackSounds empties the list. The destructor deletes the waveforms but merely forgets
 * the sounds, so handing them back is a separate, earlier step.
 */
#include "GameLib/Sound/DUX_CarSingleWheelSound.h"

#include <cstdio>

#include "Core/NoxNew.h"
#include "GameLib/Sound/RaceSounds.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_WaveForm.h"

DUX_CarSingleWheelSound::DUX_CarSingleWheelSound(const char* name, DUX_CarWheelsSoundManager* manager)
    : m_poManager(manager),
      m_iTerrain(0),
      m_fSkid(0.0f),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_fBrake(0.0f),
      m_fBump(0.0f),
      m_apBound(),
      m_iBoundCount(0),
      m_apoGrid(),
      m_szName(),
      m_aiRowTerrain(),
      m_poBumpSound(nullptr) {
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
    // Terrain 0 is a valid ground kind, so a row without one is marked -1.
    for (int32_t& terrain : m_aiRowTerrain) terrain = -1;
}

DUX_CarSingleWheelSound::~DUX_CarSingleWheelSound() {
    m_poManager = nullptr;
    for (auto& row : m_apoGrid) {
        for (CQW_WaveForm*& waveForm : row) NOX::NOX_SAFE_DELETE(waveForm);
    }
    m_iBoundCount = 0;
    m_poBumpSound = nullptr;
}

void DUX_CarSingleWheelSound::HandBackSounds() {
    // The waveforms let go of their sounds first: they stop them on the way.
    for (auto& row : m_apoGrid) {
        for (CQW_WaveForm* waveForm : row) {
            if (waveForm && waveForm->GetSound()) waveForm->SetSound(nullptr, false);
        }
    }
    for (int i = 0; i < m_iBoundCount; ++i) RaceSounds::HandBack(m_apBound[i]);
    m_iBoundCount = 0;
    RaceSounds::HandBack(m_poBumpSound);
}

int DUX_CarSingleWheelSound::AddWaveForm() {
    int column = 0;
    while (column < kColumns && m_apoGrid[0][column]) ++column;
    if (column == kColumns) return -1;
    char name[32];
    std::snprintf(name, sizeof name, "WaveForm%i", column);
    for (int row = 0; row < kUsedRows; ++row) {
        // A row with a gap before this column is skipped, so columns stay contiguous. If row 0
        // already has columns 0 and 1, column 2 goes only to rows that have column 1.
        if (column > 0 && !m_apoGrid[row][column - 1]) continue;
        if (m_apoGrid[row][column]) continue;
        CQW_WaveForm* waveForm = NOX_NEW CQW_WaveForm(name);
        if (waveForm) waveForm->SetActive(true);
        m_apoGrid[row][column] = waveForm;
    }
    return column;
}

CQW_WaveForm* DUX_CarSingleWheelSound::GetWaveForm(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return nullptr;
    return m_apoGrid[row][column];
}

void DUX_CarSingleWheelSound::PutWaveForm(int row, int column, CQW_WaveForm* waveForm) {
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
        NOX::NOX_SAFE_DELETE(waveForm);
        return;
    }
    // Putting back the pointer already stored there must not delete it.
    if (m_apoGrid[row][column] != waveForm) NOX::NOX_SAFE_DELETE(m_apoGrid[row][column]);
    m_apoGrid[row][column] = waveForm;
}

bool DUX_CarSingleWheelSound::AddBoundSound(CQW_Sound* sound) {
    if (!sound || m_iBoundCount >= kMaxBoundSounds) return false;
    m_apBound[m_iBoundCount++] = sound;
    return true;
}

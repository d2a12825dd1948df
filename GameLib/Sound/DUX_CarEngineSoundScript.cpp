// The engine sound's script and libraries: reading an engine script into the waveforms
// and the transmission, binding the engine library and the car kit, turning the curves'
// frequency factors into hertz, and cloning.
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_TransmissionSound.h"
#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Sound/SQW_EngineScriptHeader.h"
#include "GameLib/Sound/SQW_WaveFormRecord.h"
#include "IOLib/CRWStruct.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_WaveForm.h"

namespace {

const char* const kInvalidName = "InvalidName!";

// A null pointer counts as invalid, but an empty string does not, which is why ReadScript tests
// the first character of the kit name separately.
bool IsInvalidName(const char* name) { return !name || strcasecmp(name, kInvalidName) == 0; }

// A waveform named after its set or its place ("WaveForm%i"; the name is not kept).
CQW_WaveForm* NewWaveForm(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "WaveForm%i", number);
    return NOX_NEW CQW_WaveForm(name);
}

// The generated transmission waveform: seven points over each range, the divisor 7 so
// that the last point lies at six sevenths of it.
void GenerateTransmission(const SQW_EngineScriptHeader& h, int32_t minRpm, int32_t maxRpm, SQW_WaveFormRecord& r) {
    r.fFreqWeight = 0.0f;
    r.fGainWeight = 0.9f;
    r.iWaveFormHighFreqHold = r.iWaveFormHighGainHold = 1;
    r.iWaveFormLowFreqHold = r.iWaveFormLowGainHold = 0;
    r.bInvertedFreqInput = r.bInvertedGainInput = false;
    // The waveform starts without a sample. BindWaveForms later gives it the index of the
    // TRANSMISSION template, and while the index stays -1 MakeFreqAbsolute leaves the waveform
    // alone.
    r.iWaveFormSampleIndex = -1;
    const float speed0 = static_cast<float>(h.iMinTransmissionSpeed);
    // The frequency curve runs over transmission speed and the gain curve over engine rpm, so each
    // needs its own start and span. Speeds from 0 to 70 put the frequency points at 0, 10, 20 and
    // so on up to 60, and the y values climb in the same sevenths.
    const float speedSpan = static_cast<float>(h.iMaxTransmissionSpeed) - speed0;
    const float rpm0 = static_cast<float>(minRpm);
    const float rpmSpan = static_cast<float>(maxRpm) - rpm0;
    for (int i = 0; i < SQW_WaveFormRecord::kPoints; ++i) {
        const float f = static_cast<float>(i);
        r.aFreq[i] = {speed0 + f * speedSpan / 7.0f,
                      h.fMinTransmissionFreq + f * (h.fMaxTransmissionFreq - h.fMinTransmissionFreq) / 7.0f};
        r.aGain[i] = {rpm0 + f * rpmSpan / 7.0f,
                      h.fMinTransmissionGain + f * (h.fMaxTransmissionGain - h.fMinTransmissionGain) / 7.0f};
    }
}

// Reads the next waveform record into the shared buffer (a field the record does not name
// keeps the previous record's value): false when the file ends inside it or a value is
// not a number.
bool ReadWaveForm(int handle, SQW_WaveFormRecord& buffer) {
    // The finite check runs only after a successful read and looks at the merged buffer, including
    // values carried over from earlier records.
    return g_oRWStruct.Read(handle, &buffer, &SQW_WaveFormRecord::s_oDescriptor) && buffer.IsFinite();
}

}  // namespace

// Replaces any earlier transmission, so waveforms must be added after this call and not before. It
// takes the header as ReadScript has adjusted it, with the overrides for a generated transmission
// already in place. If the allocation fails the member stays null, and ReadScript tests it for
// that reason.
void DUX_CarEngineSound::MakeTransmission(const SQW_EngineScriptHeader& h) {
    NOX::NOX_SAFE_DELETE(m_poTransmission);
    m_poTransmission = NOX_NEW DUX_TransmissionSound(this);
    if (!m_poTransmission) return;
    m_poTransmission->bActive = h.bTransmissionActive;
    m_poTransmission->bOscillatorActive = h.bOscillatorActive;
    m_poTransmission->iOscillatorPeriod = h.iOscillatorPeriod;
    m_poTransmission->fNegTorqueWeight = h.fNegTorqueWeight;
    m_poTransmission->fOscillatorAmplitude = h.fOscillatorAmplitude;
    m_poTransmission->iEngineRPMDivisor = h.iEngineRPMDivisor;
}

// Runs in a fixed order: header, waveform records set by set, transmission, sounds, and last the
// conversion to hertz. The conversion needs the base frequencies of the bound sounds, so it cannot
// move ahead of the setup. A null or empty fileName reads the script already named in
// m_szScriptFile.
bool DUX_CarEngineSound::ReadScript(const char* fileName, bool flag) {
    if (fileName && *fileName && !CopyName(m_szScriptFile, fileName)) return false;
    const int handle = g_oRWStruct.OpenRead(m_szScriptFile, false);
    if (handle < 0) return false;

    SQW_EngineScriptHeader h;
    h.SetDefaults();
    bool ok = g_oRWStruct.Read(handle, &h, &SQW_EngineScriptHeader::s_oDescriptor) && h.IsFinite();
    const bool generated = h.GeneratesTransmission();
    // A generated transmission has exactly one waveform and takes no record from the file. The
    // overrides must come before the count check and before MakeTransmission, which both read them
    // from the header.
    if (generated) {
        h.iTransmissionWaveforms = 1;
        h.fNegTorqueWeight = 0.0f;
        h.fOscillatorAmplitude = 1.0f;
        h.iEngineRPMDivisor = h.iEngineOscillatorPeriod;
    }
    // The tables hold 12 waveforms a set and 3 for the transmission: a script counting
    // more, or fewer than none, describes no engine this sound can hold.
    ok = ok && h.uiWaveForms >= 0 && h.uiWaveForms <= kMaxWaveForms && h.iTransmissionWaveforms >= 0 &&
         h.iTransmissionWaveforms <= DUX_TransmissionSound::kMaxWaveForms;
    // Nothing but the script name has been stored so far, so a header rejected here leaves the
    // engine's ranges, distances and counts as they were. The handle has to be closed on this path
    // too.
    if (!ok) {
        g_oRWStruct.Close(handle);
        return false;
    }
    CopyName(szFileName, h.szFileName);
    CopyName(szCarKitFileName, h.szCarKitFileName);
    uiMinRpm = h.uiMinRpm;
    uiMaxRpm = h.uiMaxRpm;
    uiWaveForms = h.uiWaveForms;
    fMinDist = h.fMinDist;
    fMaxDist = h.fMaxDist;
    fMinDistTV = h.fMinDistTV;
    fMaxDistTV = h.fMaxDistTV;
    fOverRevPercent = h.fOverRevPercent;
    iTransmissionWaveforms = h.iTransmissionWaveforms;
    m_bTransmissionGenerated = generated;
    // The engine speed starts at the bottom of the script's rpm range.
    m_iEngineSpeed = uiMinRpm;

    // All records are read into one buffer, so that a field a record leaves out keeps the
    // previous record's value.
    SQW_WaveFormRecord buffer;
    buffer.SetDefaults();
    // Records lie in the file set after set, with uiWaveForms records in each. With 3 waveforms a
    // set, records 0 to 2 belong to set 0 and record 3 opens set 1; the transmission's own records
    // follow the last set.
    for (int set = 0; ok && set < kNumSets; ++set) {
        for (int i = 0; ok && i < uiWaveForms; ++i) {
            CQW_WaveForm*& w = m_apWaveForms[set][i];
            // A waveform left from an earlier read is reused and overwritten, so reading a script
            // again does not leak the old ones.
            if (!w) w = NewWaveForm(set);
            ok = w && ReadWaveForm(handle, buffer);
            // Leaving before ApplyTo keeps a partly filled buffer out of the waveform.
            if (!ok) break;
            w->SetActive(true);
            buffer.ApplyTo(*w);
        }
    }
    if (ok && generated) {
        // This overwrites the shared buffer, so it has to wait until the records of all sets have
        // been read and applied.
        GenerateTransmission(h, uiMinRpm, uiMaxRpm, buffer);
        // The header values are finite, but their differences and products can still overflow, so
        // the computed points are checked again.
        ok = buffer.IsFinite();
    }
    if (ok && iTransmissionWaveforms > 0) {
        MakeTransmission(h);
        ok = m_poTransmission != nullptr;
    }
    // For a generated transmission the loop runs once and applies the buffer filled above without
    // touching the file. Otherwise each pass reads one more record.
    for (int k = 0; ok && k < iTransmissionWaveforms; ++k) {
        CQW_WaveForm* w = NewWaveForm(k);
        ok = w && (generated || ReadWaveForm(handle, buffer));
        if (!ok) {
            // The waveform has not been handed to the transmission yet, so nothing else would
            // delete it.
            NOX::NOX_SAFE_DELETE(w);
            break;
        }
        // Unlike the waveforms of the sets, which are always switched on, these follow the
        // script's transmission flag.
        w->SetActive(h.bTransmissionActive);
        buffer.ApplyTo(*w);
        m_poTransmission->AddWaveForm(w);
    }
    g_oRWStruct.Close(handle);
    if (!ok) return false;

    bool result = true;
    if (!m_bSoundsSetUp) {
        result = SetupSounds(szFileName, flag);
        if (result && szCarKitFileName[0] && !IsInvalidName(szCarKitFileName))
            result = SetupCarKitSounds(szCarKitFileName, flag);
    }
    // The points read above are factors of a base frequency. When the sound setup fails they are
    // left as factors.
    if (result) MakeFreqAbsolute();
    return result;
}

// Gives each waveform the sound its sample index names. SetupSounds calls it once the slots are
// filled, and the waveforms must exist by then. The generated transmission waveform carries no
// index from a script, so its index is found by template name before it is bound.
void DUX_CarEngineSound::BindWaveForms() {
    // A sample index outside the table, or naming an empty slot, binds nothing.
    auto bind = [this](CQW_WaveForm* w) {
        if (w) w->SetSound(Slot(w->m_iSampleIndex), true);
    };
    for (auto& set : m_apWaveForms) {
        for (CQW_WaveForm* w : set) bind(w);
    }
    if (!m_poTransmission) return;
    if (m_bTransmissionGenerated && m_poSoundLib) {
        const CQW_SoundTemplate* whine = m_poSoundLib->GetTemplateByName("TRANSMISSION");
        CQW_WaveForm* first = m_poTransmission->GetWaveForm(0);
        for (int i = 0; whine && first && i < m_poSoundLib->GetSoundsNumber(); ++i) {
            // Templates are compared by pointer to turn the named one into a library index. That
            // index also serves as the slot number, because SetupSounds puts library sound i into
            // slot i: a match at 5 binds slot 5.
            if (m_poSoundLib->GetSoundTemplate(static_cast<unsigned int>(i)) == whine) {
                first->m_iSampleIndex = i;
                break;
            }
        }
    }
    for (int k = 0; k < DUX_TransmissionSound::kMaxWaveForms; ++k) bind(m_poTransmission->GetWaveForm(k));
}

// Opens the library once and fills the slots once; a later call only stores the name and looks up
// the TurnOff slot again. The distance limits must be set beforehand, since they are passed to the
// sounds here.
bool DUX_CarEngineSound::SetupSounds(const char* libraryName, bool flag) {
    if (!CopyName(szFileName, libraryName)) return false;
    if (!m_poSoundLib) {
        if (IsInvalidName(szFileName)) return false;
        // Without audio (or without the pack) the engine runs its logic with no sounds.
        if (CQW_AudioManager* manager = CQW_AudioManager::GetManager())
            m_poSoundLib = manager->CreateSoundLib(szFileName, flag, false);
    }
    if (!m_bSoundsSetUp) {
        m_bSoundsSetUp = true;
        const int count = m_poSoundLib ? m_poSoundLib->GetSoundsNumber() : 0;
        // The flag decides what happens to a library larger than the table. With 25 sounds and 20
        // slots, a false flag fails the setup, while a true flag takes the first 20 and drops the
        // rest.
        if (!flag && count > kNumSlots) return false;
        for (int i = 0; i < count && i < kNumSlots; ++i) {
            CQW_SoundTemplate* owner = m_poSoundLib->GetSoundTemplate(static_cast<unsigned int>(i));
            CQW_Sound* sound = owner ? owner->GetSoundInstance() : nullptr;
            // A null instance is stored as well, so the later sounds keep the slot numbers that
            // the sample indices refer to.
            m_apSounds[i] = sound;
            if (!sound) continue;
            sound->SetLooping(true);
            if (CQW_Sound3D* placed = RaceSounds::Positional(sound)) {
                placed->SetMaxDist(fMaxDist);
                placed->SetMinDist(fMinDist);
            }
        }
        BindWaveForms();
    }
    m_iTurnOffSlot = FindSlot("TurnOff");
    return true;
}

// Returns the first slot whose sound has this name, ignoring case, or -1 if none has. Empty slots
// and sounds without a name are passed over.
int32_t DUX_CarEngineSound::FindSlot(const char* name) const {
    for (int32_t i = 0; i < kNumSlots; ++i) {
        const char* soundName = m_apSounds[i] ? m_apSounds[i]->GetName() : nullptr;
        if (soundName && strcasecmp(soundName, name) == 0) return i;
    }
    return -1;
}

// Must follow SetupSounds, because the kit's sounds start at the first empty slot: an engine
// library of 8 sounds fills slots 0 to 7 and the kit begins at 8. Without an audio manager the kit
// adds no sounds and the call still succeeds.
bool DUX_CarEngineSound::SetupCarKitSounds(const char* libraryName, bool) {
    if (!CopyName(szCarKitFileName, libraryName)) return false;
    if (!m_poCarKitLib) {
        if (IsInvalidName(szCarKitFileName)) return false;
        if (CQW_AudioManager* manager = CQW_AudioManager::GetManager())
            m_poCarKitLib = manager->CreateSoundLib(szCarKitFileName, true, false);
    }
    if (m_bCarKitSetUp) return true;
    // The kit's sounds follow the engine's in the table; those past its 20 slots are not
    // taken.
    int slot = 0;
    while (slot < kNumSlots && m_apSounds[slot]) ++slot;
    const int count = m_poCarKitLib ? m_poCarKitLib->GetSoundsNumber() : 0;
    for (int i = 0; i < count && slot < kNumSlots; ++i) {
        CQW_SoundTemplate* owner = m_poCarKitLib->GetSoundTemplate(static_cast<unsigned int>(i));
        CQW_Sound* sound = owner ? owner->GetSoundInstance() : nullptr;
        // A missing instance takes no slot here, unlike in SetupSounds, since the kit's sounds are
        // found by name and not by library index.
        if (!sound) continue;
        sound->SetLooping(true);
        if (CQW_Sound3D* placed = RaceSounds::Positional(sound)) {
            placed->SetMaxDist(fMaxDist);
            placed->SetMinDist(fMinDist);
        }
        m_apSounds[slot++] = sound;
    }
    m_iExhaustCount = 0;
    // The search covers the whole table, engine sounds included. Only the first seven letters
    // count, in either case, so Exhaust1 and EXHAUST_L both match, and matches beyond kMaxExhausts
    // are ignored.
    for (int32_t i = 0; i < kNumSlots && m_iExhaustCount < kMaxExhausts; ++i) {
        const char* name = m_apSounds[i] ? m_apSounds[i]->GetName() : nullptr;
        if (name && strncasecmp(name, "Exhaust", 7) == 0) m_aiExhaust[m_iExhaustCount++] = i;
    }
    m_iGearUpSlot = FindSlot("GearUp");
    m_iGearDownSlot = FindSlot("GearDown");
    m_bCarKitSetUp = true;
    return true;
}

// Multiplies each frequency factor by the base frequency, so 1.2 on a base of 10000 becomes 12000,
// then limits the result to kMaxFrequency in either direction. It overwrites the factors, so a
// second run over the same points would multiply them by the base again.
void DUX_CarEngineSound::MakeFreqAbsolute() {
    // A waveform keeps the base frequency of the sound bound to it, or its own without one.
    auto absolute = [](CQW_WaveForm* w) {
        const float base = static_cast<float>(w->GetBaseFrequency());
        // Counting from kPoints down to 1 and using n - 1 keeps the unsigned counter from wrapping
        // below zero.
        for (unsigned int n = CQW_WaveForm::kPoints; n >= 1; --n) {
            const CQW_WaveForm::SPoint p = w->GetFreqPoint(n - 1);
            float y = p.y * base;
            if (y > kMaxFrequency) y = kMaxFrequency;
            if (y < -kMaxFrequency) y = -kMaxFrequency;
            w->SetFreqPoint(n - 1, p.x, y, true, false);
        }
    };
    for (auto& set : m_apWaveForms) {
        for (CQW_WaveForm* w : set) {
            if (w) absolute(w);
        }
    }
    for (int k = 0; m_poTransmission && k < DUX_TransmissionSound::kMaxWaveForms; ++k) {
        CQW_WaveForm* w = m_poTransmission->GetWaveForm(k);
        // A transmission waveform with no sample has no sound to take a base from and keeps its
        // points as they are.
        if (w && w->m_iSampleIndex != -1) absolute(w);
    }
}

// Copies the settings and waveforms first, then sets up the sounds, because SetupSounds applies
// the distances and binds the waveforms. MakeFreqAbsolute is not called: the points of an engine
// that has been set up are already in hertz. Returns null only when the new engine cannot be
// allocated.
DUX_CarEngineSound* DUX_CarEngineSound::Clone() {
    DUX_CarEngineSound* copy = NOX_NEW DUX_CarEngineSound("Cloned Engine", m_bFlag);
    if (!copy) return nullptr;
    copy->uiMinRpm = uiMinRpm;
    copy->uiMaxRpm = uiMaxRpm;
    copy->m_iIdleRpm = m_iIdleRpm;
    copy->m_iLimiterRpm = m_iLimiterRpm;
    copy->uiWaveForms = uiWaveForms;
    copy->fMinDist = fMinDist;
    copy->fMaxDist = fMaxDist;
    copy->fMinDistTV = fMinDistTV;
    copy->fMaxDistTV = fMaxDistTV;
    copy->fOverRevPercent = fOverRevPercent;
    copy->iTransmissionWaveforms = iTransmissionWaveforms;
    copy->m_bActive = m_bActive;
    // Copies one waveform through a record, then adds the active state and the global gain weight
    // separately. It returns null if the allocation fails, and the binding code skips null
    // entries.
    auto same = [](const CQW_WaveForm* from, const char* name) {
        CQW_WaveForm* w = NOX_NEW CQW_WaveForm(name);
        if (!w) return w;
        SQW_WaveFormRecord::Of(*from).ApplyTo(*w);
        w->SetActive(from->IsActive());
        w->SetGainGlobalWeight(from->GetGainGlobalWeight());
        return w;
    };
    for (int set = 0; set < kNumSets; ++set) {
        for (int i = 0; i < kMaxWaveForms; ++i) {
            if (m_apWaveForms[set][i]) copy->m_apWaveForms[set][i] = same(m_apWaveForms[set][i], "Cloned WF");
        }
    }
    CopyName(copy->m_szName, m_szName);
    CopyName(copy->m_szScriptFile, m_szScriptFile);
    if (m_poTransmission) {
        DUX_TransmissionSound* t = NOX_NEW DUX_TransmissionSound(copy);
        copy->m_poTransmission = t;
        if (t) {
            t->bActive = m_poTransmission->bActive;
            t->bOscillatorActive = m_poTransmission->bOscillatorActive;
            t->iOscillatorPeriod = m_poTransmission->iOscillatorPeriod;
            t->fNegTorqueWeight = m_poTransmission->fNegTorqueWeight;
            t->fOscillatorAmplitude = m_poTransmission->fOscillatorAmplitude;
            t->iEngineRPMDivisor = m_poTransmission->iEngineRPMDivisor;
            for (int k = 0; k < DUX_TransmissionSound::kMaxWaveForms; ++k) {
                const CQW_WaveForm* from = m_poTransmission->GetWaveForm(k);
                char name[32];
                std::snprintf(name, sizeof name, "WaveForm%i", k);
                CQW_WaveForm* w = from ? same(from, name) : nullptr;
                // A waveform the new transmission refuses is still owned here and must be deleted.
                if (w && !t->AddWaveForm(w)) NOX::NOX_SAFE_DELETE(w);
            }
        }
    }
    // Libraries of its own (the same packs, one more reference each) and instances of its
    // own, the waveforms bound to them.
    copy->SetupSounds(szFileName, false);
    copy->SetupCarKitSounds(szCarKitFileName, false);
    // The running state is copied after the setup calls, so the slot numbers they looked up are
    // replaced by those of the source engine.
    copy->m_iEngineSpeed = m_iEngineSpeed;
    copy->m_iCurrentSet = m_iCurrentSet;
    copy->m_iGear = m_iGear;
    copy->m_iPreviousSet = m_iPreviousSet;
    copy->m_iViewKind = m_iViewKind;
    copy->m_fLoad = m_fLoad;
    copy->m_fMaxTorque = m_fMaxTorque;
    copy->m_fMinTorque = m_fMinTorque;
    copy->m_iGearUpSlot = m_iGearUpSlot;
    copy->m_iGearDownSlot = m_iGearDownSlot;
    copy->m_fViewGain = m_fViewGain;
    copy->m_fAudibleRadius = m_fAudibleRadius;
    copy->m_bAudible = m_bAudible;
    copy->m_bJustLeft = m_bJustLeft;
    copy->m_bCulled = m_bCulled;
    copy->m_fCarSpeed = m_fCarSpeed;
    copy->m_fTransmissionGainFactor = m_fTransmissionGainFactor;
    copy->m_bTurningOff = m_bTurningOff;
    copy->m_iTurnOffSlot = m_iTurnOffSlot;
    copy->m_iTurnOffElapsed = m_iTurnOffElapsed;
    copy->m_bPlayTurnOff = m_bPlayTurnOff;
    copy->m_bRunning = m_bRunning;
    // The owner is not shared; the copy starts without one.
    copy->m_poOwner = nullptr;
    return copy;
}

// The wheel sounds' script, library binding, distances and copies; the frame is in
// DUX_CarWheelsSoundManagerFrame.cpp.
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"

#include <strings.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GameLib/Sound/RaceSounds.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_WaveForm.h"

// Turns a wheel script into four matching grids of waveform controllers, one grid per wheel, and
// gives the controllers positional sounds from the script's library. ReadScript stores the header
// values and fills the grids, SetupSounds then loads the library and binds once, and
// MakeFreqAbsolute comes last because it needs the bound sounds' base frequencies. While binding,
// sample indices are noted by sound name, and the frame uses them to tell brakes, gravel and wet
// rolling apart. Clone copies curves that are already scaled and then binds them, so it leaves the
// scaling step out.
const char* const DUX_CarWheelsSoundManager::kInvalidName = "InvalidName!";

namespace {

typedef DUX_CarWheelsSoundManager::SScriptHeader Header;
typedef DUX_CarWheelsSoundManager::SScriptWaveForm Record;

// The reader stores each key straight at its byte offset, so an entry's kind has to match the
// member's type. The last value is the array length, which for the name is its buffer size of 128.
const CRWStruct::SField kHeaderFields[] = {
    {"szFileName", CRWStruct::eKind_String, offsetof(Header, szFileName), nullptr, DUX_CarWheelsSoundManager::kNameSize},
    {"iTerrains", CRWStruct::eKind_Int, offsetof(Header, iTerrains), nullptr, 1},
    {"iWaveforms", CRWStruct::eKind_Int, offsetof(Header, iWaveforms), nullptr, 1},
    {"fMinDist", CRWStruct::eKind_Float, offsetof(Header, fMinDist), nullptr, 1},
    {"fMaxDist", CRWStruct::eKind_Float, offsetof(Header, fMaxDist), nullptr, 1},
    {"fMinDistTV", CRWStruct::eKind_Float, offsetof(Header, fMinDistTV), nullptr, 1},
    {"fMaxDistTV", CRWStruct::eKind_Float, offsetof(Header, fMaxDistTV), nullptr, 1},
    {"iBumpIndex", CRWStruct::eKind_Int, offsetof(Header, iBumpIndex), nullptr, 1},
    {"fWetRollAttenuator", CRWStruct::eKind_Float, offsetof(Header, fWetRollAttenuator), nullptr, 1},
};

using RaceSounds::CopyName;

// Compares just the prefix's length and ignores case, so "WetTarmacRoll2" also starts with
// "WetTarmacRoll". A caller that tells such names apart must test the longer prefix first.
bool StartsWith(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

// The entry count is taken from the size of kHeaderFields, so a key added to that table is counted
// without a change here.
const CRWStruct::SStruct& DUX_CarWheelsSoundManager::HeaderDescriptor() {
    static const CRWStruct::SStruct descriptor = {
        static_cast<int>(sizeof(Header)), static_cast<int>(sizeof kHeaderFields / sizeof kHeaderFields[0]), kHeaderFields};
    return descriptor;
}

const CRWStruct::SStruct& DUX_CarWheelsSoundManager::WaveFormDescriptor() {
    // The priority, then the waveform record's fields moved to where it lies in the record.
    static CRWStruct::SField fields[1 + kWaveFormFields];
    // The lambda runs once, on the first call, because it initialises a static. The field array is
    // static as well, since the descriptor keeps a pointer to it after the function returns.
    static const CRWStruct::SStruct descriptor = [] {
        fields[0] = {"fPriority", CRWStruct::eKind_Float, offsetof(Record, fPriority), nullptr, 1};
        const CRWStruct::SStruct& wave = SQW_WaveFormRecord::s_oDescriptor;
        // The second bound protects the array: it has 38 places, one for the priority and 37 for
        // the waveform's fields.
        for (int i = 0; i < wave.count && i < kWaveFormFields; ++i) {
            fields[1 + i] = wave.fields[i];
            // Offsets in the shared descriptor count from the start of the waveform record. If
            // oWave lies 4 bytes into Record, a field at offset 8 there ends up at 12 here.
            fields[1 + i].offset += static_cast<int>(offsetof(Record, oWave));
        }
        return CRWStruct::SStruct{static_cast<int>(sizeof(Record)), 1 + wave.count, fields};
    }();
    return descriptor;
}

DUX_CarWheelsSoundManager::SScriptHeader DUX_CarWheelsSoundManager::DefaultHeader() {
    // The empty braces zero the whole record, so the name buffer holds zeros after the placeholder
    // text.
    Header header{};
    std::snprintf(header.szFileName, sizeof header.szFileName, "%s", kInvalidName);
    header.iTerrains = 0;
    header.iWaveforms = 0;
    header.fMinDist = 1.0f;
    header.fMaxDist = 100.0f;
    header.fMinDistTV = 0.1f;
    header.fMaxDistTV = 100.0f;
    header.iBumpIndex = -1;
    header.fWetRollAttenuator = 1.0f;
    return header;
}

// Zero blocks and waveforms make the loops over the script's rows do nothing until a script is
// read. The sample indices start at -1, which cannot equal a bound sample's index because Bind
// skips negative ones.
DUX_CarWheelsSoundManager::DUX_CarWheelsSoundManager(const char* name, bool flag)
    : m_bActive(true),
      m_apoWheels(),
      m_iTerrains(0),
      m_iWaveforms(0),
      m_fMinDist(1.0f),
      m_fMaxDist(100.0f),
      m_fMinDistTV(0.1f),
      m_fMaxDistTV(100.0f),
      m_afPriorities(),
      m_bSoundsSetUp(false),
      m_bFlag(flag),
      m_fCarSpeed(0.0f),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_szName(),
      m_szScriptFile(),
      m_poLibrary(nullptr),
      m_szFileName(),
      m_fViewGain(1.0f),
      m_poTailWaveForm(nullptr),
      m_iTailLength(kGravelTailStartMs),
      m_bTailGrown(false),
      m_iTailLeft(0),
      m_fTailInput(0.0f),
      m_fTailWeightInput(0.0f),
      m_poOwner(nullptr),
      m_fAudibleRadius(0.0f),
      m_bAudible(true),
      m_bJustLeft(false),
      m_bCulled(false),
      m_fBrakeReference(0.0f),
      m_iGravelIndex(-1),
      m_iBrakesIndex(-1),
      m_iWetRollIndex(-1),
      m_iWetRoll2Index(-1),
      m_fBrakeAttenuator(1.0f),
      m_fWetRollAttenuator(1.0f),
      m_iBumpIndex(-1),
      m_bAttached(false),
      m_iSetKind(0),
      m_iBumpTimer(0),
      m_fBalanceGain(1.0f) {
    // A null name becomes an empty one, and snprintf cuts a name longer than 127 characters so
    // that the terminator still fits.
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
    std::snprintf(m_szScriptFile, sizeof m_szScriptFile, "%s", kInvalidName);
    std::snprintf(m_szFileName, sizeof m_szFileName, "%s", kInvalidName);
    for (int w = 0; w < kWheels; ++w) {
        char wheelName[24];
        std::snprintf(wheelName, sizeof wheelName, "Wheel%i", w);
        m_apoWheels[w] = NOX_NEW DUX_CarSingleWheelSound(wheelName, this);
    }
}

// The tail pointer is cleared first because it points at a waveform inside one of the wheels'
// grids and owns nothing itself.
DUX_CarWheelsSoundManager::~DUX_CarWheelsSoundManager() {
    // The wheels hand their instances back before the library they come from goes.
    m_poTailWaveForm = nullptr;
    // A library the audio manager freed (closed) took its instances with it.
    const bool held = RaceSounds::IsHeld(m_poLibrary);
    for (DUX_CarSingleWheelSound*& wheel : m_apoWheels) {
        if (wheel && held) wheel->HandBackSounds();
        NOX::NOX_SAFE_DELETE(wheel);
    }
    RaceSounds::ReleaseLibrary(m_poLibrary);
    m_poOwner = nullptr;
}

// Works in stages: the header, then a terrain number and its records for each block, then binding
// and scaling. The header reaches the members once its counts are checked, so a failure in a later
// block returns false with the new header and the earlier blocks already in place.
bool DUX_CarWheelsSoundManager::ReadScript(const char* fileName, bool flag) {
    if (fileName && fileName[0] && !CopyName(m_szScriptFile, fileName)) return false;
    CRWStruct reader;
    const int handle = reader.OpenRead(m_szScriptFile, false);
    if (handle < 0) return false;

    Header header = DefaultHeader();
    // The record is seeded with the set's current values, so a key missing from the script keeps
    // what the set already had. Reading a second script without fMaxDist leaves the first script's
    // distance in force.
    std::snprintf(header.szFileName, sizeof header.szFileName, "%s", m_szFileName);
    header.iTerrains = m_iTerrains;
    header.iWaveforms = m_iWaveforms;
    header.fMinDist = m_fMinDist;
    header.fMaxDist = m_fMaxDist;
    header.fMinDistTV = m_fMinDistTV;
    header.fMaxDistTV = m_fMaxDistTV;
    header.iBumpIndex = m_iBumpIndex;
    header.fWetRollAttenuator = m_fWetRollAttenuator;
    bool ok = reader.Read(handle, &header, &HeaderDescriptor());
    // The grid has six rows of four: a larger script would reach past it.
    if (ok && (header.iTerrains < 0 || header.iTerrains > kMaxBlocks || header.iWaveforms < 0 ||
               header.iWaveforms > kMaxWaveForms)) {
        NOX::CLog::OnConsole("Wheel script %s: %d blocks of %d waveforms do not fit the grid\n", m_szScriptFile,
                             header.iTerrains, header.iWaveforms);
        ok = false;
    }
    if (!ok) {
        reader.Close(handle);
        return false;
    }
    std::memcpy(m_szFileName, header.szFileName, sizeof m_szFileName);
    // Whatever the reader stored, the last byte is made zero so that later string calls stop
    // inside the buffer.
    m_szFileName[kNameSize - 1] = '\0';
    m_iTerrains = header.iTerrains;
    m_iWaveforms = header.iWaveforms;
    m_fMinDist = header.fMinDist;
    m_fMaxDist = header.fMaxDist;
    m_fMinDistTV = header.fMinDistTV;
    m_fMaxDistTV = header.fMaxDistTV;
    m_iBumpIndex = header.iBumpIndex;
    m_fWetRollAttenuator = header.fWetRollAttenuator;

    // One record serves all reads, so a key missing from a record keeps the value of the record
    // before it, even across blocks. The defaults set here matter until a first value replaces
    // them.
    Record record{};
    record.oWave.SetDefaults();
    for (int block = 0; ok && block < m_iTerrains; ++block) {
        // A bare integer stands before each block's records. It is checked at once because it
        // becomes an index into m_afPriorities below.
        const int32_t terrain = reader.ReadInt(handle);
        if (terrain < 0 || terrain >= kTerrainKinds) {
            NOX::CLog::OnConsole("Wheel script %s: block %d names terrain %d\n", m_szScriptFile, block, terrain);
            ok = false;
            break;
        }
        for (int r = 0; r < m_iWaveforms; ++r) {
            // A record that is not made of numbers describes no curve.
            if (!reader.Read(handle, &record, &WaveFormDescriptor()) || !record.oWave.IsFinite() ||
                !std::isfinite(record.fPriority)) {
                ok = false;
                break;
            }
            // The same record goes to the same cell of all four wheels. The frame relies on this
            // when it reads wheel 0's row terrains on behalf of the other wheels.
            for (DUX_CarSingleWheelSound* wheel : m_apoWheels) {
                // An empty cell is first offered to AddWaveForm and, if still empty, gets a new
                // waveform directly. When a script is read again the cell is already filled, so
                // its waveform is reused and takes the new values.
                if (!wheel->GetWaveForm(block, r)) wheel->AddWaveForm();
                if (!wheel->GetWaveForm(block, r)) wheel->PutWaveForm(block, r, NOX_NEW CQW_WaveForm("WaveForm"));
                CQW_WaveForm* waveForm = wheel->GetWaveForm(block, r);
                if (!waveForm) {
                    ok = false;
                    break;
                }
                waveForm->SetActive(true);
                record.oWave.ApplyTo(*waveForm);
                wheel->SetRowTerrain(block, terrain);
            }
            // Kept by terrain number, where the frame looks it up.
            m_afPriorities[terrain] = record.fPriority;
            // The break inside the wheel loop leaves that loop alone. This one ends the records,
            // and the ok in the block loop's condition ends the blocks.
            if (!ok) break;
        }
    }
    reader.Close(handle);
    if (!ok) return false;
    // Sounds are bound on the first successful read. A later read changes the curves and keeps the
    // sounds already bound.
    if (!m_bSoundsSetUp) ok = SetupSounds(m_szFileName, flag);
    // Needed after each read, because the records just applied hold factors again, and placed
    // after binding because waveforms without a sound are skipped.
    if (ok) MakeFreqAbsolute();
    return ok;
}

// The ordinary instance is fetched first because its name leads to the alternate: for wheel 1,
// "Brakes" looks for "Brakes2". When the alternate is taken the first instance is handed back, so
// the caller receives one instance or none.
CQW_Sound3D* DUX_CarWheelsSoundManager::PositionalInstance(int32_t index, int wheel) const {
    CQW_Sound3D* sound = RaceSounds::PlacedInstance(m_poLibrary, index, m_fMaxDist, m_fMinDist);
    if (sound && (wheel == 1 || wheel == 2) && sound->GetName()) {
        char alternate[kNameSize + 2];
        std::snprintf(alternate, sizeof alternate, "%s2", sound->GetName());
        CQW_SoundTemplate* other = m_poLibrary->GetTemplateByName(alternate);
        CQW_Sound* second = other ? other->GetSoundInstance() : nullptr;
        // The kind has to be tested before the cast, since static_cast checks nothing at run time.
        // An alternate of another kind is handed back and the wheel keeps the ordinary sound.
        if (second && second->GetKind() == CQW_Sound::eKind_Sound3D) {
            RaceSounds::HandBack(sound);
            sound = static_cast<CQW_Sound3D*>(second);
            // The alternate did not come through PlacedInstance, so its priority and distances are
            // set here.
            sound->SetPriority(1.0f);
            sound->SetMaxDist(m_fMaxDist);
            sound->SetMinDist(m_fMinDist);
        } else {
            RaceSounds::HandBack(second);
        }
    }
    return sound;
}

bool DUX_CarWheelsSoundManager::SetupSounds(const char* libraryName, bool) {
    // Comparing the pointers lets ReadScript and Clone pass a set's own m_szFileName without the
    // buffer being copied onto itself.
    if (!libraryName || (libraryName != m_szFileName && !CopyName(m_szFileName, libraryName))) return false;
    if (!m_poLibrary) {
        // A script without a library name (or with the placeholder) cannot sound.
        if (m_szFileName[0] == '\0' || strcasecmp(m_szFileName, kInvalidName) == 0) return false;
        CQW_AudioManager* manager = CQW_AudioManager::GetManager();
        m_poLibrary = manager ? manager->CreateSoundLib(m_szFileName, true, false) : nullptr;
    }
    // Binding again would take a second set of instances for the same waveforms, so a set that is
    // already bound stops here.
    if (m_bSoundsSetUp) return true;
    m_bSoundsSetUp = true;
    for (int w = 0; w < kWheels; ++w) Bind(w);
    return true;
}

void DUX_CarWheelsSoundManager::Bind(int w) {
    DUX_CarSingleWheelSound* wheel = m_apoWheels[w];
    // The bump has fixed distances, 80 as the maximum and 10 as the minimum, in place of the
    // script's. It is a single knock, so looping is turned off, while the grid's sounds below
    // loop.
    if (CQW_Sound3D* bump = RaceSounds::PlacedInstance(m_poLibrary, m_iBumpIndex, 80.0f, 10.0f)) {
        bump->SetLooping(false);
        wheel->SetBumpSound(bump);
    }
    for (int row = 0; row < m_iTerrains; ++row) {
        for (int column = 0; column < kMaxWaveForms; ++column) {
            CQW_WaveForm* waveForm = wheel->GetWaveForm(row, column);
            if (!waveForm) continue;
            const int32_t index = waveForm->m_iSampleIndex;
            if (index < 0) {
                waveForm->SetSound(nullptr, true);
                continue;
            }
            // A sample without position stays unbound: the wheels sound where they are.
            CQW_Sound3D* sound = PositionalInstance(index, w);
            if (!sound) continue;
            const char* name = sound->GetName() ? sound->GetName() : "";
            // The name comes from the bound instance but the index from the waveform. If sample 5
            // is "WetTarmacRoll" and the library also has "WetTarmacRoll2", wheel 0 stores 5 as
            // the first role and wheel 1 stores 5 as the second. The frame treats both roles
            // alike.
            if (StartsWith(name, "WetTarmacRoll2"))
                m_iWetRoll2Index = index;
            else if (StartsWith(name, "WetTarmacRoll"))
                m_iWetRollIndex = index;
            if (strcasecmp(name, "Gravel") == 0) m_iGravelIndex = index;
            if (strcasecmp(name, "Brakes") == 0)
                m_iBrakesIndex = index;
            else
                waveForm->SetGainWeightAdjuster(kRollAdjuster);
            sound->SetLooping(true);
            // Registering the sound with the wheel is what lets ActivateTVDistances reach it. If
            // the wheel refuses it, the instance goes back here and the waveform stays unbound.
            if (!wheel->AddBoundSound(sound)) {
                RaceSounds::HandBack(sound);
                continue;
            }
            waveForm->SetSound(sound, true);
        }
    }
}

// Scales the curves in place, so a second run over the same values would multiply them twice; each
// call must follow freshly read factors. With a base frequency of 44100, a factor of 1.5 becomes
// 66150, and a factor of 3 would give 132300 and is held at 100000. The points' x values stay as
// they are.
void DUX_CarWheelsSoundManager::MakeFreqAbsolute() {
    for (DUX_CarSingleWheelSound* wheel : m_apoWheels) {
        for (int row = 0; row < m_iTerrains; ++row) {
            for (int column = 0; column < kMaxWaveForms; ++column) {
                CQW_WaveForm* waveForm = wheel->GetWaveForm(row, column);
                // An unbound waveform keeps its factors: it has no sound to sound anyway.
                if (!waveForm || waveForm->m_iSampleIndex < 0 || !waveForm->GetSound()) continue;
                const float base = static_cast<float>(waveForm->GetSound()->GetBaseFrequency());
                for (int n = CQW_WaveForm::kPoints - 1; n >= 0; --n) {
                    const CQW_WaveForm::SPoint p = waveForm->GetFreqPoint(static_cast<unsigned int>(n));
                    float y = p.y * base;
                    if (y > kMaxFrequency) y = kMaxFrequency;
                    waveForm->SetFreqPoint(static_cast<unsigned int>(n), p.x, y, true, false);
                }
            }
        }
    }
}

// Also sets the radius that Process compares with the listener's distance. The constructor leaves
// it at 0, so until this is called a car without high detail counts as out of range unless it is
// forced, has no listener or stands exactly at the listener.
void DUX_CarWheelsSoundManager::ActivateTVDistances(bool tv) {
    const float minDist = tv ? m_fMinDistTV : m_fMinDist;
    const float maxDist = tv ? m_fMaxDistTV : m_fMaxDist;
    // Every sound the grids bound, however many the library holds.
    for (DUX_CarSingleWheelSound* wheel : m_apoWheels) {
        for (int i = 0; i < wheel->GetBoundCount(); ++i) {
            CQW_Sound3D* sound = RaceSounds::Positional(wheel->GetBoundSound(i));
            if (!sound) continue;
            sound->SetMaxDist(maxDist);
            sound->SetMinDist(minDist);
        }
    }
    m_fAudibleRadius = maxDist;
}

// Walks all rows of the grids, not just the script's blocks. The stored flag also keeps Process
// from driving the wheels unless it is forced.
void DUX_CarWheelsSoundManager::SetActive(bool active) {
    m_bActive = active;
    for (DUX_CarSingleWheelSound* wheel : m_apoWheels) {
        for (int row = 0; row < DUX_CarSingleWheelSound::kRows; ++row) {
            for (int column = 0; column < kMaxWaveForms; ++column) {
                if (CQW_WaveForm* waveForm = wheel->GetWaveForm(row, column)) waveForm->SetActive(active);
            }
        }
    }
}

// Leaves m_bActive alone, so the next frame that is processed can activate the matching waveforms
// again.
void DUX_CarWheelsSoundManager::SilenceAll() {
    for (DUX_CarSingleWheelSound* wheel : m_apoWheels) {
        for (int row = 0; row < m_iTerrains; ++row) {
            for (int column = 0; column < m_iWaveforms; ++column) {
                if (CQW_WaveForm* waveForm = wheel->GetWaveForm(row, column)) waveForm->SetActive(false);
            }
        }
    }
}

// The grids are silenced on the change to culled, so repeated calls with true do not walk them
// again. Clearing m_bJustLeft spares Process a second silencing. A call with false just lowers the
// flag, and the next Process works out audibility anew.
void DUX_CarWheelsSoundManager::Cull(bool culled) {
    if (culled) {
        m_bAudible = false;
        m_bJustLeft = false;
        if (!m_bCulled) SilenceAll();
    }
    m_bCulled = culled;
}

void DUX_CarWheelsSoundManager::Reset() {
    SilenceAll();
    if (m_poTailWaveForm) m_poTailWaveForm->SetActive(false);
    // Without this, PlayGravelTail would activate the tail again on the next frame.
    m_iTailLeft = 0;
}

// Sets the priority of the voices, which is separate from m_afPriorities, the ranking that picks
// the dominant terrain. Bump sounds are not in the grid and are not touched.
void DUX_CarWheelsSoundManager::SetPrioritiesAndBias(float priority, float) {
    for (DUX_CarSingleWheelSound* wheel : m_apoWheels) {
        for (int row = 0; row < m_iTerrains; ++row) {
            for (int column = 0; column < kMaxWaveForms; ++column) {
                CQW_WaveForm* waveForm = wheel->GetWaveForm(row, column);
                if (waveForm && waveForm->GetSound()) waveForm->GetSound()->SetPriority(priority);
            }
        }
    }
}

// The range test comes after both mappings because it guards the array index. Terrain 10 reads
// entry 3, 16 reads entry 0, and -1 gives 0.0. Terrains no block has named still hold the
// constructor's zero.
float DUX_CarWheelsSoundManager::GetTerrainPriority(int32_t terrain) const {
    if (terrain == kTerrainWet) terrain = 0;
    terrain = SoundingTerrain(terrain);
    return terrain >= 0 && terrain < kTerrainKinds ? m_afPriorities[terrain] : 0.0f;
}

// Pointers to the library, the owner and the tail waveform are left out, since the tail belongs to
// this set's grids and the copy gets its own library reference. m_bSoundsSetUp is left out too; it
// must stay false in the copy for SetupSounds to bind.
void DUX_CarWheelsSoundManager::CopyScriptValuesTo(DUX_CarWheelsSoundManager& copy) const {
    std::memcpy(copy.m_szScriptFile, m_szScriptFile, sizeof copy.m_szScriptFile);
    std::memcpy(copy.m_szFileName, m_szFileName, sizeof copy.m_szFileName);
    copy.m_iBumpIndex = m_iBumpIndex;
    copy.m_bActive = m_bActive;
    copy.m_iTerrains = m_iTerrains;
    copy.m_iWaveforms = m_iWaveforms;
    copy.m_fMinDist = m_fMinDist;
    copy.m_fMaxDist = m_fMaxDist;
    copy.m_fMinDistTV = m_fMinDistTV;
    copy.m_fMaxDistTV = m_fMaxDistTV;
    std::memcpy(copy.m_afPriorities, m_afPriorities, sizeof copy.m_afPriorities);
    copy.m_bFlag = m_bFlag;
    copy.m_fCarSpeed = m_fCarSpeed;
    copy.m_vPosition = m_vPosition;
    copy.m_vVelocity = m_vVelocity;
    copy.m_fViewGain = m_fViewGain;
    copy.m_iTailLength = m_iTailLength;
    // The tail's remaining time travels without its waveform, so until the copy meets gravel
    // itself the frame merely counts this time down.
    copy.m_iTailLeft = m_iTailLeft;
    copy.m_fTailInput = m_fTailInput;
    copy.m_fTailWeightInput = m_fTailWeightInput;
    copy.m_fAudibleRadius = m_fAudibleRadius;
    copy.m_bAudible = m_bAudible;
    copy.m_bJustLeft = m_bJustLeft;
    copy.m_bCulled = m_bCulled;
    copy.m_fBrakeReference = m_fBrakeReference;
    copy.m_iGravelIndex = m_iGravelIndex;
    copy.m_iBrakesIndex = m_iBrakesIndex;
    copy.m_fBrakeAttenuator = m_fBrakeAttenuator;
    copy.m_fWetRollAttenuator = m_fWetRollAttenuator;
}

// The script values must be copied before SetupSounds runs, because binding reads the library
// name, the number of blocks, the distances and the bump index from the copy. The caller owns the
// result.
DUX_CarWheelsSoundManager* DUX_CarWheelsSoundManager::Clone() {
    DUX_CarWheelsSoundManager* copy = NOX_NEW DUX_CarWheelsSoundManager("Cloned Wheels", m_bFlag);
    if (!copy) return nullptr;
    for (int w = 0; w < kWheels; ++w) {
        const DUX_CarSingleWheelSound& from = *m_apoWheels[w];
        DUX_CarSingleWheelSound& to = *copy->m_apoWheels[w];
        to.SetTerrain(from.GetTerrain());
        to.SetSkid(from.GetSkid());
        to.SetPosition(from.GetPosition());
        to.SetBrake(from.GetBrake());
        to.SetBump(from.GetBump());
        for (int row = 0; row < DUX_CarSingleWheelSound::kRows; ++row) {
            to.SetRowTerrain(row, from.GetRowTerrain(row));
            for (int column = 0; column < kMaxWaveForms; ++column) {
                const CQW_WaveForm* source = from.GetWaveForm(row, column);
                // Waveforms without a sample are not copied, as they would have no sound to bind.
                if (!source || source->m_iSampleIndex < 0) continue;
                CQW_WaveForm* waveForm = NOX_NEW CQW_WaveForm("Cloned WF");
                if (!waveForm) continue;
                waveForm->SetActive(source->IsActive());
                // The curves pass through the record form with their frequencies already
                // multiplied by the base frequency, which is why no MakeFreqAbsolute follows.
                SQW_WaveFormRecord::Of(*source).ApplyTo(*waveForm);
                waveForm->SetGainGlobalWeight(source->GetGainGlobalWeight());
                to.PutWaveForm(row, column, waveForm);
            }
        }
    }
    CopyScriptValuesTo(*copy);
    // Its own library reference and instances; the wet rolling roles are found again.
    copy->SetupSounds(copy->m_szFileName, false);
    return copy;
}

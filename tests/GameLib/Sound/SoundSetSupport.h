// What the tests of the car and track sound sets share: record scripts written with the
// project's record writer, a library of tones (RaceSoundTest's packs) in the audio rig's
// memory files, and the set's owner (a car's sound component with its physics).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CRecordWriter.h"
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/TonalLib/TonalTestSupport.h"
#include "Engine/Sound/ISoundListener.h"

namespace SoundSets {

// A record script: the tag, then records and bare numbers in the order they are added.
class Script {
public:
    explicit Script(int format = 2) : m_oWriter(m_oSink, format) { m_oWriter.WriteTag(); }
    Script& Record(const void* record, const CRWStruct::SStruct& descriptor) {
        EXPECT_TRUE(m_oWriter.Write(record, &descriptor));
        return *this;
    }
    Script& Int(int value) {
        EXPECT_TRUE(m_oWriter.WriteInt(value));
        return *this;
    }
    // Raw text, for what the writer would not write (a record missing fields).
    Script& Text(const std::string& text) {
        m_oSink.Put(text.data(), static_cast<int>(text.size()));
        return *this;
    }
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(m_oSink.Data()), static_cast<size_t>(m_oSink.Size()));
    }

private:
    CRecordWriter::CMemorySink m_oSink;
    CRecordWriter m_oWriter;
};

// A tone of the tests' libraries: a looped (or one-shot) sine of seconds at hz, half scale.
inline RaceSoundTest::Wave Tone(const std::string& name, double hz, bool positional, bool loop = true,
                                double seconds = 0.2, int category = 1) {
    RaceSoundTest::Wave wave;
    wave.name = name;
    wave.hz = hz;
    wave.samples = static_cast<unsigned>(seconds * 32000.0 + 0.5);
    wave.loop = loop;
    wave.positional = positional;
    wave.category = category;
    return wave;
}

// The audio library started over the rig, with the library (base + ".xml", ".spt", ".spd")
// and a script in its files, and the listener at the origin. False when audio did not start.
inline bool Prepare(TonalTest::Rig& rig, const std::string& base, const std::vector<RaceSoundTest::Wave>& waves,
                    const char* script, const std::string& bytes) {
    if (!rig.Start()) return false;
    RaceSoundTest::PutPack(rig.Files(), base, waves);
    rig.Files().Put(script, bytes);
    CQW_AudioManager::GetManager()->GetListener()->SetPosition(NOX::GVector3(0.0f, 0.0f, 0.0f));
    return true;
}

// A car's sound component with a physics component of its own, as a set's owner.
struct Car {
    CQW_PhysicsComponent physics;
    CQW_SoundComponent sound;
    explicit Car(bool highDetail, bool human = false) {
        sound.SetComponents(&physics, nullptr, nullptr, nullptr, nullptr);
        sound.SetHighDetail(highDetail);
        sound.SetHuman(human);
    }
};

// The class-wide sound values a test changes, put back when it ends.
struct MasterScope {
    MasterScope() { CQW_SoundManager::GetManager(); }
    ~MasterScope() {
        CQW_SoundComponent::s_bIsSplit = false;
        CQW_SoundComponent::m_vPosMaster = NOX::GVector3(0.0f, 0.0f, 0.0f);
        CQW_SoundManager::ReleaseManager();
    }
};

// Decibels of a linear gain.
inline double Db(double gain) { return 20.0 * std::log10(gain); }

}  // namespace SoundSets

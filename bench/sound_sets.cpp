// One race frame of the cars' wheel and collision sounds: 8 wheel sets (the player's car
// wheel by wheel, seven opponents on one grid each) and 8 collision sets with one contact
// each, beside the same frame with all eight wheel sets processed wheel by wheel. BM_Ratio
// runs both in one process and prints how they compare and the race frame's share of a
// 16.7 ms game frame, in the main thread's processor time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CRecordWriter.h"
#include "Platform/SP/SPBankWriter.h"
#include "bench/BenchAudio.h"
#include "bench/BenchTiming.h"

namespace {

// Measures the processor cost of car sound managers fed from generated data. A Scene writes tones,
// a wave pack and two scripts into the in-memory files of its BenchAudio, then builds cars whose
// sound components own a wheel manager and a collision manager reading those scripts. Scene::Frame
// advances a frame counter from which the changing inputs are derived, so two scenes stepped
// equally often receive identical input. The allComplex flag alone separates the two variants,
// through SetHighDetail. The scripts, the tone order and Frame must agree on terrain numbers,
// surface kinds and sample indices.
constexpr double kGameFrameSeconds = 1.0 / 60.0;
constexpr int kCars = 8;

std::string Bytes(const CRecordWriter::CMemorySink& sink) {
    // The length is passed explicitly because the script is binary and may hold zero bytes. The
    // string is a copy, so it outlives the local sink of the caller.
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

// Two terrain blocks of three waveforms: rolling, brakes, wet rolling; gravel, rolling, brakes.
std::string WheelScript() {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, 2);
    writer.WriteTag();
    DUX_CarWheelsSoundManager::SScriptHeader header = DUX_CarWheelsSoundManager::DefaultHeader();
    std::snprintf(header.szFileName, sizeof header.szFileName, "%s", "Sfx\\Bench.spt");
    header.iTerrains = 2;
    header.iWaveforms = 3;
    header.iBumpIndex = 4;
    writer.Write(&header, &DUX_CarWheelsSoundManager::HeaderDescriptor());
    // These are indices into the tones the Scene constructor adds, in the order it adds them: 1 is
    // the wave named Brakes and 3 the one named Gravel.
    const int samples[2][3] = {{0, 1, 2}, {3, 0, 1}};
    for (int block = 0; block < 2; ++block) {
        // The terrain numbers 0 and 3 are the two that Frame passes to SetTerrain; change them
        // together.
        writer.WriteInt(block == 0 ? 0 : 3);
        for (int sample : samples[block]) {
            DUX_CarWheelsSoundManager::SScriptWaveForm r{};
            r.fPriority = 1.0f + block;
            r.oWave.SetDefaults();
            r.oWave.iWaveFormSampleIndex = sample;
            r.oWave.fGainWeight = 0.8f;
            r.oWave.iWaveFormHighGainHold = r.oWave.iWaveFormHighFreqHold = 1;
            for (int i = 0; i < 7; ++i) {
                // Seven points spread evenly over inputs 0 to 1. Frequency climbs from 0.8 to 1.4
                // and gain from 0 to 1; at i = 3 the input is 0.5, the frequency 1.1 and the gain
                // 0.5.
                const float x = static_cast<float>(i) / 6.0f;
                r.oWave.aFreq[i] = {x, 0.8f + 0.1f * static_cast<float>(i)};
                r.oWave.aGain[i] = {x, x};
            }
            writer.Write(&r, &DUX_CarWheelsSoundManager::WaveFormDescriptor());
        }
    }
    return Bytes(sink);
}

std::string CollisionScript() {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, 2);
    writer.WriteTag();
    DUX_CarCollisionSoundsManager::SScriptHeader header{};
    std::snprintf(header.m_szFilename, sizeof header.m_szFilename, "%s", "Sfx\\Bench.spt");
    header.m_iSurfaces = 3;
    header.m_fMaxDist = header.m_fMaxDistTV = 200.0f;
    writer.Write(&header, &DUX_CarCollisionSoundsManager::HeaderDescriptor());
    // Kinds 1 to 3 match the 1 + (frame + i) % 3 that Frame puts in its contacts, so each contact
    // finds a surface record.
    for (int kind = 1; kind <= 3; ++kind) {
        SQW_CollisionSurfaceRecord s = SQW_CollisionSurfaceRecord::Blank();
        s.m_iKind = kind;
        s.m_iSampleIndexImpact = 4;
        s.m_iSampleIndexImpactMed = 3;
        s.m_iSampleIndexImpactHard = 2;
        s.m_iSampleIndexScratch = 0;
        s.m_fMaxGainImpact = s.m_fMaxGainScratch = 1.0f;
        s.m_fMinFreqImpact = s.m_fMinFreqScratch = 0.8f;
        s.m_fMaxFreqImpact = s.m_fMaxFreqScratch = 1.2f;
        // Frame sends impacts from 10 to 49, which stay just under this upper input.
        s.m_fMaxGainImpactInput = s.m_fMaxFreqImpactInput = 50.0f;
        s.m_fMaxGainScratchInput = s.m_fMaxFreqScratchInput = 20.0f;
        writer.Write(&s, &DUX_CarCollisionSoundsManager::SurfaceDescriptor());
    }
    return Bytes(sink);
}

// The sound component is given a pointer to the physics component beside it. Members are destroyed
// in reverse order, so physics must stay declared first to outlive sound.
struct Car {
    CQW_PhysicsComponent physics;
    CQW_SoundComponent sound;
};

struct Scene {
    BenchAudio audio;
    // Cars are held by pointer so that their addresses stay fixed while the vector grows; the
    // managers are given the address of each car's sound component.
    std::vector<std::unique_ptr<Car>> cars;
    std::vector<DUX_CarWheelsSoundManager*> wheels;
    std::vector<DUX_CarCollisionSoundsManager*> collisions;
    int frame = 0;

    explicit Scene(bool allComplex) {
        SPBankWriter writer;
        std::string pack = "<WavePack>";
        for (int i = 0; i < 5; ++i) {
            SPBankSound tone;
            tone.pcm.resize(6400);
            // Each tone is a sine at i + 1 times the pitch of the first. The amplitude of 9000
            // fits a signed 16-bit sample.
            for (u32 s = 0; s < tone.pcm.size(); ++s) tone.pcm[s] = static_cast<s16>(9000 * std::sin(s * 0.05 * (i + 1)));
            // Sample 4, the light impact sound of the collision script, is the one that plays
            // once; the wheel and scratch samples loop.
            tone.loop = i != 4;
            writer.Add(tone);
            pack += "<Wave><szResourceName>" + std::string(i == 1 ? "Brakes" : i == 3 ? "Gravel" : "Tone") +
                    "</szResourceName><szFileName>t.wav</szFileName><fAttenuator>1</fAttenuator>"
                    "<iCategory>1</iCategory><bIs3D>true</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>";
        }
        std::vector<u8> t, d;
        writer.Write(t, d);
        audio.files.Put("Sfx\\Bench.spt", t.data(), t.size());
        audio.files.Put("Sfx\\Bench.spd", d.data(), d.size());
        audio.files.Put("Sfx\\Bench.xml", pack + "</WavePack>");
        audio.files.Put("Sfx\\Bench.whl", WheelScript());
        audio.files.Put("Sfx\\Bench.col", CollisionScript());
        audio.Start();
        CEnFile::AllocStaticResources();
        for (int i = 0; i < kCars; ++i) {
            cars.emplace_back(new Car);
            Car& car = *cars.back();
            car.sound.SetComponents(&car.physics, nullptr, nullptr, nullptr, nullptr);
            // With allComplex false, car 0 alone gets high detail. SetHuman does not depend on the
            // flag, so the variants differ in detail and nothing else.
            car.sound.SetHighDetail(i == 0 || allComplex);
            car.sound.SetHuman(i == 0);
            car.physics.m_vVelocity = NOX::GVector3(0.0f, 0.0f, 30.0f);
            DUX_CarWheelsSoundManager* w = NOX_NEW DUX_CarWheelsSoundManager("Wheels", true);
            w->ReadScript("Sfx\\Bench.whl", false);
            w->SetOwner(&car.sound);
            w->ActivateTVDistances(false);
            w->SetBrakeReference(300.0f);
            wheels.push_back(w);
            DUX_CarCollisionSoundsManager* c = NOX_NEW DUX_CarCollisionSoundsManager("Engine");
            c->ReadScript("Sfx\\Bench.col", false);
            c->SetOwner(&car.sound);
            c->ActivateTVDistances(false);
            collisions.push_back(c);
        }
    }
    // The managers go first, while the cars they have as owners still exist. The members are
    // destroyed after this body, with audio last because it is declared first.
    ~Scene() {
        for (DUX_CarWheelsSoundManager*& w : wheels) NOX::NOX_SAFE_DELETE(w);
        for (DUX_CarCollisionSoundsManager*& c : collisions) NOX::NOX_SAFE_DELETE(c);
    }
    // One race frame: every car's wheels on changing ground and one contact a car.
    void Frame() {
        ++frame;
        for (int i = 0; i < kCars; ++i) {
            const NOX::GVector3 position(10.0f * i, 0.0f, 0.0f);
            DUX_CarWheelsSoundManager& w = *wheels[i];
            for (int k = 0; k < DUX_CarWheelsSoundManager::kWheels; ++k) {
                DUX_CarSingleWheelSound& wheel = *w.GetWheel(k);
                // One wheel index in four is on terrain 3, and the choice moves every 30 frames.
                // For car 0, k = 0 has it at frame 1; from frame 30 the sum is 1 + k, so k = 3 has
                // it.
                wheel.SetTerrain(((frame / 30 + k + i) % 4) == 0 ? 3 : 0);
                wheel.SetSkid(0.5f + 0.4f * std::sin(0.05f * frame + k));
                // Brakes switch every 20 frames between none and 150, half the reference of 300
                // set in the constructor.
                wheel.SetBrake((frame / 20) % 2 ? 150.0f : 0.0f);
                wheel.SetPosition(position);
            }
            w.SetCarSpeed(100.0f + 50.0f * std::sin(0.01f * frame));
            w.Process(position, NOX::GVector3(0, 0, 30.0f), 16, false);

            SQW_QueuedCollision contact{};
            contact.iSurfaceKind = 1 + (frame + i) % 3;
            contact.fImpact = 10.0f + (frame % 40);
            // The velocity lies along x, so its dot product with the normal is 0 when frame + i is
            // odd and 8 when it is even. Neighbouring cars thus get a sliding and a head-on
            // contact in the same frame.
            contact.vNormal = (frame + i) % 2 ? NOX::GVector3(0, 0, -1) : NOX::GVector3(1, 0, 0);
            contact.vVelocity = NOX::GVector3(8.0f, 0, 0);
            contact.vPosition = position;
            // The contact has to be queued before Process runs for it to be handled in this frame.
            collisions[i]->GetQueue().Append(contact, CQW_CollisionQueue::kCapacity);
            collisions[i]->Process(position, 16);
        }
    }
};

void Run(benchmark::State& state, bool allComplex) {
    // The scene is built before the loop, so its set-up stays out of the measured time.
    Scene scene(allComplex);
    for (auto _ : state) scene.Frame();
}

void BM_RaceFrame(benchmark::State& state) { Run(state, false); }
void BM_AllWheelByWheel(benchmark::State& state) { Run(state, true); }

// Both in one run: the race's frame against all eight cars wheel by wheel, and the race's
// frame as a share of a game frame.
void BM_Ratio(benchmark::State& state) {
    auto perFrame = [](bool allComplex) {
        // A fresh scene for each measurement starts both variants at frame 0. The 3000 frames
        // cover 25 full rounds of the 120-frame terrain pattern.
        Scene scene(allComplex);
        return BenchTiming::ThreadSeconds([&] { scene.Frame(); }, 3000);
    };
    double race = 0, complex = 0;
    for (auto _ : state) {
        // Each iteration overwrites the previous result, so the counters show the last of the
        // three.
        race = perFrame(false);
        complex = perFrame(true);
    }
    state.counters["race_frame_us"] = race * 1e6;
    state.counters["all_wheel_by_wheel_us"] = complex * 1e6;
    state.counters["race_vs_all_wheel_by_wheel"] = race / complex;
    // A race frame of 0.5 ms, for example, gives 100 * 0.0005 * 60 = 3 percent.
    state.counters["race_frame_%"] = 100.0 * race / kGameFrameSeconds;
}

}  // namespace

BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllWheelByWheel)->Unit(benchmark::kMicrosecond);
// Each iteration builds two scenes and runs thousands of frames, so the count is fixed at 3. The
// time printed for it includes that set-up; the counters hold the per-frame figures.
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

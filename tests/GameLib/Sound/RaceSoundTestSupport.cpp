/*
 * Builds the input files that the race sound tests read, and puts them into the memory file system
 * under the names the engine code asks for. Wave packs are made from generated tones as a bank
 * plus an XML list, while engine scripts are written as text records by the record writer from a
 * header and a list of waveform records. A test fills or edits the script first, then has it
 * written and read back into an engine sound. Files of the sample disc are copied in byte for
 * byte.
 */
#include "tests/GameLib/Sound/RaceSoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "IOLib/CRecordWriter.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Engine/Sound/SoundTestSupport.h"

namespace RaceSoundTest {

// Each wave goes into the bank and into the XML in the same pass, so both list the sounds in the
// same order. Names are written into the XML unescaped and must not contain markup characters.
void PutPack(TestSupport::MemoryFileSystem& files, const std::string& base, const std::vector<Wave>& waves) {
    SPBankWriter bank;
    std::string pack = "<WavePack>\n";
    for (const Wave& w : waves) {
        SPBankSound sound;
        sound.pcm = SoundTest::Tone(w.hz, w.samples, 32000, 0.5);
        sound.format = SPBankSound::Format::Pcm16;
        sound.loop = w.loop;
        bank.Add(sound);
        pack += " <Wave><szResourceName>" + w.name + "</szResourceName><szFileName>" + w.name +
                ".wav</szFileName><fAttenuator>" + std::to_string(w.attenuator) + "</fAttenuator><iCategory>" +
                std::to_string(w.category) +
                "</iCategory><bIs3D>" + (w.positional ? "true" : "false") +
                "</bIs3D><uiChannelsCount>1</uiChannelsCount></Wave>\n";
    }
    SoundTest::PutBank(files, base, bank);
    files.Put(base + ".xml", pack + "</WavePack>\n");
}

// Makes n looping waves that differ only in name: the prefix "W" with n = 3 gives W0, W1 and W2.
std::vector<Wave> Waves(const std::string& prefix, int n, bool positional) {
    std::vector<Wave> waves;
    for (int i = 0; i < n; ++i) {
        Wave w;
        w.name = prefix + std::to_string(i);
        w.hz = 200.0;
        w.samples = 1600;
        w.loop = true;
        w.positional = positional;
        waves.push_back(w);
    }
    return waves;
}

// Starts from the defaults, so a test sets only the header fields it is about.
EngineScript::EngineScript() { header.SetDefaults(); }

namespace {

// The descriptor's fields named in names (all of them for none), in the descriptor's order.
std::vector<CRWStruct::SField> Subset(const CRWStruct::SStruct& all, const std::vector<std::string>& names) {
    std::vector<CRWStruct::SField> fields;
    for (int i = 0; i < all.count; ++i) {
        bool wanted = names.empty();
        // A name that matches no field is passed over silently, so a misspelt one simply leaves
        // its field out of the script.
        for (const std::string& n : names) wanted = wanted || n == all.fields[i].name;
        if (wanted) fields.push_back(all.fields[i]);
    }
    return fields;
}

void WriteRecord(CRecordWriter& writer, const void* record, const CRWStruct::SStruct& all,
                 const std::vector<std::string>& names) {
    const std::vector<CRWStruct::SField> fields = Subset(all, names);
    // The descriptor points into the local vector, which must live until the write is done. The
    // size stays that of the whole struct, because the record in memory is complete even when few
    // fields are written.
    const CRWStruct::SStruct descriptor = {all.size, static_cast<int>(fields.size()), fields.data()};
    EXPECT_TRUE(writer.WriteText(record, &descriptor));
}

}  // namespace

std::string EngineScript::Text() const {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, CRWStruct::eFormat_TXT1);
    EXPECT_TRUE(writer.WriteTag());
    WriteRecord(writer, &header, SQW_EngineScriptHeader::s_oDescriptor, headerFields);
    for (size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string> none;
        // Records beyond the end of recordFields are written with all their fields: two lists for
        // three records leave the third one whole.
        WriteRecord(writer, &records[i], SQW_WaveFormRecord::s_oDescriptor,
                    i < recordFields.size() ? recordFields[i] : none);
    }
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

const char* const kEngineScript = "Data\\Cars\\Test\\Engine.dat";

// Returns null when the script is refused, so callers have to check before use.
std::unique_ptr<DUX_CarEngineSound> ReadEngine(TestSupport::MemoryFileSystem& files, const EngineScript& script) {
    files.Put(kEngineScript, script.Text());
    std::unique_ptr<DUX_CarEngineSound> engine(new DUX_CarEngineSound("Engine", true));
    if (!engine->ReadScript(kEngineScript, false)) engine.reset();
    return engine;
}

// Swaps the value of the first line with this key; text without the key comes back unchanged. The
// newline and tab around the key keep longer names from matching. For uiMinRpm, 8 letters, the
// value starts 10 characters after the match. The value must be ended by a carriage return.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value) {
    const size_t at = text.find("\n" + key + "\t");
    if (at == std::string::npos) return text;
    const size_t from = at + key.size() + 2;
    return text.substr(0, from) + value + text.substr(text.find('\r', from));
}

SQW_WaveFormRecord Ramp(int sample, float x0, float x1, float f0, float f1, float g, float w) {
    SQW_WaveFormRecord r;
    // Must come before the assignments, which it would otherwise undo.
    r.SetDefaults();
    r.iWaveFormSampleIndex = sample;
    r.fGainWeight = w;
    r.iWaveFormLowFreqHold = r.iWaveFormHighFreqHold = 1;
    r.iWaveFormLowGainHold = r.iWaveFormHighGainHold = 1;
    for (int i = 0; i < SQW_WaveFormRecord::kPoints; ++i) {
        // t runs from 0 at the first point to 1 at i = 6. For x from 1000 to 7000 and frequency
        // from 1 to 3, point 3 has t = 0.5 and lies at 4000 with frequency 2.
        const float t = static_cast<float>(i) / 6.0f;
        r.aFreq[i] = {x0 + t * (x1 - x0), f0 + t * (f1 - f0)};
        r.aGain[i] = {x0 + t * (x1 - x0), g};
    }
    return r;
}

void PutDiscFile(TestSupport::MemoryFileSystem& files, const std::string& path, const std::string& name) {
    std::ifstream file(std::string(RR_SAMPLE_DISC) + "/" + path, std::ios::binary);
    // Leaves only this function: the test is marked as failed, but the caller goes on without the
    // file.
    ASSERT_TRUE(file) << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    files.Put(name, bytes.str());
}

}  // namespace RaceSoundTest

#include "Engine/Sound/CWavePack.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Core/NoxNew.h"
#include "Engine/Base/IXmlReader.h"
#include "Engine/Sound/CWIIWaveBank.h"

using NOX::GString;
using NOX::IXmlReader;

namespace {

// Texts of a wave's fields: at most 255 characters.
constexpr u32 kTextSize = 256;

// The children of a "Wave" element, by position.
enum EField { kResourceName, kFileName, kAttenuator, kCategory, kIs3D, kChannelsCount, kFieldCount };
const char* const kKeys[kFieldCount] = {"szResourceName", "szFileName", "fAttenuator",
                                        "iCategory",      "bIs3D",      "uiChannelsCount"};

// A field read from a "Wave" element: its children in turn, each consumed whether or not
// its tag is the key of its position (a misnamed one leaves its field as it was).
void ReadFields(IXmlReader& xml, IXmlReader::Element* element, const GString& directory, CWavePack::SWave& wave) {
    const int children = xml.GetChildCount(element);
    bool channelsRead = false;
    for (int position = 0; position < children && position < kFieldCount; ++position) {
        IXmlReader::Element* child = xml.GetChild(element, position);
        if (!child) continue;
        char tag[kTextSize];
        xml.GetTagName(child, tag, sizeof tag);
        if (strcasecmp(tag, kKeys[position]) != 0) continue;
        char text[kTextSize];
        xml.GetText(child, text, sizeof text);
        switch (position) {
            case kResourceName: wave.szResourceName = text; break;
            case kFileName: {
                GString name = directory + text;
                wave.szFileName = name.Left(static_cast<int>(kTextSize) - 1);
                break;
            }
            case kAttenuator:
                if (text[0]) wave.fAttenuator = static_cast<float>(std::strtod(text, nullptr));
                break;
            case kCategory:
                if (text[0]) wave.iCategory = static_cast<s32>(std::strtol(text, nullptr, 10));
                break;
            case kIs3D:
                if (strcasecmp(text, "true") == 0) wave.bIs3D = true;
                else if (strcasecmp(text, "false") == 0) wave.bIs3D = false;
                break;
            case kChannelsCount:
                channelsRead = true;
                wave.SetWavesCount(text[0] ? static_cast<u8>(std::strtol(text, nullptr, 10) & 0xFF) : 1);
                break;
            default: break;
        }
    }
    // No sixth child: one channel; a sixth child of another name: none.
    if (!channelsRead) wave.SetWavesCount(children < kFieldCount ? 1 : 0);
}

}  // namespace

CWavePack::CWavePack()
    : m_iWavesNumber(0), m_szName(), m_bLoaded(0), m_pFirst(nullptr), m_pLast(nullptr), m_pWaveBank(nullptr) {}

CWavePack::~CWavePack() { Unload(); }

void CWavePack::Unload() {
    // The records only point at the bank's waves: they may go in any order.
    while (m_pFirst) {
        SWave* next = m_pFirst->next;
        NOX::NOX_SAFE_DELETE(m_pFirst);
        m_pFirst = next;
    }
    m_pLast = nullptr;
    m_iWavesNumber = 0;
    NOX::Release(m_pWaveBank);
    m_bLoaded = 0;
}

CWavePack::SWave* CWavePack::GetWave(int index) const {
    if (index < 0 || index >= m_iWavesNumber) return nullptr;
    SWave* wave = m_pFirst;
    for (int i = 0; i < index && wave; ++i) wave = wave->next;
    return wave;
}

int CWavePack::Load(const char* fileName, bool flag) {
    Unload();
    IXmlReader* xml = NOX::GetXmlReader();
    if (!fileName || !xml) return 0;
    GString drive, directory, file;
    GString(fileName).FindDrivePathFilename(drive, directory, file);
    if (!ReadWaves(*xml, fileName, drive + directory)) {
        Unload();
        return 0;
    }
    std::snprintf(m_szName, sizeof m_szName, "%s", fileName);

    m_pWaveBank = NOX_NEW NOX::CWIIWaveBank;
    if (!m_pWaveBank || !m_pWaveBank->Open(fileName, flag) || !NameBankWaves()) {
        Unload();
        return 0;
    }
    for (SWave* wave = m_pFirst; wave; wave = wave->next) FillChannels(*wave);
    m_bLoaded = 1;
    return 1;
}

bool CWavePack::ReadWaves(IXmlReader& xml, const char* fileName, const GString& directory) {
    IXmlReader::Document* document = xml.Open(fileName);
    if (!document) return false;
    bool ok = true;
    IXmlReader::Element* root = xml.GetRootElement(document);
    const int children = root ? xml.GetChildCount(root) : 0;
    for (int i = 0; i < children && ok; ++i) {
        IXmlReader::Element* element = xml.GetChild(root, i);
        if (!element) continue;
        char tag[kTextSize];
        xml.GetTagName(element, tag, sizeof tag);
        if (strcasecmp(tag, "Wave") != 0) continue;
        SWave* wave = NOX_NEW SWave;
        if (!wave) {
            ok = false;
            break;
        }
        if (m_pLast) m_pLast->next = wave;
        else m_pFirst = wave;
        m_pLast = wave;
        ++m_iWavesNumber;
        ReadFields(xml, element, directory, *wave);
    }
    xml.Close(document);
    return ok;
}

bool CWavePack::NameBankWaves() {
    // Wave i of the pack names entry i of the bank, so the two lists must be in the same
    // order; a pack listing more waves than the bank holds would name waves that do not
    // exist.
    if (m_iWavesNumber > m_pWaveBank->GetNumWaves()) return false;
    int i = 0;
    for (SWave* wave = m_pFirst; wave; wave = wave->next, ++i) m_pWaveBank->GetWave(i)->SetName(wave->szResourceName);
    return true;
}

void CWavePack::FillChannels(SWave& wave) const {
    const u8 count = wave.GetWavesCount();
    for (u8 c = 0; c < count; ++c) {
        // One channel is the wave of the record's own name; a channel of a multi-channel
        // record is the wave named after the record with the channel's number ("Crowd0",
        // "Crowd1").
        GString name = wave.szResourceName;
        if (count != 1) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(c));
            name += GString(digits);
        }
        wave.waves[c] = static_cast<NOX::CWIIWave*>(m_pWaveBank->GetWave(name));
    }
}

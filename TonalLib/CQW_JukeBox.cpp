/*
 * Builds the music presets from an XML file and switches between them by stopping whatever plays
 * and then starting one preset's stream player. Load pairs a preset record with a player made by
 * the audio manager; the record's playerSlot links the two, and SetUsage and Preload reach the
 * player through it. The current usage and current preset change together, so both are set or both
 * are -1. For a preset with the preload flag, SetUsage starts a song only if the RAM drive already
 * holds it, so Preload has to come before SetUsage.
 */
#include "TonalLib/CQW_JukeBox.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "IOLib/CEnFile.h"
#include "IOLib/CQW_RamDrive.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_SoundStream.h"
#include "TonalLib/CQW_StreamPlayer.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"
#include "XMLLib/CQW_XmlMng.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

// Tags and texts (an element's first text) in the XML layer's character mode, as UTF-8.
std::string TagOf(CQW_AbsXmlElement* element) {
    return CQW_XmlTextConv::CallerToUtf8(element->GetTagName(nullptr, 0), CQW_AbsXmlMng::s_bUnicode);
}

// An element without text gives an empty string, which Load takes as no value, leaving the
// preset's default in place.
std::string TextOf(CQW_AbsXmlElement* element) {
    const QWchar* text = element->GetString(nullptr, nullptr, 0);
    return text ? CQW_XmlTextConv::CallerToUtf8(text, CQW_AbsXmlMng::s_bUnicode) : std::string();
}

bool Is(const std::string& text, const char* expected) { return strcasecmp(text.c_str(), expected) == 0; }

// The tag children of an element, by position.
CQW_AbsXmlElement* TagChild(CQW_AbsXmlElement* parent, int position) {
    // Counts tags alone, so text nodes between the elements do not shift the positions Load relies
    // on.
    int i = 0;
    for (CQW_AbsXmlElement* c = parent->GetFirstChild(); c; c = c->m_poNextSibling) {
        if (!c->IsTag()) continue;
        if (i++ == position) return c;
    }
    return nullptr;
}

// The song's file name as the RAM drive knows it (at most 127 characters).
void SongName(char (&out)[128], const char* file) {
    std::strncpy(out, file, sizeof out - 1);
    // strncpy writes no terminator when the source fills the buffer. Preload and SetUsage both cut
    // names here, so a long name is cut the same way for loading and for the later lookup.
    out[sizeof out - 1] = '\0';
}

const int kMaxStopPolls = CQW_AudioManager::kMaxStopPolls;

}  // namespace

// The players start as null because Load finds a free slot by looking for a null entry.
CQW_JukeBox::CQW_JukeBox() : m_apPlayers(), m_iPresetCount(0), m_iCurrentPreset(-1), m_iCurrentUsage(eUsage_None) {}

CQW_JukeBox::~CQW_JukeBox() {}

int32_t CQW_JukeBox::UsageByName(const char* name) {
    // The index found is returned as the usage, so this order must match EUsageMode: "Replay" is
    // at 1, the value of eUsage_Replay.
    static const char* const kNames[] = {"Menu", "Replay", "Game", "Special1", "Special2"};
    for (int32_t i = 0; i < 5; ++i) {
        if (strcasecmp(name, kNames[i]) == 0) return i;
    }
    return eUsage_None;
}

bool CQW_JukeBox::Load(const char* fileName, bool) {
    CQW_AbsXmlMng& xml = CQW_XmlMng::s_oMe;
    CQW_AbsXmlDoc* doc = xml.OpenRead(fileName);
    if (!doc) return false;
    if (!xml.DoSerialize(doc, false) || !doc->m_poRoot) {
        xml.Close(doc);
        return false;
    }
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    for (CQW_AbsXmlElement* node = doc->m_poRoot->GetFirstChild(); node; node = node->m_poNextSibling) {
        if (!node->IsTag() || !Is(TagOf(node), "Preset")) continue;
        // Children are found by position and then checked by tag, so their order in the file
        // matters. If fGain is left out, iPlayStyle sits at position 2 and bPreload at 3; neither
        // passes its check, and gain, style and preload keep their defaults.
        CQW_AbsXmlElement* album = TagChild(node, 0);
        if (!album || !Is(TagOf(album), "szAlbumName")) continue;
        // The player slot is searched for separately from the preset index, since ForgetPlayer can
        // empty a slot while the preset count stays as it is.
        int slot = 0;
        while (slot < kMaxPresets && m_apPlayers[slot]) ++slot;
        // A preset that makes no player makes no preset, and its values go nowhere.
        if (slot == kMaxPresets || m_iPresetCount >= kMaxPresets || !manager) continue;
        const std::string albumText = TextOf(album);
        char albumName[kAlbumNameSize];
        CQW_XmlTextConv::Utf8ToLatin1(albumName, sizeof albumName, albumText.c_str(), albumText.size());
        CQW_StreamPlayer* player = manager->CreateStreamPlayer("JukeBox", albumName);
        if (!player) continue;
        m_apPlayers[slot] = player;
        SPreset& preset = m_aPresets[m_iPresetCount++];
        preset.playerSlot = slot;

        if (CQW_AbsXmlElement* usage = TagChild(node, 1)) {
            const std::string text = TextOf(usage);
            // An unknown name stores -1, and SetUsage handles -1 before it searches, so it never
            // selects such a preset.
            if (Is(TagOf(usage), "Usage") && !text.empty()) preset.usage = UsageByName(text.c_str());
        }
        if (CQW_AbsXmlElement* gain = TagChild(node, 2)) {
            const std::string text = TextOf(gain);
            if (Is(TagOf(gain), "fGain") && !text.empty()) preset.gain = std::strtof(text.c_str(), nullptr);
        }
        if (CQW_AbsXmlElement* style = TagChild(node, 3)) {
            const std::string text = TextOf(style);
            if (Is(TagOf(style), "iPlayStyle") && !text.empty()) {
                // Text that does not start with a number gives 0 here, not the default of 6.
                preset.playStyle = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
            }
        }
        if (CQW_AbsXmlElement* preload = TagChild(node, 4)) {
            const std::string text = TextOf(preload);
            if (Is(TagOf(preload), "bPreload")) {
                if (Is(text, "true")) preset.preload = true;
                else if (Is(text, "false")) preset.preload = false;
            }
        }
    }
    xml.Close(doc);
    return true;
}

void CQW_JukeBox::StopAll() {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    for (CQW_StreamPlayer* player : m_apPlayers) {
        if (!player) continue;
        player->Stop();
        // Stop may leave the stream running for a while, so updates are pumped until its status is
        // 0. They pass 0 ms, so the wait adds no playing time, though the manager's Update runs
        // every player. The poll limit ends the wait if the stream never reports 0.
        for (int poll = 0; poll < kMaxStopPolls; ++poll) {
            if (manager) manager->Update(0);
            else player->Update(0);
            if (player->GetStream()->GetStatus() == 0) break;
        }
    }
}

bool CQW_JukeBox::SetUsage(int32_t usage) {
    if (usage == m_iCurrentUsage) return false;
    if (m_iCurrentUsage != eUsage_None) StopAll();
    if (usage == eUsage_None) {
        ClearUsage();
        return true;
    }
    int found = -1;
    // The first preset with the usage wins; later ones with the same usage are not reached from
    // here.
    for (int i = 0; i < m_iPresetCount && found < 0; ++i) {
        if (m_aPresets[i].usage == usage) found = i;
    }
    if (found < 0) {
        // The music has stopped: no usage is current, so the old one can be selected again.
        ClearUsage();
        return false;
    }
    SPreset& preset = m_aPresets[found];
    m_iCurrentPreset = found;
    // Recorded before the player is looked up, so a preset whose player was forgotten still
    // becomes current, and asking for the same usage again returns false.
    m_iCurrentUsage = usage;
    CQW_StreamPlayer* player = GetPlayer(preset.playerSlot);
    if (!player) return true;
    player->SetPlayStyle(preset.playStyle);
    player->SetBaseGain(preset.gain);
    player->SetFadeActive(false);
    if (preset.preload) {
        const int song = player->GetCurrentSong();
        // Also covers an empty album: with no songs, no index passes and GetSong is not called.
        if (song < player->GetSongCount()) {
            char name[128];
            SongName(name, player->GetSong(song).szFile);
            CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
            // If the song is not in the RAM drive, nothing is started, yet the usage stays current
            // and the result is true.
            if (drive && drive->IsLoaded(name)) player->Play(song, -1, -1);
        }
    } else {
        player->Play(0, -1, -1);
    }
    return true;
}

void CQW_JukeBox::Preload(int32_t usage) {
    CQW_RamDrive* drive = CQW_RamDrive::GetInstance();
    for (int i = 0; i < m_iPresetCount; ++i) {
        SPreset& preset = m_aPresets[i];
        if (preset.usage != usage || !preset.preload || preset.preloaded) continue;
        CQW_StreamPlayer* player = GetPlayer(preset.playerSlot);
        if (!player) continue;
        // The style goes into the preset as well as the player, because SetUsage later applies the
        // preset's value and would otherwise bring back the one from the file.
        preset.playStyle = 6;
        player->SetPlayStyle(6);
        player->SetRandomChosen(false);
        const int song = player->ChooseNextSong(false);
        if (song >= 0 && drive) {
            char name[128];
            SongName(name, player->GetSong(song).szFile);
            drive->Load(name, CQW_RamDrive::eQW_FC_Jukebox);
        }
        // Set even when no song was chosen or no RAM drive exists, so the preset is not tried
        // again. A preset without a player was skipped above and stays unmarked.
        preset.preloaded = true;
    }
}

// The handler of the sound tags. DefineSound makes a sound character named after a
// template of the movie's sound libraries and references it once, so that it takes its
// instances as the movie loads rather than when a button first asks for it. StartSound
// plays one (not while a jump replays the frames it passes over); SoundStreamHead2 sets
// the movie's stream format, which nothing plays.
#pragma once
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"

struct CQW_ZSoundInfo;

class CQW_ZBinSound : public CQW_ZBinBaseParserObj {
public:
    CQW_ZBinSound(CQW_ZBinParser* parser, CQW_ZFlashFile* movie) : CQW_ZBinBaseParserObj(parser, movie) {}
    // DefineSound (14), StartSound (15), SoundStreamHead2 (45).
    int Parse(const SQW_ZTagHeader* tag) override;

    // A sound info record (flags, then the in point, out point, loop count and envelope
    // they announce), made with the engine allocator; null when that fails. Envelope
    // points the body does not hold are not made.
    CQW_ZSoundInfo* ReadSoundInfo(const u8** cursor);

    // Cleared while a jump replays frames: their StartSound tags play nothing.
    void SetSoundsEnabled(bool enabled) { m_bSoundsEnabled = enabled ? 1 : 0; }
    bool AreSoundsEnabled() const { return m_bSoundsEnabled != 0; }

private:
    // Body: character id (16 bits), 16 bits not read, the template name ending with a
    // zero byte.
    void DefineSound(const SQW_ZTagHeader* tag);
    // Body: sound id (16 bits), a sound info record.
    void StartSound(const SQW_ZTagHeader* tag);
    // Body: byte 0 not read; playback rate, size, channels; compression; stream rate,
    // size, channels; sample count; latency seek (only with compression 2).
    void SoundStreamHead2(const SQW_ZTagHeader* tag);

    u8 m_bSoundsEnabled = 1;
};

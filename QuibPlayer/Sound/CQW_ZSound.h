// A movie's sound character: the name of a sound template of the standard or the movie's
// libraries, a few instances of it taken on first use, and Play, which starts the first
// instance not playing (none free: the request is dropped, as a button hammered faster
// than its sound ends should not cut it short).
#pragma once
#include "QuibPlayer/Display/CQW_ZCharacter.h"

class CQW_Sound;
class CQW_SoundTemplate;
class CQW_ZPlayerSndMng;
class CQW_ZSoundMng;
struct CQW_ZSoundInfo;

class CQW_ZSound : public CQW_ZCharacter {
public:
    struct SInstanceSlot {
        CQW_Sound* poSound = nullptr;
        CQW_ZSoundInfo* poInfo = nullptr;
        u8 bOwnsInfo = 0;
    };

    // Registered in the character table, appended to the owner's sound characters.
    CQW_ZSound(u16 id, CQW_ZCharacterMng* characters, CQW_ZSoundMng* owner);
    ~CQW_ZSound() override;

    // Takes an owned copy of the template name (null or empty: no name).
    void SetName(const char* name);
    const char* GetName() const { return m_szName; }

    void Uninit() override;
    // Finds the template (standard libraries first, then the movie's) and fills the empty
    // instance slots from it.
    void Init() override;
    bool IsFrameNeeded() override { return false; }
    bool IsDrawNeeded() override { return false; }
    void Frame(CQW_ZPlacedObj*, float) override {}
    void Draw(CQW_ZPlacedObj*) override {}
    bool Intersection(CQW_ZPlacedObj*, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool Intersection(const NOX::GMatrix2D&, const NOX::GVector2&, const NOX::GVector2&, NOX::GVector2*) override {
        return false;
    }
    bool IsPointInside(CQW_ZPlacedObj*, const NOX::GVector2&) override { return false; }
    bool IsPointInside(const NOX::GMatrix2D&, const NOX::GVector2&) override { return false; }
    void GetMiddlePoint(CQW_ZPlacedObj*, NOX::GVector2*) override {}
    void GetMiddlePoint(const NOX::GMatrix2D&, NOX::GVector2*) override {}

    // Starts a free instance with the information of the tag or button that asks; the
    // slot frees information it owned before. ownsInfo: the slot frees info later.
    // When nothing can play (no template, every instance busy) owned info is freed now.
    // A slot whose instance was handed to the player when the movie ended takes a new
    // one from the template.
    void Play(CQW_ZSoundInfo* info, bool ownsInfo);
    // The movie is over. keep clear: every instance stops. keep set: each instance of a
    // standard library that still plays goes to the player's keep-alive slots (the
    // character no longer holds it), the others are left as they are.
    void EndOfMovie(bool keep, CQW_ZPlayerSndMng* player);
    // Whether some instance plays a template of a standard library (which outlives the
    // movie); false when none does or none is held.
    bool HasStdInstance(const CQW_ZPlayerSndMng* player) const;

    // Pushes the instances' properties; whether any still plays.
    bool UpdateInstances(unsigned int elapsedMs);
    void StopInstances();
    bool IsAnyPlaying() const;

    CQW_SoundTemplate* GetTemplate() const { return m_poTemplate; }
    const SInstanceSlot* GetSlot(u8 i) const { return i < m_ucSlotCount ? &m_poSlots[i] : nullptr; }
    u8 GetSlotCount() const { return m_ucSlotCount; }
    u8 GetNextSlot() const { return m_ucNextSlot; }
    float GetPlayingTime() const { return m_fPlayingTime; }
    bool IsInPlayingList() const { return m_bPlayingListed != 0; }
    CQW_ZSound* GetNextSound() const { return m_poNextSound; }
    CQW_ZSound* GetNextPlaying() const { return m_poNextPlaying; }
    CQW_ZSoundMng* GetSoundOwner() const { return m_poOwner; }
    // The manager is going away first.
    void ForgetOwner() { m_poOwner = nullptr; }

private:
    friend class CQW_ZSoundMng;

    static void FreeInfo(CQW_ZSoundInfo* info);

    char* m_szName;
    CQW_ZSoundMng* m_poOwner;
    CQW_SoundTemplate* m_poTemplate;
    SInstanceSlot* m_poSlots;
    u8 m_ucSlotCount;
    u8 m_ucNextSlot;
    u8 m_bPlayingListed;
    CQW_ZSound* m_poNextSound;
    CQW_ZSound* m_poNextPlaying;
    float m_fPlayingTime;
};

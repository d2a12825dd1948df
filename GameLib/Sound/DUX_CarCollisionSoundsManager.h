// The noises of a car hitting or scraping something. The collision script
// (docs/formats/collision-scripts.md) describes up to 19 surface kinds, each with light,
// medium and hard impact sounds and a looping scratch; every kind gets four entries
// (DUX_CarCollisionSurface) so that four contacts of one kind can sound at once. The
// car's collisions of a frame are queued into the set's CQW_CollisionQueue (by the car's
// sound component, and by its play component for movable objects); Process classifies
// each as an impact or a scratch by the angle between the car's motion and the contact
// normal, gives it to an entry of its kind and empties the queue.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Sound/CQW_CollisionQueue.h"
#include "GameLib/Sound/DUX_CarCollisionSurface.h"
#include "IOLib/CRWStruct.h"

class CQW_Sound3D;
class CQW_SoundComponent;
class CQW_SoundLib;

class DUX_CarCollisionSoundsManager {
public:
    static constexpr int kMaxSurfaces = 19;
    static constexpr int kCopies = 4;
    static constexpr int kEntries = kMaxSurfaces * kCopies;
    static constexpr int kNameSize = 128;
    static constexpr float kMaxFrequency = 100000.0f;
    // |cos| of the angle between the car's motion and the contact normal below which a
    // contact scrapes.
    static constexpr float kScratchCosine = 0.2f;
    static const char* const kInvalidName;

    struct SScriptHeader {
        char m_szFilename[kNameSize];
        int32_t m_iSurfaces;
        float m_fMinDist;
        float m_fMaxDist;
        float m_fMinDistTV;
        float m_fMaxDistTV;
    };
    static const CRWStruct::SStruct& HeaderDescriptor();
    // The surface record: SQW_CollisionSurfaceRecord's 24 fields.
    static const CRWStruct::SStruct& SurfaceDescriptor();

    explicit DUX_CarCollisionSoundsManager(const char* name);
    // Deletes the entries (their sounds handed back) and gives the library back.
    ~DUX_CarCollisionSoundsManager();
    DUX_CarCollisionSoundsManager(const DUX_CarCollisionSoundsManager&) = delete;
    DUX_CarCollisionSoundsManager& operator=(const DUX_CarCollisionSoundsManager&) = delete;

    // Reads a collision script (an empty name reads the last one again); the first read
    // makes the entries and their sounds, later ones read the header only. flag is the
    // library's optional flag. False when it cannot be opened, ends early or holds more
    // than 19 surfaces.
    bool ReadScript(const char* fileName, bool flag);
    // The frame at the car's position.
    void Process(NOX::GVector3 position, int32_t elapsedMs);
    void ActivateTVDistances(bool tv);
    void Cull(bool culled);
    // Every entry's sounds stop (the race's reset).
    void StopAll();
    // Every entry's sounds get the voice priority; the scratches stop.
    void SetPriorities(float priority);
    // A copy with its own library reference and sounds; null without memory.
    DUX_CarCollisionSoundsManager* Clone();

    // The queue the car's collisions of the frame go into.
    CQW_CollisionQueue& GetQueue() { return m_oQueue; }
    DUX_CarCollisionSurface* GetEntry(int i) const { return i >= 0 && i < kEntries ? m_apoEntries[i] : nullptr; }
    CQW_SoundComponent* GetOwner() const { return m_poOwner; }
    void SetOwner(CQW_SoundComponent* owner) { m_poOwner = owner; }
    float GetViewGain() const { return m_fViewGain; }
    // The set's gain and every entry's, written when the camera view changes.
    void SetViewGain(float gain);
    bool IsAttached() const { return m_bAttached; }
    void SetAttached(bool attached) { m_bAttached = attached; }
    // The position before the last back to 0 (the race sound manager's rebinding).
    void ClearPreviousPosition() { m_vPreviousPosition = NOX::GVector3(0.0f, 0.0f, 0.0f); }
    const NOX::GVector3& GetPreviousPosition() const { return m_vPreviousPosition; }
    const NOX::GVector3& GetMovement() const { return m_vMovement; }
    const NOX::GVector3& GetLastPosition() const { return m_vLastPosition; }

    const char* GetName() const { return m_szName; }
    const char* GetScriptFileName() const { return m_szScriptFile; }
    const char* GetFileName() const { return m_szFilename; }
    CQW_SoundLib* GetSoundLib() const { return m_poLibrary; }
    bool IsSetUp() const { return m_bSetUp; }
    int32_t GetSurfaces() const { return m_iSurfaces; }
    float GetMinDist() const { return m_fMinDist; }
    float GetMaxDist() const { return m_fMaxDist; }
    float GetMinDistTV() const { return m_fMinDistTV; }
    float GetMaxDistTV() const { return m_fMaxDistTV; }
    float GetAudibleRadius() const { return m_fAudibleRadius; }
    bool IsAudible() const { return m_bAudible; }
    bool IsJustLeft() const { return m_bJustLeft; }
    bool IsCulled() const { return m_bCulled; }

private:
    // A fresh positional instance of the library's sound, or none (the other kind is
    // handed back).
    CQW_Sound3D* PositionalInstance(int32_t index) const;
    // The record's sounds into the entry; the frequency factors of converted made hertz
    // with the base frequency of the first copy's scratch (or light impact) sound.
    void BindEntry(DUX_CarCollisionSurface& entry, const SQW_CollisionSurfaceRecord& record, bool convert,
                   SQW_CollisionSurfaceRecord& converted);
    // The entry a queued collision takes, or null.
    DUX_CarCollisionSurface* EntryFor(int32_t kind, bool scratch) const;

    DUX_CarCollisionSurface* m_apoEntries[kEntries];  // owned
    int32_t m_iSurfaces;
    bool m_bSetUp;
    bool m_bFlag;
    char m_szName[kNameSize];
    char m_szScriptFile[kNameSize];
    CQW_SoundLib* m_poLibrary;  // one reference, given back on destruction
    char m_szFilename[kNameSize];
    float m_fViewGain;
    float m_fMinDist;
    float m_fMaxDist;
    float m_fMinDistTV;
    float m_fMaxDistTV;
    NOX::GVector3 m_vMovement;
    NOX::GVector3 m_vLastPosition;
    NOX::GVector3 m_vPreviousPosition;
    CQW_SoundComponent* m_poOwner;
    CQW_CollisionQueue m_oQueue;
    float m_fAudibleRadius;
    bool m_bAudible;
    bool m_bJustLeft;
    bool m_bCulled;
    bool m_bAttached;
};

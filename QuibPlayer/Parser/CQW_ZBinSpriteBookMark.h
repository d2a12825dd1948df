// The play position of one placed sprite: the sprite's own timeline, played through the
// movie's parser with this bookmark in place of the main timeline's position.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Display/SQW_ZSpriteDef.h"

class CQW_ZPlacedObj;

class CQW_ZBinSpriteBookMark {
public:
    // Seconds until the next frame of a new or rewound position: below zero, so that the
    // first frame shows at once.
    static constexpr float kRewoundTime = -0.01f;

    CQW_ZBinSpriteBookMark()
        : m_usFrame(0), m_fTime(kRewoundTime), m_bStopped(0), m_poDefinition(nullptr), m_szName(nullptr),
          m_poPlacedObj(nullptr), m_pCursor(nullptr) {}

    // Frame 0, rewound time, playing, the cursor on the definition's first tag.
    void Set(const SQW_ZSpriteDef* definition, CQW_ZPlacedObj* placedObj, const char* name);

    void SetStop(bool stop) { m_bStopped = stop ? 1 : 0; }
    bool IsStopped() const { return m_bStopped != 0; }
    CQW_ZPlacedObj* GetPlacedObj() const { return m_poPlacedObj; }
    const SQW_ZSpriteDef* GetDefinition() const { return m_poDefinition; }
    const char* GetName() const { return m_szName; }
    u16 GetFrame() const { return m_usFrame; }
    float GetTime() const { return m_fTime; }
    void SetTime(float time) { m_fTime = time; }

private:
    friend class CQW_ZBinParser;

    u16 m_usFrame;  // the last shown frame, 0 before the first
    float m_fTime;
    u8 m_bStopped;
    const SQW_ZSpriteDef* m_poDefinition;
    const char* m_szName;
    CQW_ZPlacedObj* m_poPlacedObj;
    const u8* m_pCursor;  // the timeline's next tag
};

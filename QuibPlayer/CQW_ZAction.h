// One action of a movie: it stops or plays a timeline, jumps, or opens another movie.
// Actions wait in their movie's queue and run after the frame that queued them; each
// acts on one timeline, the movie's main timeline or a sprite's (its bookmark).
#pragma once

class CQW_ZBinSpriteBookMark;
class CQW_ZFlashFile;

class CQW_ZAction {
public:
    explicit CQW_ZAction(CQW_ZBinSpriteBookMark* timeline = nullptr)
        : m_poNext(nullptr), m_poTimeline(timeline), m_bFollow(0) {}
    virtual ~CQW_ZAction() {}

    // Runs the action on the movie; 1 when done.
    virtual int DoAction(CQW_ZFlashFile* movie) = 0;

    // Destroys the action and gives its memory back; answers the action that followed
    // it, so that a queue is released front to back.
    CQW_ZAction* Release(const CQW_ZFlashFile* movie);

    CQW_ZAction* GetNext() const { return m_poNext; }
    void SetNext(CQW_ZAction* next) { m_poNext = next; }
    CQW_ZBinSpriteBookMark* GetTimeline() const { return m_poTimeline; }
    // The timeline-moving flag: a Play followed by an action with it, on the same
    // timeline, leaves the timeline to that action.
    bool IsFollow() const { return m_bFollow != 0; }
    void SetFollow(bool follow) { m_bFollow = follow ? 1 : 0; }

    CQW_ZAction(const CQW_ZAction&) = delete;
    CQW_ZAction& operator=(const CQW_ZAction&) = delete;

protected:
    CQW_ZAction* m_poNext;
    CQW_ZBinSpriteBookMark* m_poTimeline;  // null: the main timeline
    unsigned char m_bFollow;
};

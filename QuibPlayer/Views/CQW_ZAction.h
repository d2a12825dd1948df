// One action of a movie: it stops or plays a timeline, jumps, or opens another movie.
// Actions wait in their movie's queue and run after the frame that queued them; each
// acts on one timeline, the movie's main timeline or a sprite's (its bookmark).
//
// Actions live in the player's action pool (CQW_ZAllocator::NewAction), except the
// stop-sounds action, which is made with the engine allocator; Release gives each back
// where it came from.
#pragma once

class CQW_ZBinSpriteBookMark;
class CQW_ZFlashFile;

class CQW_ZAction {
public:
    explicit CQW_ZAction(CQW_ZBinSpriteBookMark* timeline = nullptr)
        : m_poNext(nullptr), m_poTimeline(timeline), m_bFollow(0) {}
    virtual ~CQW_ZAction() {}

    // Runs the action on the movie; 1 when done (an opening of another movie that fails
    // answers 0).
    virtual int DoAction(CQW_ZFlashFile* movie) = 0;

    // Destroys the action and gives its memory back; answers the action that followed
    // it, so that a queue is released front to back.
    CQW_ZAction* Release(const CQW_ZFlashFile* movie);

    CQW_ZAction* GetNext() const { return m_poNext; }
    void SetNext(CQW_ZAction* next) { m_poNext = next; }
    CQW_ZBinSpriteBookMark* GetTimeline() const { return m_poTimeline; }
    // A button's action runs on the timeline its reference gives it.
    void SetTimeline(CQW_ZBinSpriteBookMark* timeline) { m_poTimeline = timeline; }
    // A Play followed by an action with this flag, on the same timeline, leaves the
    // timeline to that action. The player builds every action with it clear.
    bool IsFollow() const { return m_bFollow != 0; }
    void SetFollow(bool follow) { m_bFollow = follow ? 1 : 0; }

    CQW_ZAction(const CQW_ZAction&) = delete;
    CQW_ZAction& operator=(const CQW_ZAction&) = delete;

protected:
    // The frame of the action's timeline and its number of frames.
    int TimelineFrame(const CQW_ZFlashFile* movie) const;
    int TimelineFrameCount(const CQW_ZFlashFile* movie) const;
    // Moves the timeline so that its next frame is that one (CQW_ZBinParser::GoToFrame)
    // and shows it at once, even on a stopped timeline, which stays stopped or playing
    // as it was before the jump: a sprite's with spriteTime seconds to its following
    // frame, the main timeline with the movie's end handled. False when that end closed
    // the movie (it may be gone: nothing of it may be touched).
    bool JumpAndShow(CQW_ZFlashFile* movie, unsigned int frame, float spriteTime) const;
    // One frame of the movie's rate, in seconds.
    static float FrameStep(const CQW_ZFlashFile* movie);

    CQW_ZAction* m_poNext;
    CQW_ZBinSpriteBookMark* m_poTimeline;  // null: the main timeline
    unsigned char m_bFollow;
};

// The reader of one movie's ".vxf" file. The file is read whole into one block and stays
// there while the movie is open; strings and sprite tag streams are used where they lie.
// A timeline (the main one, or a placed sprite's through its bookmark) is played by a
// cursor that walks the tag stream one frame at a time: each Parse hands the tags up to
// and including the next ShowFrame to the handlers. Jumps replay the stream (GoToFrame).
//
// The file is little-endian (docs/formats/vxf.md): a 41-byte header, then tags of a
// 6-byte header (code, body length) and a body. A tag whose header or body would pass
// the end of its stream stands for the End tag, so no timeline walks out of the image.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Parser/SQW_ZTagHeader.h"

class CQW_ZBinBaseParserObj;
class CQW_ZBinSpriteBookMark;
class CQW_ZFlashFile;

class CQW_ZBinParser {
public:
    static constexpr u32 kHeaderSize = 41;
    static constexpr u32 kTagHeaderSize = 6;
    static constexpr u16 kVersion = 2;

    enum ETagCode : u16 {
        eTAG_END = 0,
        eTAG_SHOW_FRAME = 1,
        eTAG_DEFINE_SHAPE = 2,
        eTAG_PLACE_OBJECT = 4,
        eTAG_REMOVE_OBJECT = 5,
        eTAG_DEFINE_BITS = 6,
        eTAG_DEFINE_BUTTON = 7,
        eTAG_SET_BACKGROUND_COLOR = 9,
        eTAG_DEFINE_FONT = 10,
        eTAG_DEFINE_TEXT = 11,
        eTAG_DO_ACTION = 12,
        eTAG_DEFINE_FONT_INFO = 13,
        eTAG_DEFINE_SOUND = 14,
        eTAG_START_SOUND = 15,
        eTAG_DEFINE_BUTTON_SOUND = 17,
        eTAG_DEFINE_SHAPE2 = 22,
        eTAG_PLACE_OBJECT2 = 26,
        eTAG_REMOVE_OBJECT2 = 28,
        eTAG_DEFINE_SHAPE3 = 32,
        eTAG_DEFINE_TEXT2 = 33,
        eTAG_DEFINE_BUTTON2 = 34,
        eTAG_DEFINE_EDIT_TEXT = 37,
        eTAG_DEFINE_SPRITE = 39,
        eTAG_FRAME_LABEL = 43,
        eTAG_SOUND_STREAM_HEAD2 = 45,
        eTAG_DEFINE_FONT2 = 48,
        eTAG_EXPORT_ASSETS = 56,
    };

    // The handlers, in the order a tag is offered to them. A slot whose handler is not
    // part of the player leaves its tags to be skipped by their length.
    enum EHandler {
        eHANDLER_DISPLAY_LIST,
        eHANDLER_ACTION,
        eHANDLER_BITMAP,
        eHANDLER_BUTTON,
        eHANDLER_CONTROL,
        eHANDLER_FONT,
        eHANDLER_GRADIENT,
        eHANDLER_MOVIE,
        eHANDLER_SHAPE_MORPH,
        eHANDLER_SHAPE,
        eHANDLER_SOUND,
        eHANDLER_SPRITE,
        eHANDLER_TEXT,
        eHANDLER_COUNT
    };

    // Nothing read yet.
    explicit CQW_ZBinParser(CQW_ZFlashFile* movie);
    ~CQW_ZBinParser();

    // Reads the whole file and accepts its header: 1, or 0 when the file cannot be read,
    // is shorter than the header, or has a wrong magic or version, or a frame rate that
    // is not a positive number (the movie would never advance, or never stop catching
    // up). What was made stays until Close.
    int Open(const char* fileName);
    // Releases the handlers and the file image.
    void Close();
    bool IsOpen() const { return m_pImage != nullptr; }

    // Plays one frame of the main timeline (null) or of a sprite's; answers the
    // timeline's frame afterwards, or -1 when its cursor stands on the End tag. A stopped
    // timeline moves nothing and answers its frame.
    int Parse(CQW_ZBinSpriteBookMark* bookmark);
    // Moves the timeline so that its next Parse shows that frame (0 as 1). A backward
    // jump removes the timeline's objects, rewinds and replays the frames before the
    // target with their definitions and placements only: no actions, labels, exports or
    // sounds. The objects placed meanwhile are initialised afterwards.
    void GoToFrame(unsigned int frame, CQW_ZBinSpriteBookMark* bookmark);
    // The number of the frame that carries the label (compared without regard to case),
    // or -1. Nested sprite streams are not entered.
    int GetLabelFrame(const char* label, const CQW_ZBinSpriteBookMark* bookmark) const;
    // The reaction to a frame label of any timeline: "FRM_NAV_DIS" locks the movie's
    // navigation, "FRM_NAV_EN" unlocks it, "FRM_NAV_EN" and a number unlocks it and stops
    // the main timeline when the number is the view's index; then the view hears it.
    void FrameLabel(const char* label);

    // The main timeline back to its first tag: frame 0, playing, no current sprite.
    void Rewind();

    CQW_ZBinSpriteBookMark* GetCurrentSprite() const { return m_poCurrentSprite; }
    // Set while GoToFrame replays: objects placed then are initialised after the jump.
    bool DoNotInitPlacedObj() const { return m_bSeeking != 0; }

    u16 GetMainFrame() const { return m_usMainFrame; }
    bool IsMainStopped() const { return m_bMainStopped != 0; }
    void SetMainStopped(bool stopped) { m_bMainStopped = stopped ? 1 : 0; }
    // The frame of the timeline being parsed (the current sprite's, or the main one).
    u16 GetTimelineFrame() const;
    void SetTimelineFrame(u16 frame);

    // The header's values.
    float GetFrameRate() const { return m_fFrameRate; }
    u16 GetFrameCount() const { return m_usFrameCount; }
    u16 GetCharacterCount() const { return m_usCharacterCount; }
    s32 GetStageWidth() const { return m_iStageRight; }
    s32 GetStageHeight() const { return m_iStageBottom; }

    const u8* GetImage() const { return m_pImage; }
    u32 GetImageSize() const { return m_uiImageSize; }
    const u8* GetFirstTag() const { return m_pFirstTag; }
    CQW_ZBinBaseParserObj* GetHandler(EHandler which) const { return m_apHandlers[which]; }

    // The body bounds the readers keep to: the end of the tag being handled, and whether
    // a read ran into it.
    const u8* GetBodyEnd() const { return m_pBodyEnd; }
    void SetBodyEnd(const u8* end) {
        m_pBodyEnd = end;
        m_bBodyOverrun = 0;
    }
    void MarkBodyOverrun() { m_bBodyOverrun = 1; }
    bool HasBodyOverrun() const { return m_bBodyOverrun != 0; }

    // The tag at cursor inside [cursor, end): false when its header or body passes end
    // (the stream is taken to end there).
    static bool ReadTagHeader(const u8* cursor, const u8* end, SQW_ZTagHeader* out);

    CQW_ZBinParser(const CQW_ZBinParser&) = delete;
    CQW_ZBinParser& operator=(const CQW_ZBinParser&) = delete;

private:
    // One timeline's state: the main timeline's fields or a bookmark's.
    struct STimeline {
        const u8** cursor;
        u16* frame;
        u8* stopped;
        const u8* first;
        const u8* end;
    };
    STimeline Timeline(CQW_ZBinSpriteBookMark* bookmark);
    // Initialises every placed object of the movie that is not: those placed by a replay.
    void InitPlacedObjects();
    // Offers the tag to the handlers of the list, in its order, until one takes it.
    void Offer(const SQW_ZTagHeader& tag, const EHandler* handlers, int count);

    CQW_ZFlashFile* m_poMovie;
    u16 m_usMainFrame;
    u8 m_bMainStopped;
    u8 m_bSeeking;
    CQW_ZBinSpriteBookMark* m_poCurrentSprite;
    u8* m_pImage;
    u32 m_uiImageSize;
    CQW_ZBinBaseParserObj* m_apHandlers[eHANDLER_COUNT];
    const u8* m_pCursor;
    const u8* m_pFirstTag;
    const u8* m_pBodyEnd;
    u8 m_bBodyOverrun;
    float m_fFrameRate;
    u16 m_usFrameCount;
    u16 m_usCharacterCount;
    s32 m_iStageLeft, m_iStageTop, m_iStageRight, m_iStageBottom;
};

// What every frame of the menus shows, checked from what the player lays out and draws
// (never from pixels): the drawing world opens a frame, every edit text drawn and every
// button drawn are noted as the display lists are walked, and the frame's end looks at
// them together. A finding is one of
//   - a text that reads the dictionaries' undefined text "#UNDEF#";
//   - a text holding characters its font has no glyph for (the layout counts them);
//   - a text cut by its box, or laid out beyond it;
//   - a text partly off the logical screen (wholly off is not seen, as a sliding menu);
//   - two texts over one another on one screen (unless an opaque panel drawn between
//     them hides the first there: a dialog over a menu);
//   - a button the focus can reach (focusable, its movie's navigation active), or a
//     command button the pad presses directly (a name beginning "PCBTN_", any case) whose
//     face shows on the screen, drawn with neither a text nor a picture (a bitmap, or a
//     shape filled with one) on its face.
// Each finding names the frame (the retrace count), the movie and the object, and is
// written once to the log as "ScreenCheck: frame F movie "M" object "O": kind: detail";
// later frames showing the same kind of fault on the same object only count it. The check runs while the stand-in's
// setting RR_SCREEN_CHECK is on (tests switch it with the settings).
#pragma once
#include <string>
#include <vector>

#include "Core/GMatrix2D.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/TQW_Rect.h"

class CQW_ZEditText;
class CQW_ZGfxText;
class CQW_ZPlacedObj;

class CQW_ZScreenCheck {
public:
    enum EKind {
        eUNDEFINED_TEXT,
        eMISSING_GLYPH,
        eOUTSIDE_BOX,
        eOFF_SCREEN,
        eOVERLAP,
        eUNLABELLED_BUTTON,
    };

    struct SFinding {
        EKind eKind;
        u32 uiFrame;         // the first frame it was seen in
        std::string movie;   // the movie's file name
        std::string object;  // the object's path of names from the movie's top ("@depth" for unnamed)
        std::string detail;  // the text, the characters or the other object
        std::string with;    // an overlap's other object (movie/path), else empty
        u32 uiFrames;        // frames it was seen in
    };

    // The check while the settings switch it on, else null.
    static CQW_ZScreenCheck* Active();
    // The one check of the process (on or off).
    static CQW_ZScreenCheck& Instance();

    // A frame of the drawing world begins: what the last one noted is dropped.
    void BeginFrame(u32 frame);
    // The frame has been drawn: overlaps and unlabelled buttons are found.
    void EndFrame();

    // An edit text's block drawn for the object under that matrix.
    void NoteText(CQW_ZPlacedObj* obj, const CQW_ZEditText* field, const CQW_ZGfxText* block,
                  const NOX::GMatrix2D& matrix, bool visible);
    // The drawing of an object begins and ends (its children in between).
    void EnterObject(CQW_ZPlacedObj* obj);
    void LeaveObject(CQW_ZPlacedObj* obj);

    const std::vector<SFinding>& GetFindings() const { return m_oFindings; }
    // Every finding so far as the log's lines, one a line.
    std::string Report() const;
    // Forgets the findings (a test's end).
    void Clear();

    static const char* KindName(EKind kind);
    // The object's path: the names from the movie's top down, "@depth" for an unnamed one.
    static std::string ObjectPath(const CQW_ZPlacedObj* obj);
    static std::string MovieName(const CQW_ZPlacedObj* obj);

private:
    struct SText {
        const CQW_ZPlacedObj* poObj;
        std::string text;
        TQW_Rect<float> oScreen;  // the ink on the screen
        u32 uiOrder;              // its place in the frame's drawing
    };
    // An opaque panel: what is drawn before it under its box is hidden.
    struct SCover {
        TQW_Rect<float> oScreen;
        u32 uiOrder;
    };
    struct SButton {
        CQW_ZPlacedObj* poObj;
        bool bLabelled;
        bool bSeen;  // something of its face shows (a reachable button counts as seen)
    };

    void Report(EKind kind, const CQW_ZPlacedObj* obj, const std::string& detail,
                const CQW_ZPlacedObj* other = nullptr);
    void MarkLabelled();

    u32 m_uiFrame = 0;
    bool m_bOpen = false;
    u32 m_uiOrder = 0;
    std::vector<SText> m_oTexts;
    std::vector<SCover> m_oCovers;
    std::vector<SButton> m_oButtons;  // the buttons being drawn, innermost last
    std::vector<SFinding> m_oFindings;
};

// One placed instance of a character in a movie: a node of the tree that a movie shows,
// at a depth among its siblings (ascending; equal depths in placing order), with a name,
// a transform and a colour transform, each combined with its ancestors' and cached until
// something above changes. The movie's display list holds the top-level objects; a
// placed sprite holds the objects of its own timeline as children.
//
// Placed objects live in the player's pools (CQW_ZAllocator): made there by
// NewPlacedObj or NewNavigationObj, ended by Uninit and CQW_ZAllocator::Delete, never
// any other way. Names point into the movie's file image.
#pragma once
#include "Core/GMatrix2D.h"
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"

class CQW_ZBinSpriteBookMark;
class CQW_ZCallbackInterface;
class CQW_ZCharacter;
class CQW_ZDisplayList;
class CQW_ZGfxText;
class CQW_ZTextDictionary;
class CQW_ZTextEntry;

// How an object's text is rendered: a semistatic or dynamic block of its own, or a
// static block of its edit text.
enum EQW_ZTextMode {
    eTEXTMODE_SEMISTATIC = 0,
    eTEXTMODE_DYNAMIC = 1,
    eTEXTMODE_STATIC = 2,
    eTEXTMODE_STATIC_SHARED = 3,
};

class CQW_ZPlacedObj {
public:
    // Vertical alignment of the object's text (none centres it).
    enum EVAlign { eVALIGN_NONE = 0, eVALIGN_TOP = 1, eVALIGN_BOTTOM = 2 };
    enum EHAlign { eHALIGN_NONE = 0, eHALIGN_LEFT = 1, eHALIGN_RIGHT = 2 };
    // The platform masks of the name prefixes.
    static constexpr u32 kPlatformPC = 1, kPlatformPS2 = 2, kPlatformXbox = 4, kPlatformGC = 8, kPlatformWii = 0x80;

    // Every field at its default (text mode 2 when the display list places static texts,
    // else 0), then inserted among the parent's children (the top-level objects for null).
    CQW_ZPlacedObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList);

    // Forgets the own transform, colour transform, ratio and mask (their values stay).
    virtual void ResetPosition();
    // The object's name; null is the empty name.
    virtual void SetLabel(const char* name);
    // Gives the text, the interface and the character back, removes the children, leaves
    // the tree and the bookmark's queued actions; ready for reuse.
    virtual void Uninit();
    // The character's frame, the frame hook, then every enabled child.
    virtual void Frame(float dt);
    // Removes every child; a sprite's timeline goes back to its start.
    virtual void UninitAllChildren();
    // An object of another platform stays disabled; otherwise the object and its subtree.
    virtual void SetEnabled(bool enabled);

    // Inserts the object among the parent's children (null: the top-level objects): after
    // every object whose depth is not above its own.
    void AddNode(CQW_ZPlacedObj* parent);
    // The character of that id in the movie's table, and whether it needs frames and
    // drawing; an id without character leaves the object inert.
    void SetCharacterID(u16 id);
    u16 GetCharacterID() const { return m_usCharacterId; }
    CQW_ZCharacter* GetCharacter() const { return m_poCharacter; }

    // The name's option prefixes, stripped repeatedly in any order: an alignment ("TL_",
    // "B_"), a platform ("PC_", "XBOX_", "GC_", "PS2_", "WII_"), "O_" (drop shadow) and
    // "HIDE_" (hidden with the subtree). The rest of the name, or null when nothing is left.
    const char* SetOptions(const char* name);
    // Letters B or T (bottom, top) and L or R (left, right), at most one per axis, then
    // '_': the rest of the name (null when empty), or the name itself when it has no
    // such prefix.
    const char* SetAlignment(const char* name);
    // A platform prefix sets the platform mask and enables the object only on its own
    // platform: the rest of the name (null when empty), or the name itself.
    const char* SetPlatform(const char* name);

    // Called when the object is placed, and after a jump replayed its timeline: offers a
    // named, enabled object to its ancestors' interfaces and else to the view, initialises
    // the bound interface, takes a reference on the character (of this platform) and
    // gives it its first frame.
    void Init();
    // The object's drawing: the draw hook around the character and the children.
    void Draw(float dt);

    // The object and its subtree.
    void SetVisible(bool visible);
    bool IsVisible() const { return m_bVisible != 0; }
    bool IsEnabled() const { return m_bEnabled != 0; }
    bool IsInitialized() const { return m_bInitialized != 0; }

    // An unchanged matrix changes nothing; another marks the subtree's transforms dirty.
    void SetTransform(const NOX::GMatrix2D& matrix);
    // Only the translation (an object without own transform starts from the identity).
    void SetPosition(float x, float y);
    // The game's matrix, applied before the own transform; borrowed (null removes it).
    void SetUserTransform(const NOX::GMatrix2D* matrix);
    // The combined transform: user, own, each ancestor's, then the movie's draw matrix.
    const NOX::GMatrix2D& GetTransformRec();
    bool HasTransform() const { return m_bHasTransform != 0; }
    const NOX::GMatrix2D& GetTransform() const { return m_oTransform; }
    bool IsTransformDirty() const { return m_bTransformDirty != 0; }

    void SetCXForm(const CQW_ZCXForm& cxform);
    void SetUserCXForm(const CQW_ZCXForm* cxform);
    // The combined colour transform (user, own, then the ancestors'), and in *notIdentity
    // (may be null) whether it differs from the identity.
    const CQW_ZCXForm& GetCXFormRec(bool* notIdentity);
    bool HasCXForm() const { return m_bHasCXForm != 0; }
    const CQW_ZCXForm& GetCXForm() const { return m_oCXForm; }
    bool IsCXFormDirty() const { return m_bCXFormDirty != 0; }

    // The object and all its descendants.
    void SetRecMatrixDirty();
    void SetRecCXFormDirty();

    void SetRatio(u16 ratio);
    u16 GetRatio() const { return m_usRatio; }
    // Makes the object a mask over its following siblings up to that depth.
    void SetClipDepth(u16 depth);
    bool IsMask() const { return m_bIsMask != 0; }
    u16 GetClipDepth() const { return m_usClipDepth; }

    // Stores the text mode; the dynamic mode also prepares the characters' glyphs in the
    // font of the object's edit text.
    void SetTextMode(EQW_ZTextMode mode, const QWchar* characters);
    // Makes sure the edit text has a static block laid out for the entry's string (one
    // found by the string's address is used as it is, unless the entry rewrote its own
    // buffer); nothing when the static pools are exhausted.
    void CreateText(const CQW_ZTextEntry& entry);
    EQW_ZTextMode GetTextMode() const { return m_eTextMode; }
    // After a change of language, for the object and its subtree: the text entry is
    // marked changed and the rendered text given back, rebuilt when next drawn.
    void ReloadedDictionary(CQW_ZTextDictionary* dictionary);
    CQW_ZTextEntry* GetTextEntry() const { return m_poTextEntry; }
    void SetTextEntry(CQW_ZTextEntry* entry) { m_poTextEntry = entry; }
    CQW_ZGfxText* GetGfxText() const { return m_poGfxText; }
    void SetGfxText(CQW_ZGfxText* text) { m_poGfxText = text; }

    // Writes depth over the whole screen at z 0.99 without touching colours, so that the
    // mask's shapes, drawn next, cut out where its scope shows.
    void MaskPreDraw();

    const char* GetName() const { return m_szName; }
    u16 GetDepth() const { return m_usDepth; }
    u32 GetPlatformMask() const { return m_uiPlatform; }
    bool HasDropShadow() const { return m_bDropShadow != 0; }
    s32 GetVAlign() const { return m_eVAlign; }
    s32 GetHAlign() const { return m_eHAlign; }
    CQW_ZDisplayList* GetDisplayList() const { return m_poDisplayList; }
    CQW_ZPlacedObj* GetParent() const { return m_poParent; }
    CQW_ZPlacedObj* GetFirstChild() const { return m_poFirstChild; }
    CQW_ZPlacedObj* GetNext() const { return m_poNext; }
    CQW_ZPlacedObj* GetPrev() const { return m_poPrev; }
    CQW_ZBinSpriteBookMark* GetBookMark() const { return m_poBookMark; }
    void SetBookMark(CQW_ZBinSpriteBookMark* bookmark) { m_poBookMark = bookmark; }

    // The bound interface and the hooks (a binding interface sets them).
    CQW_ZCallbackInterface* GetCallbackInterface() const { return m_poInterface; }
    CQW_ZCallbackInterface* GetFrameHook() const { return m_poFrameHook; }
    CQW_ZCallbackInterface* GetDrawHook() const { return m_poDrawHook; }
    void SetHooks(CQW_ZCallbackInterface* bound, CQW_ZCallbackInterface* frame, CQW_ZCallbackInterface* draw) {
        m_poInterface = bound;
        m_poFrameHook = frame;
        m_poDrawHook = draw;
    }

    // Draws a list of siblings from first on, with the display list's one open mask:
    // a mask is drawn only while none is open, its scope ends after the last of its
    // siblings below its clip depth.
    static void DrawSiblings(CQW_ZPlacedObj* first, float dt);

private:
    // Gives the rendered text back: blocks of its own (modes 0 and 1) go back to their
    // pool, a static one is only forgotten.
    void ReleaseGfxText();
    // Uninitialises and returns every child.
    void RemoveChildren();
    // Whether the player's platform is in the object's mask.
    bool OnThisPlatform() const;

    u16 m_usCharacterId;
    CQW_ZCharacter* m_poCharacter;
    u8 m_bCharacterNeedsFrames;
    u8 m_bCharacterNeedsDrawing;
    CQW_ZDisplayList* m_poDisplayList;
    u8 m_bHasTransform;
    u8 m_bTransformDirty;
    NOX::GMatrix2D m_oTransform;
    const NOX::GMatrix2D* m_poUserTransform;
    NOX::GMatrix2D m_oTransformRec;
    u8 m_bHasCXForm;
    u8 m_bCXFormDirty;
    u8 m_bCXFormNotIdentity;
    CQW_ZCXForm m_oCXForm;
    const CQW_ZCXForm* m_poUserCXForm;
    CQW_ZCXForm m_oCXFormRec;
    u8 m_bHasRatio;
    u8 m_bIsMask;
    u16 m_usRatio;
    u16 m_usClipDepth;
    s32 m_eVAlign;
    s32 m_eHAlign;
    u32 m_uiPlatform;
    u8 m_bDropShadow;
    const char* m_szName;
    CQW_ZCallbackInterface* m_poInterface;
    CQW_ZCallbackInterface* m_poFrameHook;
    CQW_ZCallbackInterface* m_poDrawHook;
    u8 m_bInitialized;
    u8 m_bEnabled;
    u8 m_bVisible;
    CQW_ZPlacedObj* m_poParent;
    CQW_ZPlacedObj* m_poFirstChild;
    CQW_ZPlacedObj* m_poNext;
    CQW_ZPlacedObj* m_poPrev;
    u16 m_usDepth;
    CQW_ZTextEntry* m_poTextEntry;
    CQW_ZGfxText* m_poGfxText;
    EQW_ZTextMode m_eTextMode;
    CQW_ZBinSpriteBookMark* m_poBookMark;
};

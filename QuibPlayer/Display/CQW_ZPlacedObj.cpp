/*
 * Keeps the tree of placed objects and runs its life cycle, per-frame update, drawing with masks,
 * and inherited transforms and colours. Siblings form a doubly linked list in ascending depth,
 * headed by the parent or, at the top level, by the display list. Init takes a reference on the
 * character and Uninit gives it back, so the two must stay paired. Combined transforms and colours
 * are cached per object: a change marks the whole subtree dirty, and the getters recompute lazily
 * up through the parents. Masks share one open-mask pointer in the display list, so one scope is
 * active at a time.
 */
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

#include <cstring>
#include <strings.h>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/DrawTypes.h"
#include "Engine/Render/RenderStates.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "QuibPlayer/Views/CQW_ZView.h"

namespace {

// Stands in for a null name, so that the name's first character can be read without a null test.
const char kEmptyName[] = "";

CQW_ZAllocator* PoolsOf(const CQW_ZDisplayList* list) {
    CQW_ZFlashFile* movie = list ? list->GetMovie() : nullptr;
    CQW_ZAllocator* pools = movie ? movie->GetAllocator() : nullptr;
    // Falls back to the global pools when the list, its movie or the movie's own allocator is
    // missing.
    return pools ? pools : CQW_ZAllocator::s_poAllocator;
}

NOX::CRenderDevice* DeviceOf(const CQW_ZDisplayList* list) {
    NOX::CRenderDevice* device = list ? list->GetRenderDevice() : nullptr;
    return device ? device : NOX::g_pFirstHardwareRenderDevice;
}

// The 4x4 draw matrix as a 2D one (the same sixteen floats).
NOX::GMatrix2D ToMatrix2D(const NOX::GMatrix& m) {
    NOX::GMatrix2D out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

}  // namespace

// Both combined caches start dirty, so the first getter call computes them. The text mode is taken
// from the display list at this moment; switching static texts later does not affect existing
// objects.
CQW_ZPlacedObj::CQW_ZPlacedObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList)
    : m_usCharacterId(0), m_poCharacter(nullptr), m_bCharacterNeedsFrames(0), m_bCharacterNeedsDrawing(0),
      m_poDisplayList(displayList), m_bHasTransform(0), m_bTransformDirty(1), m_poUserTransform(nullptr),
      m_bHasCXForm(0), m_bCXFormDirty(1), m_bCXFormNotIdentity(0), m_poUserCXForm(nullptr), m_bHasRatio(0),
      m_bIsMask(0), m_usRatio(0), m_usClipDepth(0), m_eVAlign(eVALIGN_NONE), m_eHAlign(eHALIGN_NONE),
      m_uiPlatform(0xFF), m_bDropShadow(0), m_szName(kEmptyName), m_poInterface(nullptr), m_poFrameHook(nullptr),
      m_poDrawHook(nullptr), m_bInitialized(0), m_bEnabled(1), m_bVisible(1), m_poParent(nullptr),
      m_poFirstChild(nullptr), m_poNext(nullptr), m_poPrev(nullptr), m_usDepth(depth), m_poTextEntry(nullptr),
      m_poGfxText(nullptr),
      m_eTextMode(displayList && displayList->GetStaticTexts() ? eTEXTMODE_STATIC : eTEXTMODE_SEMISTATIC),
      m_poBookMark(nullptr) {
    m_oCXForm.SetIdentity();
    m_oCXFormRec.SetIdentity();
    // Comes last, as the insertion compares the depth and may need the display list for the head.
    AddNode(parent);
}

// The mask starts at 0xFF, so an object without a platform prefix matches any platform bit in the
// low byte.
bool CQW_ZPlacedObj::OnThisPlatform() const { return (m_uiPlatform & CQW_ZPlayerCfg::s_ePlatform) != 0; }

void CQW_ZPlacedObj::AddNode(CQW_ZPlacedObj* parent) {
    m_poParent = parent;
    m_poNext = nullptr;
    m_poPrev = nullptr;
    // Parent and display list are alternative owners of the head; setFirst writes to the same one
    // that is read here.
    CQW_ZPlacedObj* first = parent ? parent->m_poFirstChild : (m_poDisplayList ? m_poDisplayList->GetFirstObj() : nullptr);
    auto setFirst = [&](CQW_ZPlacedObj* obj) {
        if (parent) {
            parent->m_poFirstChild = obj;
        } else if (m_poDisplayList) {
            m_poDisplayList->SetFirstObj(obj);
        }
    };
    if (!first) {
        setFirst(this);
        return;
    }
    // Equal depths are passed over, so a newcomer goes behind them: inserting depth 3 into 1, 3, 5
    // stops at 5 and lands between the old 3 and the 5.
    CQW_ZPlacedObj* at = first;
    while (at->m_poNext && m_usDepth >= at->m_usDepth) at = at->m_poNext;
    // The walk also ends on the last node without comparing its depth, so the side is decided
    // here.
    if (m_usDepth < at->m_usDepth) {
        m_poNext = at;
        m_poPrev = at->m_poPrev;
        if (at->m_poPrev) {
            at->m_poPrev->m_poNext = this;
        } else {
            setFirst(this);
        }
        at->m_poPrev = this;
    } else {
        m_poPrev = at;
        at->m_poNext = this;
    }
}

void CQW_ZPlacedObj::SetCharacterID(u16 id) {
    // No reference is taken here. Init takes it and Uninit releases whichever character is set by
    // then, so the id has to be settled before Init.
    m_usCharacterId = id;
    CQW_ZCharacterMng* table = m_poDisplayList ? m_poDisplayList->GetCharacterMng() : nullptr;
    m_poCharacter = table ? table->GetCharacter(id) : nullptr;
    // Both answers are cached for the per-frame paths; a character whose needs change later is not
    // asked again until the id is set anew.
    m_bCharacterNeedsFrames = m_poCharacter && m_poCharacter->IsFrameNeeded() ? 1 : 0;
    m_bCharacterNeedsDrawing = m_poCharacter && m_poCharacter->IsDrawNeeded() ? 1 : 0;
}

// Only the pointer is stored: the string must outlive the object or the next SetLabel.
void CQW_ZPlacedObj::SetLabel(const char* name) { m_szName = name ? name : kEmptyName; }

const char* CQW_ZPlacedObj::SetAlignment(const char* name) {
    // Returns the same pointer when there is no alignment prefix, the rest after one, or null when
    // nothing follows. "BL_Score" sets bottom and left and gives "Score"; "Blue" stops at the u
    // and comes back whole.
    if (!name) return nullptr;
    s32 vertical = eVALIGN_NONE, horizontal = eHALIGN_NONE;
    const char* p = name;
    for (; *p && *p != '_'; ++p) {
        switch (*p) {
        case 'B': case 'b': case 'T': case 't':
            // A second letter for the same axis, as in "LR_", means this is an ordinary name.
            if (vertical != eVALIGN_NONE) return name;
            vertical = (*p == 'B' || *p == 'b') ? eVALIGN_BOTTOM : eVALIGN_TOP;
            break;
        case 'L': case 'l': case 'R': case 'r':
            if (horizontal != eHALIGN_NONE) return name;
            horizontal = (*p == 'L' || *p == 'l') ? eHALIGN_LEFT : eHALIGN_RIGHT;
            break;
        default:
            return name;
        }
    }
    // The members are written only after the underscore is found, so a rejected prefix leaves no
    // trace. A leading underscore is no prefix either.
    if (*p != '_' || p == name) return name;
    // Each letter sets its own axis: a second prefix ("L_B_") keeps what the first set.
    if (vertical != eVALIGN_NONE) m_eVAlign = vertical;
    if (horizontal != eHALIGN_NONE) m_eHAlign = horizontal;
    return p[1] ? p + 1 : nullptr;
}

const char* CQW_ZPlacedObj::SetPlatform(const char* name) {
    static const struct {
        const char* prefix;
        u32 mask;
    } kPlatforms[] = {
        {"PC_", kPlatformPC}, {"XBOX_", kPlatformXbox}, {"GC_", kPlatformGC}, {"PS2_", kPlatformPS2},
        {"WII_", kPlatformWii},
    };
    if (!name) return nullptr;
    for (const auto& platform : kPlatforms) {
        const size_t length = std::strlen(platform.prefix);
        if (strncasecmp(name, platform.prefix, length) != 0) continue;
        // The mask is replaced, not added to: after two platform prefixes the last one counts.
        m_uiPlatform = platform.mask;
        // A foreign platform disables the object at once, which also keeps Init from registering
        // it.
        m_bEnabled = OnThisPlatform() ? 1 : 0;
        return name[length] ? name + length : nullptr;
    }
    return name;
}

const char* CQW_ZPlacedObj::SetOptions(const char* name) {
    static const char kShadow[] = "O_";
    static const char kHide[] = "HIDE_";
    // Strips prefixes in any order until none matches. "HIDE_BL_Score" hides the object, then
    // aligns it bottom left, and returns "Score"; null means that the prefixes used up the whole
    // name.
    while (name) {
        const char* rest = SetAlignment(name);
        // An unchanged pointer means not consumed. Once a prefix has matched, rest differs from
        // name, or is null, and the remaining tests are skipped.
        if (rest == name) rest = SetPlatform(name);
        // Case matters for this prefix and the next, unlike the alignment and platform ones.
        if (rest == name && std::strncmp(name, kShadow, sizeof kShadow - 1) == 0) {
            m_bDropShadow = 1;
            rest = name[sizeof kShadow - 1] ? name + sizeof kShadow - 1 : nullptr;
        }
        if (rest == name && std::strncmp(name, kHide, sizeof kHide - 1) == 0) {
            SetVisible(false);
            rest = name[sizeof kHide - 1] ? name + sizeof kHide - 1 : nullptr;
        }
        if (rest == name) break;
        name = rest;
    }
    return name;
}

void CQW_ZPlacedObj::Init() {
    // An unnamed or disabled object is not registered with anyone.
    if (m_szName[0] && m_bEnabled) {
        bool taken = false;
        // The nearest ancestor with an interface is asked first, and the walk stops at the first
        // that accepts; the view gets the object only when none did.
        for (CQW_ZPlacedObj* ancestor = m_poParent; ancestor && !taken; ancestor = ancestor->m_poParent) {
            if (ancestor->m_poInterface) taken = ancestor->m_poInterface->InternalRegisterObj(this);
        }
        CQW_ZFlashFile* movie = m_poDisplayList ? m_poDisplayList->GetMovie() : nullptr;
        CQW_ZView* view = movie ? movie->GetView() : nullptr;
        if (!taken && view) view->RegisterObj(this);
    }
    if (m_poInterface) m_poInterface->Init();
    // Must precede the Frame call below, since the first reference initialises the character.
    // Uninit tests the same two conditions, which keeps the count balanced.
    if (OnThisPlatform() && m_poCharacter) m_poCharacter->IncreaseReference();
    // A zero time step lets the character set the object up without advancing time.
    if (m_bEnabled && m_bCharacterNeedsFrames && m_poCharacter) m_poCharacter->Frame(this, 0.0f);
    m_bInitialized = 1;
}

void CQW_ZPlacedObj::ReleaseGfxText() {
    if (!m_poGfxText) return;
    // In these two modes the object owns its block and returns it to the pools; in the others only
    // the pointer is dropped.
    if (m_eTextMode == eTEXTMODE_SEMISTATIC || m_eTextMode == eTEXTMODE_DYNAMIC) {
        m_poGfxText->Uninit();
        if (CQW_ZAllocator* pools = PoolsOf(m_poDisplayList)) pools->DeleteText(m_poGfxText);
    }
    m_poGfxText = nullptr;
}

void CQW_ZPlacedObj::RemoveChildren() {
    CQW_ZAllocator* pools = PoolsOf(m_poDisplayList);
    while (CQW_ZPlacedObj* child = m_poFirstChild) {
        // Uninit unlinks the child and removes its own children first, so the tree is taken down
        // depth first before any memory is returned.
        child->Uninit();
        // A child that did not leave the list is taken off here, so that the walk ends.
        if (m_poFirstChild == child) m_poFirstChild = child->m_poNext;
        if (pools) pools->Delete(child);
    }
}

void CQW_ZPlacedObj::Uninit() {
    // The guard keeps a second call from releasing the character twice; the unlinking below runs
    // even for an object that was never initialised.
    if (m_bInitialized) {
        ReleaseGfxText();
        if (m_poInterface) m_poInterface->Uninit();
        m_bInitialized = 0;
        if (OnThisPlatform() && m_poCharacter) m_poCharacter->DecreaseReference();
    }
    RemoveChildren();

    // Neighbours first, then the head, which belongs to the parent or to the display list.
    if (m_poPrev) m_poPrev->m_poNext = m_poNext;
    if (m_poNext) m_poNext->m_poPrev = m_poPrev;
    if (m_poParent) {
        if (m_poParent->m_poFirstChild == this) m_poParent->m_poFirstChild = m_poNext;
    } else if (m_poDisplayList && m_poDisplayList->GetFirstObj() == this) {
        m_poDisplayList->SetFirstObj(m_poNext);
    }
    // The list would otherwise keep pointing at an object about to be returned to the pools.
    if (m_poDisplayList && m_poDisplayList->GetOpenMask() == this) m_poDisplayList->SetOpenMask(nullptr);
    m_poParent = nullptr;
    m_poNext = nullptr;
    m_poPrev = nullptr;

    if (m_poBookMark) {
        CQW_ZFlashFile* movie = m_poDisplayList ? m_poDisplayList->GetMovie() : nullptr;
        // Done while the bookmark still exists, since its address is what identifies the actions.
        if (movie) movie->RemoveActions(m_poBookMark);
        if (CQW_ZAllocator* pools = PoolsOf(m_poDisplayList)) pools->DeleteBookMark(m_poBookMark);
        m_poBookMark = nullptr;
    }
    // Only these flags go back to their defaults; label, platform mask, hooks and transforms keep
    // their values.
    m_bVisible = 1;
    m_bEnabled = 1;
}

void CQW_ZPlacedObj::UninitAllChildren() {
    // The object itself stays initialised and in its list; only what is below it goes.
    RemoveChildren();
    if (m_poBookMark) m_poBookMark->Set(m_poBookMark->GetDefinition(), this, m_poBookMark->GetName());
}

void CQW_ZPlacedObj::Frame(float dt) {
    // The character runs before the child list is read, so children it places now get their frame
    // in this same call.
    if (m_bCharacterNeedsFrames && m_poCharacter) m_poCharacter->Frame(this, dt);
    if (m_poFrameHook) m_poFrameHook->Frame(dt);
    for (CQW_ZPlacedObj* child = m_poFirstChild; child;) {
        // Taken before the child runs, because its frame may unlink it and clear its link.
        CQW_ZPlacedObj* next = child->m_poNext;
        if (child->m_bEnabled) child->Frame(dt);
        child = next;
    }
}

void CQW_ZPlacedObj::SetEnabled(bool enabled) {
    // A foreign platform overrides any request. The children keep their flags, which has no effect
    // on the walks, as Frame and DrawSiblings do not descend into a disabled object.
    if (!OnThisPlatform()) {
        m_bEnabled = 0;
        return;
    }
    m_bEnabled = enabled ? 1 : 0;
    for (CQW_ZPlacedObj* child = m_poFirstChild; child; child = child->m_poNext) child->SetEnabled(enabled);
}

void CQW_ZPlacedObj::SetVisible(bool visible) {
    m_bVisible = visible ? 1 : 0;
    // Overwrites the children's own settings: hiding and showing a parent also shows a child that
    // was hidden before.
    for (CQW_ZPlacedObj* child = m_poFirstChild; child; child = child->m_poNext) child->SetVisible(visible);
}

void CQW_ZPlacedObj::DrawSiblings(CQW_ZPlacedObj* first, float dt) {
    // One display list serves the whole chain, so it is read from the first object only.
    CQW_ZDisplayList* list = first ? first->m_poDisplayList : nullptr;
    for (CQW_ZPlacedObj* obj = first; obj; obj = obj->m_poNext) {
        if (obj->m_bEnabled && obj->m_bVisible) {
            CQW_ZPlacedObj* open = list ? list->GetOpenMask() : nullptr;
            if (!obj->m_bIsMask) {
                obj->Draw(dt);
            } else if (!open && list) {
                list->SetOpenMask(obj);
                obj->Draw(dt);
            }
        }
        // The scope of a mask covers its own siblings below its clip depth; a list
        // inside the scope (an object's children) leaves it open.
        CQW_ZPlacedObj* open = list ? list->GetOpenMask() : nullptr;
        // Runs for hidden objects too, so the scope closes even when its last sibling is not
        // drawn. With a mask at depth 2 and clip depth 5 over siblings 3, 4 and 7, it closes after
        // 4, and 7 is drawn unmasked. The end of the sibling list closes it as well.
        if (open && open->m_poParent == obj->m_poParent &&
            (!obj->m_poNext || obj->m_poNext->m_usDepth >= open->m_usClipDepth)) {
            if (NOX::CRenderDevice* device = DeviceOf(list)) {
                // Back to the unmasked state: no depth test, all colour channels written.
                device->SetRenderState(NOX::eRSPT_ZENABLE, NOX::RenderStateValue(0));
                device->SetRenderState(NOX::eRSPT_COLORWRITEMASK, NOX::RenderStateValue(15));
            }
            list->SetOpenMask(nullptr);
        }
    }
}

void CQW_ZPlacedObj::Draw(float dt) {
    const bool draw = m_poDrawHook ? m_poDrawHook->PreDraw(dt) : true;
    // Asked for only when drawing, so a refused object is neither entered nor left.
    CQW_ZScreenCheck* check = draw ? CQW_ZScreenCheck::Active() : nullptr;
    if (check) check->EnterObject(this);
    if (draw) {
        if (m_bCharacterNeedsDrawing && m_poCharacter) {
            if (m_bIsMask) {
                // The mask goes into the depth buffer alone: a quad first lays one depth over the
                // target, then the character draws its shape over it with colour writes still off.
                MaskPreDraw();
                m_poCharacter->Draw(this);
                if (NOX::CRenderDevice* device = DeviceOf(m_poDisplayList)) {
                    // From here until the scope closes, colours are written again and the depth
                    // buffer is only compared, so drawing inside the scope cannot alter the mask.
                    device->SetRenderState(NOX::eRSPT_COLORWRITEMASK, NOX::RenderStateValue(15));
                    device->SetRenderState(NOX::eRSPT_ZWRITEENABLE, NOX::RenderStateValue(0));
                    device->SetRenderState(NOX::eRSPT_ZFUNC, NOX::RenderStateValue(NOX::eCMP_LESSEQUAL));
                }
            } else {
                m_poCharacter->Draw(this);
            }
        }
        // The children of a mask are drawn after the states above are set, so they are tested
        // against its shape.
        DrawSiblings(m_poFirstChild, dt);
    }
    if (check) check->LeaveObject(this);
    // PostDraw is called even when PreDraw refused the drawing, so a hook can rely on the pair.
    if (m_poDrawHook) m_poDrawHook->PostDraw(dt);
}

void CQW_ZPlacedObj::MaskPreDraw() {
    NOX::CRenderDevice* device = DeviceOf(m_poDisplayList);
    if (!device || !m_poDisplayList) return;
    device->SetRenderState(NOX::eRSPT_COLORWRITEMASK, NOX::RenderStateValue(0));
    device->SetRenderState(NOX::eRSPT_ZWRITEENABLE, NOX::RenderStateValue(1));
    device->SetRenderState(NOX::eRSPT_ZENABLE, NOX::RenderStateValue(1));
    // Every pixel passes, so whatever an earlier mask left in the depth buffer is overwritten.
    device->SetRenderState(NOX::eRSPT_ZFUNC, NOX::RenderStateValue(NOX::eCMP_ALWAYS));
    device->SetRenderState(NOX::eRSM_TEXTURE, NOX::RenderStateValue(0));
    // A copy: the depth set below must not reach the display list's own matrix.
    NOX::GMatrix world = m_poDisplayList->GetDrawMatrix();
    world.m[14] = 0.99f;
    device->SetTransform(NOX::eTRANSFORM_WORLD, world);
    float width = static_cast<float>(device->GetViewport().width);
    float height = static_cast<float>(device->GetViewport().height);
    // A bound render target may differ in size from the viewport, so its level 0 size takes
    // precedence.
    if (NOX::ITexture* target = device->GetRenderTarget(0)) {
        width = static_cast<float>(target->GetWidth(0));
        height = static_cast<float>(target->GetHeight(0));
    }
    // The camera's vertical translation moves the quad's upper edge; without a camera it stays at
    // 0.
    float cameraY = 0.0f;
    CQW_ZFlashFile* movie = m_poDisplayList->GetMovie();
    CQW_ZPlayer* player = movie ? movie->GetPlayer() : nullptr;
    CQW_Z2dManager* world2d = player ? player->GetDrawingWorld() : nullptr;
    if (NOX::CCamera* camera = world2d ? world2d->GetCurrentCamera() : nullptr) cameraY = camera->GetLocalMatrix().m[13];
    const NOX::GVector2 corners[4] = {NOX::GVector2(0.0f, cameraY), NOX::GVector2(0.0f, height),
                                      NOX::GVector2(width, cameraY), NOX::GVector2(width, height)};
    device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, corners, m_poDisplayList->GetTexCoords(),
                                   m_poDisplayList->GetVertexColors(), 4, 2, NOX::GColor(255, 0, 0, 255),
                                   NOX::eTEXTUREFILTER_LINEAR, NOX::eTEXTUREFILTER_LINEAR, NOX::eTEXTUREFILTER_LINEAR,
                                   NOX::eTEXTUREADDRESS_WRAP, NOX::eTEXTUREADDRESS_WRAP);
}

void CQW_ZPlacedObj::SetRecMatrixDirty() {
    m_bTransformDirty = 1;
    // Each descendant caches a product that contains this object's transform. The getter tests
    // only its own flag before returning the cache, so the mark has to reach the whole subtree.
    for (CQW_ZPlacedObj* child = m_poFirstChild; child; child = child->m_poNext) child->SetRecMatrixDirty();
}

void CQW_ZPlacedObj::SetRecCXFormDirty() {
    m_bCXFormDirty = 1;
    for (CQW_ZPlacedObj* child = m_poFirstChild; child; child = child->m_poNext) child->SetRecCXFormDirty();
}

void CQW_ZPlacedObj::SetTransform(const NOX::GMatrix2D& matrix) {
    // Setting an equal matrix again keeps the subtree's caches. The flag is tested too, because
    // after ResetPosition the old matrix is still stored but not in use.
    if (m_bHasTransform && m_oTransform == matrix) return;
    m_oTransform = matrix;
    SetRecMatrixDirty();
    m_bHasTransform = 1;
}

void CQW_ZPlacedObj::SetPosition(float x, float y) {
    if (!m_bHasTransform) {
        m_oTransform.SetIdentity();
        // The identity stands where no transform stood: the combined one must take it.
        SetRecMatrixDirty();
    }
    // Only the translation row changes; any scale or rotation already set remains.
    if (m_oTransform.m[3][0] != x || m_oTransform.m[3][1] != y) {
        m_oTransform.m[3][0] = x;
        m_oTransform.m[3][1] = y;
        SetRecMatrixDirty();
    }
    m_bHasTransform = 1;
}

void CQW_ZPlacedObj::SetUserTransform(const NOX::GMatrix2D* matrix) {
    // The matrix is referenced, not copied: it must stay alive, and after editing it in place the
    // caller has to call this again to refresh the caches.
    m_poUserTransform = matrix;
    SetRecMatrixDirty();
}

const NOX::GMatrix2D& CQW_ZPlacedObj::GetTransformRec() {
    // Recomputes upwards only as far as the first ancestor whose cache is still valid.
    if (!m_bTransformDirty) return m_oTransformRec;
    NOX::GMatrix2D base;
    if (m_poParent) {
        base = m_poParent->GetTransformRec();
    } else if (m_poDisplayList) {
        base = ToMatrix2D(m_poDisplayList->GetDrawMatrix());
    }
    // With row vectors the left factor acts first: user, own, then parent. A user shift of 1, an
    // own scale of 2 and a parent shift of 100 take x = 5 to 6, 12 and 112.
    if (m_bHasTransform) base = m_oTransform * base;
    m_oTransformRec = m_poUserTransform ? *m_poUserTransform * base : base;
    m_bTransformDirty = 0;
    return m_oTransformRec;
}

void CQW_ZPlacedObj::SetCXForm(const CQW_ZCXForm& cxform) {
    if (m_bHasCXForm && m_oCXForm == cxform) return;
    m_oCXForm = cxform;
    SetRecCXFormDirty();
    m_bHasCXForm = 1;
}

void CQW_ZPlacedObj::SetUserCXForm(const CQW_ZCXForm* cxform) {
    // Held by pointer like the user transform, with the same need to call again after an edit.
    m_poUserCXForm = cxform;
    SetRecCXFormDirty();
}

const CQW_ZCXForm& CQW_ZPlacedObj::GetCXFormRec(bool* notIdentity) {
    if (m_bCXFormDirty) {
        const CQW_ZCXForm* own = m_bHasCXForm ? &m_oCXForm : nullptr;
        CQW_ZCXForm combined = CQW_ZCXForm::Identity();
        if (m_poUserCXForm && own) {
            combined = CQW_ZCXForm::Combine(*m_poUserCXForm, *own);
        } else if (m_poUserCXForm || own) {
            combined = m_poUserCXForm ? *m_poUserCXForm : *own;
        }
        // Having a colour transform set counts as a change, even if its values equal the identity.
        bool changed = m_poUserCXForm || own;
        if (m_poParent) {
            bool parentChanged = false;
            const CQW_ZCXForm& parent = m_poParent->GetCXFormRec(&parentChanged);
            // An unchanged parent is left out, which saves a combination with the identity.
            if (parentChanged) {
                combined = CQW_ZCXForm::Combine(combined, parent);
                changed = true;
            }
        }
        m_oCXFormRec = combined;
        m_bCXFormNotIdentity = changed ? 1 : 0;
        m_bCXFormDirty = 0;
    }
    // The flag is cached with the colours, so the answer is also right when nothing was
    // recomputed.
    if (notIdentity) *notIdentity = m_bCXFormNotIdentity != 0;
    return m_oCXFormRec;
}

void CQW_ZPlacedObj::SetRatio(u16 ratio) {
    m_usRatio = ratio;
    // A separate flag tells a ratio of 0 from no ratio at all.
    m_bHasRatio = 1;
}

void CQW_ZPlacedObj::SetClipDepth(u16 depth) {
    m_usClipDepth = depth;
    // Setting any clip depth, even 0, turns the object into a mask.
    m_bIsMask = 1;
}

void CQW_ZPlacedObj::ResetPosition() {
    // Only the flags are cleared: the stored values stay but are ignored, and the user transform
    // and user colours remain in force.
    m_bHasTransform = 0;
    m_bHasCXForm = 0;
    m_bHasRatio = 0;
    m_bIsMask = 0;
    // The combined transforms took what is now left out.
    SetRecMatrixDirty();
    SetRecCXFormDirty();
}

void CQW_ZPlacedObj::SetTextMode(EQW_ZTextMode mode, const QWchar* characters) {
    // Stored for every kind of character. ReleaseGfxText reads it to decide whether a block goes
    // back to the pools, so a block already held is judged by the new mode.
    m_eTextMode = mode;
    // A dynamic text draws only glyphs prepared in its font's dynamic table.
    if (mode == eTEXTMODE_DYNAMIC && m_poCharacter && m_poCharacter->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT)
        static_cast<CQW_ZEditText*>(m_poCharacter)->UseDynamicGlyphs(characters);
}

void CQW_ZPlacedObj::CreateText(const CQW_ZTextEntry& entry) {
    // The kind is checked before the cast below; other characters have no text to lay out.
    if (!m_poCharacter || m_poCharacter->GetType() != CQW_ZCharacter::eTYPE_EDIT_TEXT) return;
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(m_poCharacter);
    const QWchar* text = entry.GetText(field->GetDictionary());
    // An entry's own buffer keeps its address when rewritten: lay its block out again.
    const bool rewritten = entry.m_bChanged && entry.m_bLiteral && entry.m_usCapacity && entry.m_pwszLiteral == text;
    field->GetStaticText(text, CQW_ZEditText::VerticalAlign(m_eVAlign), rewritten);
}

void CQW_ZPlacedObj::ReloadedDictionary(CQW_ZTextDictionary* dictionary) {
    // Marked before the descent; the block laid out from the old dictionary is then dropped, here
    // and in every descendant.
    if (m_poTextEntry) m_poTextEntry->m_bChanged = 1;
    ReleaseGfxText();
    for (CQW_ZPlacedObj* child = m_poFirstChild; child; child = child->m_poNext) child->ReloadedDictionary(dictionary);
}

/*
 * Turns presses of on-screen keys into a name held in one fixed buffer, and that name into a new
 * career or a cheat. The constructor loads the default name and builds the keys; RegisterObj then
 * ties them to the movie's objects and fills the key table, which Frame reads for descriptions and
 * UseNavInfo for telling a key from any other focus. Presses arrive by name in TransitionRequest,
 * which edits the buffer or hands it to ConfirmName. Until m_bEdited is set, the name counts as a
 * default that the first edit replaces whole.
 */
#include "Main/Screens/Menus/CQW_ZVInsertName.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "InputLib/SInputMessage.h"
#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/DUX_CheatsManager.h"
#include "Main/Screens/Menus/ZGUTILS.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"

namespace {

const char* const kCharsKey = "INSERT_NAME_CHARS";
const char* const kExtraKey = "INSERT_NAME_EXTRA";
const char* const kDescKey = "INSERT_NAME_DESC";
const char* const kDefaultNameKey = "ARCADE_PNAME";
// The character of "BTN_0_0"; the others follow by row and column, so "BTN_1_2" gets 60567 + 13 +
// 2 = 60582 and the last, "BTN_3_12", 60618.
constexpr unsigned short kFirstKeyCharacter = 60567;

struct SExtraKey {
    const char* szName;
    const char* szField;
    unsigned short usCharacter;
};
// The order is that of EExtra, and the index k also picks row k of "INSERT_NAME_EXTRA", row k + 1
// of "INSERT_NAME_DESC" and entry kKeys + k of the key table. Moving a line here means moving
// those rows too.
const SExtraKey kExtraKeyTable[CQW_ZVInsertName::kExtraKeys] = {
    {"BTN_capslock", "TXT_capslock", 60628},
    {"BTN_cancel", "TXT_big", 60630},
    {"BTN_space", "TXT_big", 60629},
    {"BTN_ok", "TXT_big", 60631},
};

// Indexes both kFeedbackNames and m_apoFeedback, so the values and the names below must stay in
// step.
enum EFeedback { eCONFIRM = 0, eCHEAT = 1, eSCONFIRM = 2, eSLOCKED = 3 };
const char* const kFeedbackNames[4] = {"PCBTN_confirm", "BTN_cheat", "btn_sconfirm", "BTN_slocked"};

const QWchar kSpace[] = {u' ', 0};

// The history's code of a direction command: 1 up, 2 down, 3 left, 4 right; 0 for any
// other command.
int DirectionCode(const SInputMessage* msg) {
    switch (msg->command) {
    case CQW_ZInputMng::eCMD_POV_UP: case CQW_ZInputMng::eCMD_JOY1_UP: return 1;
    case CQW_ZInputMng::eCMD_POV_DOWN: case CQW_ZInputMng::eCMD_JOY1_DOWN: return 2;
    case CQW_ZInputMng::eCMD_POV_LEFT: case CQW_ZInputMng::eCMD_JOY1_LEFT: return 3;
    case CQW_ZInputMng::eCMD_POV_RIGHT: case CQW_ZInputMng::eCMD_JOY1_RIGHT: return 4;
    default: return 0;
    }
}

// Indexed by DirectionCode's result: 1 and 2 swap, 3 and 4 swap. Anything out of range gives 0,
// which no recorded move holds.
int Opposite(int code) {
    static const int opposite[5] = {0, 2, 1, 4, 3};
    return code >= 0 && code <= 4 ? opposite[code] : 0;
}

CQW_ZPlacedObj* MainObject(const CDUX_MSTextBtn* button) {
    const CQW_ZCallbackInterface* cb = button ? button->GetCBInterface(-1) : nullptr;
    return cb ? cb->GetCallbackObj() : nullptr;
}

bool Is(const CQW_ZTransitionMng::SQW_ZTransition* t, const char* name) {
    return t && strcasecmp(t->szName, name) == 0;
}

}  // namespace

CQW_ZVInsertName::CQW_ZVInsertName(CQW_ZFlashFile* file)
    : CDUX_ZView(file, nullptr), m_oNameBox{0.0f, 0.0f, 0.0f, 0.0f}, m_poLastFocusSeen(nullptr) {
    // The counts match the associations made next: no text fields, four buttons.
    InitAssociations(0, 4);
    for (int i = 0; i < 4; ++i) AssociateButton(kFeedbackNames[i], &m_apoFeedback[i], true, false);

    // The whole buffer is zeroed first, so the copy below needs no terminator of its own: it stops
    // at index 30 and index 31 stays 0.
    std::memset(m_wszName, 0, sizeof m_wszName);
    CDUX_GameModel* model = GetGameModel();
    m_poCareer = model ? model->GetRPGSystem() : nullptr;
    const CQW_RPG_Driver* driver = m_poCareer ? m_poCareer->GetPlayerDriver() : nullptr;
    const QWchar* name = driver ? driver->GetName() : nullptr;
    // A career without a driver, or a driver without a name, falls back to the movie's default; if
    // that is missing too, the name starts empty.
    if (!name || !name[0]) name = GetMovieString(file, kDefaultNameKey, 0);
    // The default name is game data: at most 31 units of it are taken.
    for (int i = 0; name && name[i] && i < kNameUnits - 1; ++i) m_wszName[i] = name[i];
    m_iLength = static_cast<int>(CQW_ZGfxText::Length(m_wszName));

    CreateButtons();
    // Needs the keys and their characters, so it has to follow CreateButtons.
    ShowCharacterSet(1);

    // All 52 character keys share description row 0; the four extra keys take rows 1 to 4.
    for (int i = 0; i < kKeys; ++i) m_asKeyTable[i].oDescription.SetText(GetMovieString(file, kDescKey, 0), false);
    for (int k = 0; k < kExtraKeys; ++k)
        m_asKeyTable[kKeys + k].oDescription.SetText(GetMovieString(file, kDescKey, static_cast<unsigned int>(k + 1)),
                                                      false);
}

// The keys were allocated by CreateButtons and belong to this screen. The feedback interfaces were
// not allocated here and are left alone.
CQW_ZVInsertName::~CQW_ZVInsertName() {
    for (auto& row : m_apoKeys)
        for (CDUX_MSTextBtn*& key : row) NOX::NOX_SAFE_DELETE(key);
    for (CDUX_MSTextBtn*& key : m_apoExtra) NOX::NOX_SAFE_DELETE(key);
}

// Runs without a player or text manager too: every key is still created, so later code can use the
// key pointers unchecked, and only the characters and captions stay null.
void CQW_ZVInsertName::CreateButtons() {
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    const CQW_ZTextMng* texts = player ? &player->GetTextMng() : nullptr;
    const s32 charsId = static_cast<s32>(QBID(kCharsKey));
    const int rows = texts ? texts->GetNString(charsId) : 0;
    for (int r = 0; r < kRows; ++r) {
        for (int k = 0; k < kColumns; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "BTN_%d_%d", r, k);
            m_apoKeys[r][k] = NOX_NEW CDUX_MSTextBtn(
                this, name, "TXT_lettera", static_cast<unsigned short>(kFirstKeyCharacter + kColumns * r + k), nullptr,
                false);
            const int i = kColumns * r + k;
            for (int set = 0; set < 2; ++set) {
                // Two rows per key, one for each set: "BTN_1_2" has i = 15 and reads rows 30 and
                // 31. A table that is too short leaves null, which ShowCharacterSet shows as blank
                // and InsertChar ignores.
                const int row = 2 * i + set;
                m_apwszChars[r][k][set] = row < rows ? texts->GetString(charsId, static_cast<unsigned int>(row)) : nullptr;
            }
        }
    }
    const s32 extraId = static_cast<s32>(QBID(kExtraKey));
    for (int k = 0; k < kExtraKeys; ++k) {
        const QWchar* caption = texts ? texts->GetString(extraId, static_cast<unsigned int>(k)) : nullptr;
        m_apoExtra[k] = NOX_NEW CDUX_MSTextBtn(this, kExtraKeyTable[k].szName, kExtraKeyTable[k].szField,
                                               kExtraKeyTable[k].usCharacter, caption, false);
    }
}

// The set must be 0 or 1, as it indexes the character table directly. It also decides what the
// next press types, since TransitionRequest reads the character through m_iCharacterSet.
void CQW_ZVInsertName::ShowCharacterSet(int set) {
    m_iCharacterSet = set;
    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < kColumns; ++k) {
            // A key without a character shows nothing rather than the other set's.
            static const QWchar kNothing[] = {0};
            const QWchar* c = m_apwszChars[r][k][set];
            m_apoKeys[r][k]->SetText(c ? c : kNothing, 0);
        }
}

void CQW_ZVInsertName::InitWindow() {
    CDUX_ZView::InitWindow();
    ShowCharacterSet(1);
}

// The base class is offered the object first, so that the feedback buttons get bound, but its
// answer is returned only when no key or text of this screen takes the object.
bool CQW_ZVInsertName::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (int i = 0; i < kKeys + kExtraKeys; ++i) {
        // Flat index to key: i = 15 is row 1, column 2, and i = 52 to 55 are the extra keys.
        // KeyEntry returns the same numbering.
        CDUX_MSTextBtn* key = i < kKeys ? m_apoKeys[i / kColumns][i % kColumns] : m_apoExtra[i - kKeys];
        if (!key->RegisterObj(obj, name)) continue;
        // A key also accepts its text field's object. Only the button's own object goes into the
        // table, because that is what the focus is compared with.
        if (obj == MainObject(key)) m_asKeyTable[i].poObject = obj;
        return true;
    }
    if (strcasecmp(name, "TXT_name") == 0) {
        m_oNameText.SetCallbackObj(obj);
        ShowName();
        CQW_ZCharacter* character = obj->GetCharacter();
        // The font and box can be read only from an edit text. With any other character type the
        // font stays null and NameFits lets every length through.
        if (character && character->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT) {
            CQW_ZEditText* field = static_cast<CQW_ZEditText*>(character);
            m_poNameFont = field->GetFont();
            m_oNameBox = field->GetRect();
        }
        return true;
    }
    if (strcasecmp(name, "TXT_desc") == 0) {
        m_oDescText.SetCallbackObj(obj);
        return true;
    }
    return taken;
}

// Terminating at m_iLength is what makes a shorter name take effect: callers just lower the length
// and leave the old units behind it in the buffer.
void CQW_ZVInsertName::ShowName() {
    m_wszName[m_iLength] = 0;
    CQW_ZTextEntry text;
    text.SetText(m_wszName, true);
    m_oNameText.CopyText(text);
}

bool CQW_ZVInsertName::NameFits(int length) const {
    // Without the name's object there is no box to measure: the length alone limits.
    if (!m_poNameFont) return true;
    return CQW_ZGfxText::EvaluateBBox(nullptr, m_wszName, length, m_poNameFont, m_oNameBox,
                                      CQW_ZFont::eALIGN_CENTER, CQW_ZFont::eALIGN_LEFT);
}

// Adds the first unit of the string if there is room and it fits. The first edit drops the default
// name whole; a space does that too, but leaves m_bEdited unset and set 1 showing, so the next
// letter still counts as the first.
void CQW_ZVInsertName::InsertChar(const QWchar* character) {
    // A key without a character types nothing.
    if (!character || !character[0]) return;
    const bool space = character[0] == u' ';
    if (!m_bEdited) {
        m_iLength = 0;
        if (space) {
            ShowCharacterSet(1);
        } else {
            ShowCharacterSet(0);
            m_bEdited = true;
        }
    }
    // Refuses a leading space and a second one in a row, so a typed name can hold at most a single
    // trailing space, which Trim removes.
    const bool skipSpace = space && (m_iLength == 0 || m_wszName[m_iLength - 1] == u' ');
    if (!skipSpace && m_iLength < kNameUnits - 1) {
        // The unit is written before it is measured, because NameFits reads the buffer. If it does
        // not fit, the length stays and ShowName overwrites the unit with the terminator.
        m_wszName[m_iLength] = character[0];
        if (NameFits(m_iLength + 1)) ++m_iLength;
    }
    ShowName();
}

// Does nothing for a missing, hidden or disabled button, so callers can press feedback without
// checking that the movie has it.
void CQW_ZVInsertName::Press(CQW_ZCallbackInterface* feedback) {
    CQW_ZNavigationObj* obj = feedback ? dynamic_cast<CQW_ZNavigationObj*>(feedback->GetCallbackObj()) : nullptr;
    if (obj && obj->IsVisible() && obj->IsEnabled()) obj->SetState(eBUTTON_PRESSED);
}

// Cuts spaces at both ends and keeps those inside: " AB " has start 1 and end 3, so two units move
// to the front. A name of spaces only ends with length 0, which ConfirmName refuses. The ranges
// can overlap, hence memmove.
void CQW_ZVInsertName::Trim() {
    int start = 0;
    while (start < m_iLength && m_wszName[start] == u' ') ++start;
    int end = m_iLength;
    while (end > start && m_wszName[end - 1] == u' ') --end;
    const int length = end - start;
    std::memmove(m_wszName, m_wszName + start, static_cast<size_t>(length) * sizeof(QWchar));
    m_iLength = length;
    m_wszName[m_iLength] = 0;
}

int CQW_ZVInsertName::ConfirmName() {
    Trim();
    if (m_iLength == 0) {
        Press(m_apoFeedback[eSLOCKED]);
        return 0;
    }
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    DUX_CheatsManager* cheats =
        DUX_CheatsManager::CreateSingleton(player ? &player->GetTextMng() : nullptr, m_poCareer);
    char narrow[kNameUnits];
    // The loop runs to m_iLength inclusive to copy the terminator; with at most 31 units that is
    // index 31, the last one. Units from 0x100 up become '?', so they cannot be cut down to some
    // other letter that matches a code.
    for (int i = 0; i <= m_iLength; ++i) narrow[i] = static_cast<char>(m_wszName[i] < 0x100 ? m_wszName[i] : '?');
    int cheat = -1;
    for (int c = 0; cheats && c < DUX_CheatsManager::eNCheats && cheat < 0; ++c) {
        const char* code = cheats->GetCheatCode(c);
        // An empty code is skipped, and the first match ends the search.
        if (code[0] && strcasecmp(code, narrow) == 0) cheat = c;
    }
    if (cheat >= 0) {
        cheats->SetCheatActive(static_cast<DUX_CheatsManager::eCheats>(cheat), true);
        Press(m_apoFeedback[eCHEAT]);
        if (m_poFile && m_poFile->GetTransitionMng())
            m_poFile->GetTransitionMng()->AddTransition("PCBTN_back", CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE,
                                                        nullptr);
        // The typed name is not used as a driver name here: the press is refused and the queued
        // "PCBTN_back" is what leaves the screen.
        return 0;
    }
    CDUX_GameModel* model = GetGameModel();
    if (model && m_poCareer) {
        QWchar buffer[CDUX_GameModel::kNewDriverNameUnits];
        static_assert(sizeof buffer == sizeof m_wszName, "the name and the model's buffer are one size");
        std::memcpy(buffer, m_wszName, sizeof m_wszName);
        // The model is given the name only for the duration of the reset and the medal update; it
        // is withdrawn below, before this local buffer goes out of scope. The driver's name is set
        // after Reset so that the reset cannot replace it.
        model->SetNewDriverName(buffer);
        model->ClearTipDialogs();
        m_poCareer->Reset();
        m_poCareer->GetPlayerDriver()->SetName(buffer);
        model->UpdateVeteranMedals();
        model->SetNewDriverName(nullptr);
    }
    Press(m_apoFeedback[eCONFIRM]);
    Press(m_apoFeedback[eSCONFIRM]);
    return -1;
}

// Dispatches on the button's name, ignoring case. Delete, case switch and space keep the answer -1
// and pass on to the flow after their edit, while character keys and the feedback buttons' own
// names are refused with 0.
int CQW_ZVInsertName::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    int answer = -1;
    if (!t) {
        answer = -1;
    } else if (Is(t, "BTN_ok")) {
        Press(m_apoFeedback[eCONFIRM]);
        answer = ConfirmName();
    } else if (Is(t, "BTN_cancel")) {
        Press(m_apoFeedback[eCONFIRM]);
        // Deletes the last unit, or the whole default name while nothing has been typed. Deleting
        // a typed name down to nothing leaves m_bEdited set, so the character set no longer jumps
        // back to 1.
        m_iLength = m_iLength > 0 ? m_iLength - 1 : 0;
        if (!m_bEdited) {
            m_iLength = 0;
            ShowCharacterSet(1);
        }
        ShowName();
    } else if (Is(t, "BTN_capslock")) {
        Press(m_apoFeedback[eCONFIRM]);
        ShowCharacterSet(1 - m_iCharacterSet);
    } else if (Is(t, "BTN_space")) {
        Press(m_apoFeedback[eCONFIRM]);
        if (!m_bEdited) {
            m_iLength = 0;
            ShowName();
            ShowCharacterSet(1);
        }
        InsertChar(kSpace);
    } else if (Is(t, "BTN_cheat") || Is(t, "btn_sconfirm") || Is(t, "BTN_slocked")) {
        // These names come from the looks pressed by ConfirmName, which has already done the work,
        // so they must not reach the flow.
        answer = 0;
    } else if (strncasecmp(t->szName, "BTN_", 4) == 0 && t->szName[4] >= '0' && t->szName[4] <= '9') {
        // A character key: its row and column come from the name, and only a key of the
        // keyboard types (a name such as "BTN_4_0" or "BTN_0_13" types nothing).
        Press(m_apoFeedback[eCONFIRM]);
        // The names count from 0, as CreateButtons wrote them. The range test must come before the
        // table is indexed, and IsCellName then checks the name against that row and column.
        const int row = ZGUTILS::getRowFromName("BTN_", t);
        const int column = ZGUTILS::getColumnFromName("BTN_", "_", row, t);
        if (row >= 0 && row < kRows && column >= 0 && column < kColumns &&
            ZGUTILS::IsCellName("BTN_", "_", row, column, t))
            InsertChar(m_apwszChars[row][column][m_iCharacterSet]);
        answer = 0;
    }
    if (answer == -1) m_bExitPending = false;
    return answer;
}

// Null is turned away first, because entries whose object has not been registered hold null and
// would match it.
int CQW_ZVInsertName::KeyEntry(const CQW_ZPlacedObj* obj) const {
    if (!obj) return -1;
    for (int i = 0; i < kKeys + kExtraKeys; ++i)
        if (m_asKeyTable[i].poObject == obj) return i;
    return -1;
}

bool CQW_ZVInsertName::ObjectExists(const CQW_ZNavigationObj* obj) const {
    // The recorded key is still one of this screen's placed keys.
    return obj && KeyEntry(obj) >= 0;
}

// The history is a ring: m_iHistoryPos is the next entry to write and the one before it the latest
// move. Each entry holds the key focused when a direction came in and that direction. Down on
// "BTN_0_0" stores code 2; a following up is code 1, equal to Opposite(2), so the focus returns to
// "BTN_0_0" and the entry is taken off.
bool CQW_ZVInsertName::UseNavInfo(const SInputMessage* msg) {
    const int code = msg ? DirectionCode(msg) : 0;
    if (m_iHistoryCount > 0 && code != 0) {
        // Adding kHistory - 1 steps back one without going negative: position 0 gives 7.
        const int last = (m_iHistoryPos + kHistory - 1) % kHistory;
        SMove& move = m_asHistory[last];
        if (code == Opposite(move.iDirection) && ObjectExists(move.poObject) && m_poNavigation) {
            CQW_ZNavigationObj* back = move.poObject;
            if (CQW_ZNavigationObj* focus = m_poNavigation->GetFocus()) focus->SetState(eBUTTON_NORMAL);
            m_poNavigation->SetObjWithFocus(back);
            m_iHistoryPos = last;
            --m_iHistoryCount;
            return true;
        }
    }
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus && KeyEntry(focus) >= 0) {
        if (code != 0) {
            m_asHistory[m_iHistoryPos].poObject = focus;
            m_asHistory[m_iHistoryPos].iDirection = code;
            m_iHistoryPos = (m_iHistoryPos + 1) % kHistory;
            // Once eight moves are held the count stays at 8 and each new move overwrites the
            // oldest.
            if (m_iHistoryCount < kHistory) ++m_iHistoryCount;
        }
    } else {
        // Focus on something other than a key, or no focus, breaks the trail, so a later opposite
        // direction does not jump back to a key left before that.
        m_iHistoryCount = 0;
        m_iHistoryPos = 0;
    }
    return false;
}

bool CQW_ZVInsertName::CommandFilter(const SInputMessage* msg) {
    // A move back has already set the focus, so the base class must not see the command as well,
    // or it could navigate a second time.
    if (UseNavInfo(msg)) return false;
    return CDUX_ZView::CommandFilter(msg);
}

// The base class steps first, so the focus read here is the one after its work. When the focus
// goes to an object that is no key, m_iFocusedIndex keeps the last key and its description stays.
void CQW_ZVInsertName::Frame(float dt) {
    CDUX_ZView::Frame(dt);
    CQW_ZPlacedObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus && focus != m_poLastFocusSeen) {
        const int entry = KeyEntry(focus);
        if (entry >= 0) m_iFocusedIndex = entry;
        // Laid out again only when the focus moves.
        if (m_oDescText.GetCallbackObj()) m_oDescText.CopyText(m_asKeyTable[m_iFocusedIndex].oDescription);
    }
    m_poLastFocusSeen = focus;
}

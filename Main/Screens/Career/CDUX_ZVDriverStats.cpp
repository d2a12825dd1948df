/*
 * Turns the career's results into five pages of text rows and shows them nine at a time. The
 * constructor computes the rows first, into four parallel lists per page (label, value, medal,
 * kind), and then builds the buttons and sub menus that display them. RegisterObj ties the movie's
 * objects to those members by name as they appear. After that the sub menu notifications move the
 * lists' row pointer and set m_bRowsDirty, and Frame answers with one UpdateInfo that rewrites the
 * visible rows. The four lists of a page must keep the same length and order, which is why rows
 * enter through AddStatRow alone.
 */
#include "Main/Screens/Career/CDUX_ZVDriverStats.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSubMenu.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/FrontEnd/CQW_ZListWalker.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

const char* const CDUX_ZVDriverStats::kMedalLibrary = "iconsMedalsBig.lib";

namespace {

// Stands in for a null text, so the row getters and MovieText can hand on their result without a
// null test.
const QWchar kEmpty[] = {0};
const char* const kRowPrefix = "BTN_sub_menu";
// Index k belongs to row kind k + 1, as ShowRow compares them that way: "IMG_cap" is kind 1
// (heading), "IMG_para2" is kind 3 (inner). Keep this order in step with the kind enum.
const char* const kMarkerNames[CDUX_ZVDriverStats::kMarkers] = {"IMG_cap", "IMG_para", "IMG_para2"};
// The index is the medal number stored with a row. A best position of 0, 1 or 2 is used directly
// as that index.
const char* const kMedalNames[CDUX_ZVDriverStats::kMedals] = {"medal1_big", "medal2_big", "medal3_big",
                                                              "medal4_big", "medal5_big"};
const unsigned short kFirstMedalNumber = 61463;
const unsigned short kPageCharacter = 61331;
// One number for the page button's text and two for each of nine rows: 1 + 2 * 9 = 19. A change of
// kRowsShown must change this too, or the numbers of neighbouring pages overlap or leave gaps.
const unsigned short kCharactersPerPage = 19;
// A race never run (or run outside the podium) shows the fourth medal.
const int kNoPodiumMedal = 3;
const float kKmPerMile = 1.609f;

bool IsLeft(int c) { return c == 2 || c == 8; }
bool IsRight(int c) { return c == 3 || c == 9; }

bool StartsWith(const char* name, const char* prefix) {
    return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The row number after "BTN_sub_menu" in the label of the nearest ancestor so named; -1
// when there is none or its number is not a row from 0 to 8.
int RowOfAncestor(const CQW_ZPlacedObj* obj) {
    // The search starts at the parent, so the object's own name never counts, and the nearest
    // ancestor with the prefix decides even when its number is bad.
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent()) {
        if (!StartsWith(up->GetName(), kRowPrefix)) continue;
        const char* digits = up->GetName() + std::strlen(kRowPrefix);
        // Exactly one digit is accepted: "BTN_sub_menu12" gives -1 instead of row 1, while
        // "BTN_sub_menu3_dis" still gives 3 because the character after the digit is no digit.
        if (*digits < '0' || *digits > '9' || (digits[1] >= '0' && digits[1] <= '9')) return -1;
        return *digits - '0' < CDUX_ZVDriverStats::kRowsShown ? *digits - '0' : -1;
    }
    return -1;
}

// An object is not its own ancestor. A null ancestor gives false, so a list without a bound object
// claims nothing.
bool IsAncestor(const CQW_ZPlacedObj* ancestor, const CQW_ZPlacedObj* obj) {
    if (!ancestor) return false;
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent())
        if (up == ancestor) return true;
    return false;
}

// A copy the row lists own (they free their entries as character arrays).
QWchar* CopyOf(const QWchar* text) {
    size_t n = 0;
    while (text && text[n]) ++n;
    // The size includes the terminator, so an empty or null text still gets a block of one
    // character, and a null result means that the allocation failed.
    char* bytes = NOX::NoxNewA<char>((n + 1) * sizeof(QWchar), __FILE__, __LINE__, __func__, 8);
    if (!bytes) return nullptr;
    QWchar* copy = reinterpret_cast<QWchar*>(bytes);
    for (size_t i = 0; i < n; ++i) copy[i] = text[i];
    copy[n] = 0;
    return copy;
}

// Also makes the bound object visible, since a text field may have been hidden before; with no
// object bound that step is skipped.
void ShowText(CDUX_ZOText& widget, const QWchar* text) {
    CQW_ZTextEntry entry;
    entry.SetText(text ? text : kEmpty, true);
    widget.CopyText(entry);
    if (CQW_ZPlacedObj* obj = widget.GetCallbackObj()) obj->SetVisible(true);
}

}  // namespace

// The order matters: ExtractRPGInfo must run before the buttons and lists are made, because the
// rows take their first texts, and SetList its row count, from the finished lists.
CDUX_ZVDriverStats::CDUX_ZVDriverStats(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    InitBitmaps();
    for (int p = 0; p < kPages; ++p) m_aoPageInfo[p].pwszDescription = MovieText("DRIVER_STATS_DESC", p);
    ExtractRPGInfo();
    for (int r = 0; r < kRowsShown; ++r) {
        // Index 0 names the row's normal look and index 1 the look used for state 2, for example
        // "BTN_sub_menu4" and "BTN_sub_menu4_dis".
        std::snprintf(m_aaszRowNames[r][0], sizeof m_aaszRowNames[r][0], "%s%d", kRowPrefix, r);
        std::snprintf(m_aaszRowNames[r][1], sizeof m_aaszRowNames[r][1], "%s%d_dis", kRowPrefix, r);
    }
    for (int p = 0; p < kPages; ++p) {
        // Pages count from 0 in the code but from 1 in the movie: page 0 is "BTN_stats1" and
        // "MOV_stat1".
        std::snprintf(m_aaszPageNames[p][0], sizeof m_aaszPageNames[p][0], "%s%d", "BTN_stats", p + 1);
        std::snprintf(m_aaszPageNames[p][1], sizeof m_aaszPageNames[p][1], "%s%d", "MOV_stat", p + 1);
        // For page 1 this is 61331 + 19 = 61350. Its row labels then take 61351, 61353 up to
        // 61367, its values 61352 up to 61368, and page 2 starts at 61369.
        const unsigned short first = static_cast<unsigned short>(kPageCharacter + kCharactersPerPage * p);
        CDUX_ZOSubMenuButton* button = NOX_NEW CDUX_ZOSubMenuButton(this, m_aaszPageNames[p][0], "TXT_menu", first,
                                                                    MovieText("DRIVER_STATS", p), true);
        m_apoPageButton[p] = button;
        if (button) button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, m_aaszPageNames[p][0], true, true);
        for (int r = 0; r < kRowsShown; ++r) {
            // The rows of each page start with page 0's texts. ShowRow replaces them once the
            // page's list is opened and updated.
            CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, m_aaszRowNames[r][0], "TXT_sub_menu_1",
                                                         static_cast<unsigned short>(first + 1 + 2 * r),
                                                         GetRowLabel(0, r), true);
            // Rows of the five pages share one flat array: page 2, row 4 is at 2 * 9 + 4 = 22. The
            // medal icons and markers use the same index.
            m_apoRowButton[p * kRowsShown + r] = row;
            if (!row) continue;
            row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, m_aaszRowNames[r][0], true, true);
            row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_2, m_aaszRowNames[r][1], true, true);
            row->AddTextField("TXT_btn_sub_menu_2", static_cast<unsigned short>(first + 2 + 2 * r),
                              GetRowValue(0, r), true);
        }
        // The id carries the page number, which NotifySMOpen gets back by subtracting
        // kFirstListId.
        CDUX_ZOSubMenu* list =
            NOX_NEW CDUX_ZOSubMenu(kFirstListId + p, this, m_aaszPageNames[p][1], button ? button->GetCBInterface() : nullptr);
        m_apoPageList[p] = list;
        if (!list) continue;
        list->SetMarksEnabled(false);
        list->SetWrap(false);
        // The count includes the blank rows that ExtractRPGInfo puts at both ends, so it is not
        // the number of figures.
        list->SetList(GetNOfRows(p), kRowsShown, 0);
        list->SetStartItem(0);
        // A page without rows does not move.
        list->SetPadScrolling(m_abPageHasRows[p]);
    }
    for (CDUX_ZOSubMenuButton* button : m_apoPageButton)
        if (button) button->AddSubObject("BTN_dx");

    InitAssociations(5, 2);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    // B presses it by name; it never takes the focus from the pages.
    AssociateButton("PCBTN_back", nullptr, true, false);
}

CDUX_ZVDriverStats::~CDUX_ZVDriverStats() {
    // The medals are unloaded while their library is still loaded, and the library goes only if
    // InitBitmaps asked for it.
    for (CQW_ZOBitmapInfo& medal : m_aoMedals) medal.Unload();
    if (m_bLibraryLoaded && m_poFile && m_poFile->GetTextureMng())
        m_poFile->GetTextureMng()->UnloadLibrary(kMedalLibrary);
    // Each list was given the interface of its page button, so the lists are deleted before the
    // buttons.
    for (CDUX_ZOSubMenu*& list : m_apoPageList) NOX::NOX_SAFE_DELETE(list);
    // The base destructor still runs after this body, and by then the lists are deleted; it must
    // not reach them through this inherited pointer.
    m_poSubMenus = nullptr;
    for (CDUX_ZOSubMenuButton*& button : m_apoPageButton) NOX::NOX_SAFE_DELETE(button);
    for (CDUX_MSTextBtn*& row : m_apoRowButton) NOX::NOX_SAFE_DELETE(row);
    for (auto& markers : m_aoRowMarker)
        for (CQW_ZMovieInterface& marker : markers) {
            // The markers are members and die with the view, while their movie objects may live
            // on. The hooks are cleared only where the object still points at this marker, so one
            // bound elsewhere since then keeps its new owner.
            CQW_ZPlacedObj* obj = marker.GetCallbackObj();
            if (obj && obj->GetCallbackInterface() == &marker) obj->SetHooks(nullptr, nullptr, nullptr);
        }
    for (int p = 0; p < kPages; ++p) {
        // Deleting the label and value lists also frees the texts, which were appended as owned.
        // The medal and kind lists hold plain numbers and own nothing.
        NOX::NOX_SAFE_DELETE(m_apoRowLabels[p]);
        NOX::NOX_SAFE_DELETE(m_apoRowValues[p]);
        NOX::NOX_SAFE_DELETE(m_apoRowMedals[p]);
        NOX::NOX_SAFE_DELETE(m_apoRowKinds[p]);
    }
}

// ---- figures ------------------------------------------------------------------------------

float CDUX_ZVDriverStats::Percentage(int count, int total) {
    // The counts become floats before the division, so 1 win in 3 races gives 33.3 and not 0.
    return total == 0 ? 0.0f : 100.0f * static_cast<float>(count) / static_cast<float>(total);
}

float CDUX_ZVDriverStats::Average(int sum, int count) {
    return count == 0 ? 0.0f : static_cast<float>(sum) / static_cast<float>(count);
}

float CDUX_ZVDriverStats::Average(float sum, int count) {
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

// ---- rows ---------------------------------------------------------------------------------

const QWchar* CDUX_ZVDriverStats::MovieText(const char* key, int row) const {
    // The row is tested before the cast because -1 as an unsigned number would become a huge
    // index.
    const QWchar* text = key && row >= 0 ? GetMovieString(m_poFile, key, static_cast<unsigned int>(row)) : nullptr;
    return text ? text : kEmpty;
}

int CDUX_ZVDriverStats::GetNOfRows(int page) const {
    return ValidPage(page) && m_apoRowLabels[page] ? m_apoRowLabels[page]->GetCount() : 0;
}

const QWchar* CDUX_ZVDriverStats::GetRowLabel(int page, int row) const {
    // A text whose copy could not be allocated is stored as null and reads as empty here.
    const void* item = ValidPage(page) && m_apoRowLabels[page] ? m_apoRowLabels[page]->GetItem(row) : nullptr;
    return item ? static_cast<const QWchar*>(item) : kEmpty;
}

const QWchar* CDUX_ZVDriverStats::GetRowValue(int page, int row) const {
    const void* item = ValidPage(page) && m_apoRowValues[page] ? m_apoRowValues[page]->GetItem(row) : nullptr;
    return item ? static_cast<const QWchar*>(item) : kEmpty;
}

int CDUX_ZVDriverStats::GetRowMedal(int page, int row) const {
    // The medal number is stored in the pointer itself, so a null item means medal 0 and not an
    // absent row; this range test tells them apart. It also covers a page that lacks one of its
    // four lists, since AddStatRow gives such a page no rows.
    if (row < 0 || row >= GetNOfRows(page)) return -1;
    return static_cast<int>(reinterpret_cast<intptr_t>(m_apoRowMedals[page]->GetItem(row)));
}

int CDUX_ZVDriverStats::GetRowKind(int page, int row) const {
    if (row < 0 || row >= GetNOfRows(page)) return eKIND_PLAIN;
    return static_cast<int>(reinterpret_cast<intptr_t>(m_apoRowKinds[page]->GetItem(row)));
}

void CDUX_ZVDriverStats::AddStatRow(const QWchar* label, const QWchar* value, int medal, int kind, int page) {
    // A row goes into all four lists or into none. Appending to some of them would shift the later
    // values, medals and kinds against their labels.
    if (!ValidPage(page) || !m_apoRowLabels[page] || !m_apoRowValues[page] || !m_apoRowMedals[page] ||
        !m_apoRowKinds[page])
        return;
    // Past the room of a page the row is left out, in all four lists alike.
    if (m_apoRowLabels[page]->GetCount() >= m_apoRowLabels[page]->GetCapacity()) return;
    // Copies are needed because callers pass texts that do not last, such as the local buffers of
    // AddNumberRow and AddIntRow.
    QWchar* labelCopy = CopyOf(label);
    QWchar* valueCopy = CopyOf(value);
    // A failed copy is still appended, as a null the list does not own, so that the row keeps its
    // place in the other three lists.
    m_apoRowLabels[page]->Append(labelCopy, labelCopy != nullptr);
    m_apoRowValues[page]->Append(valueCopy, valueCopy != nullptr);
    m_apoRowMedals[page]->Append(reinterpret_cast<void*>(static_cast<intptr_t>(medal)), false);
    m_apoRowKinds[page]->Append(reinterpret_cast<void*>(static_cast<intptr_t>(kind)), false);
}

void CDUX_ZVDriverStats::AddNumberRow(const QWchar* label, const QWchar* format, double value, int kind, int page) {
    QWchar text[64];
    // The format must take exactly one double, since the value is passed as a variable argument.
    QWsnwprintf(text, sizeof text / sizeof text[0], format, value);
    AddStatRow(label, text, -1, kind, page);
}

void CDUX_ZVDriverStats::AddIntRow(const QWchar* label, int value, int page) {
    QWchar text[32];
    QWsnwprintf(text, sizeof text / sizeof text[0], u"%d", value);
    AddStatRow(label, text, -1, eKIND_PLAIN, page);
}

void CDUX_ZVDriverStats::AddPercentRows(int first, int second, int third, int races, int lastKind, int page) {
    // With 2, 1 and 0 places in 4 races the rows read 50.0%, 25.0% and 0.0%, labelled by text rows
    // 7, 8 and 9. Only the third can carry another kind, so a closing marker lands at the end of
    // the group.
    const int counts[] = {first, second, third};
    for (int k = 0; k < 3; ++k)
        AddNumberRow(Text(7 + k), u"%.1f%%", Percentage(counts[k], races), k == 2 ? lastKind : eKIND_PLAIN, page);
}

// Each page gets a blank row, its own content and another blank row. A page that finds no career
// therefore still has two rows, so use PageHasRows and not the row count to ask whether there is
// content.
void CDUX_ZVDriverStats::ExtractRPGInfo() {
    for (int p = 0; p < kPages; ++p) {
        m_apoRowLabels[p] = NOX_NEW CQW_ZListWalker(kRowsShown, false, kRowCapacity);
        m_apoRowValues[p] = NOX_NEW CQW_ZListWalker(kRowsShown, false, kRowCapacity);
        m_apoRowMedals[p] = NOX_NEW CQW_ZListWalker(kRowsShown, false, kRowCapacity);
        m_apoRowKinds[p] = NOX_NEW CQW_ZListWalker(kRowsShown, false, kRowCapacity);
        for (CQW_ZListWalker* walker : {m_apoRowLabels[p], m_apoRowValues[p], m_apoRowMedals[p], m_apoRowKinds[p]})
            if (walker) walker->SetSelectedItemIndex(0);
        AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, p);
        switch (p) {
            // Both pages walk the same seasons, championships and races; ExtractSeasons picks
            // medals for page 0 and best times for page 4.
            case 0:
            case 4:
                ExtractSeasons(p);
                break;
            case 1:
                ExtractRecords();
                break;
            case 2:
                ExtractOpponents();
                break;
            default:
                ExtractTeams();
                break;
        }
        AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, p);
    }
}

void CDUX_ZVDriverStats::ExtractSeasons(int page) {
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    // This return comes before the career is touched. Once the loop below has started there must
    // be no early return, or the current season and championship would stay changed.
    if (!career) return;
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    CQW_RPG_Driver* driver = career->GetPlayerDriver();
    // Kept to bound the loop and to restore the season afterwards. A negative value means no
    // season yet: the loop does not run and the page counts as having no rows.
    const int current = dynasty->GetCurSeasonType();
    m_abPageHasRows[page] = current >= 0;
    for (int s = 0; s <= current; ++s) {
        // The dynasty answers for its current season and championship, so each one is made current
        // before its figures are read.
        dynasty->SetCurSeasonType(s);
        // Read after the season is set and put back before the next one is chosen, so the value is
        // restored under the same season it was read under.
        const int championshipType = dynasty->GetCurChampionshipType();
        AddStatRow(Text(0), MovieText("TOUR_SEL", s), -1, eKIND_HEADING, page);
        if (page == 0) {
            const CQW_RPG_Team* team = career->GetTeams()->GetSelectedByPlayerInSeason(s);
            // A team name needs both a team on the driver now and a team recorded for that season;
            // otherwise a placeholder text is shown.
            const QWchar* name = driver->GetTeam() && team ? MovieText("TEAMS", team->GetTextRow())
                                                             : MovieText("EMPTY_STRING", 2);
            AddStatRow(Text(1), name, -1, eKIND_CLOSING, page);
        }
        for (int c = 0; c < dynasty->GetCurNOfChampionships(); ++c) {
            // The position in the season is not the championship's id. The id picks the name and
            // is what SetCurChampionshipType expects, so GetCurNOfEvents must come after that
            // call.
            const int id = dynasty->GetCurChampionshipIdAtIndex(c);
            AddStatRow(Text(2), MovieText("CHAMP", id), -1, page == 0 ? eKIND_PLAIN : eKIND_CLOSING, page);
            dynasty->SetCurChampionshipType(id);
            const int events = dynasty->GetCurNOfEvents();
            for (int e = 0; e < events; ++e) {
                const CQW_RPG_Race* race = dynasty->GetRaceByEventId(e);
                if (!race) continue;
                const QWchar* name = MovieText(race->GetRaceNameKey(), race->GetRaceNameRow());
                const bool last = e == events - 1;
                if (page == 0) {
                    // The position counts from 0 and doubles as the medal index: a best of 1 shows
                    // "medal2_big", while -1 or 7 falls back to index 3, "medal4_big".
                    const int best = driver->GetBestPos(race->GetId());
                    AddStatRow(name, kEmpty, best >= 0 && best <= 2 ? best : kNoPodiumMedal,
                               last ? eKIND_CLOSING : eKIND_PLAIN, page);
                    continue;
                }
                // On this page a race takes five rows: its name, a lap caption, the lap's holder
                // and time, a race caption, and the race's holder and time. Four races under one
                // championship title make 21 rows, which counts against kRowCapacity.
                AddStatRow(name, kEmpty, -1, eKIND_PLAIN, page);
                AddStatRow(Text(27), kEmpty, -1, eKIND_PLAIN, page);
                // A save read back marks the best times of races never run as set, at the
                // empty 3599.99 s: those show no time and no holder.
                if (race->IsBestLapTimeValid() && race->GetBestLapTime() < CQW_RPG_Race::kNoTime) {
                    AddStatRow(race->GetBestLapDriverName(), CreateTimeString(race->GetBestLapTime(), true, false, false),
                               -1, eKIND_PLAIN, page);
                } else {
                    AddStatRow(MovieText("EMPTY_STRING", 2), MovieText("EMPTY_STRING", 1), -1, eKIND_PLAIN, page);
                }
                AddStatRow(Text(28), kEmpty, -1, eKIND_PLAIN, page);
                // The last row of a race carries the inner marker, or the closing marker when the
                // race ends its championship.
                const int kind = last ? eKIND_CLOSING : eKIND_INNER;
                if (race->IsBestRaceTimeValid() && race->GetBestRaceTime().fTime < CQW_RPG_Race::kNoTime) {
                    AddStatRow(race->GetBestRaceDriverName(),
                               CreateTimeString(race->GetBestRaceTime().fTime, true, false, false), -1, kind, page);
                } else {
                    AddStatRow(MovieText("EMPTY_STRING", 2), MovieText("EMPTY_STRING", 1), -1, kind, page);
                }
            }
        }
        dynasty->SetCurChampionshipType(championshipType);
        // Blank rows only separate seasons. The one after the last season comes from
        // ExtractRPGInfo.
        if (s != current) AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, page);
    }
    dynasty->SetCurSeasonType(current);
    // Empties the shared text buffer once the rows are made; they hold their own copies, so
    // nothing shown is lost.
    s_wszTxtTmpBuffer[0] = 0;
}

void CDUX_ZVDriverStats::ExtractRecords() {
    const int page = 1;
    m_abPageHasRows[page] = true;
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    if (!career) return;
    const CQW_RPG_Driver* d = career->GetPlayerDriver();
    const int races = d->GetNOfRacesDone();
    AddPercentRows(d->GetNOfTimesInPosition(0), d->GetNOfTimesInPosition(1), d->GetNOfTimesInPosition(2), races,
                   eKIND_PLAIN, page);
    AddIntRow(Text(11), races, page);
    AddStatRow(Text(17), CreateTimeString(d->GetTigerTime(), true, false, false), -1, eKIND_PLAIN, page);
    // With no races done Average returns 0, so a new career shows a zero time instead of dividing
    // by zero.
    AddStatRow(Text(16), CreateTimeString(Average(d->GetTigerTime(), races), true, false, false), -1, eKIND_PLAIN,
               page);
    AddIntRow(Text(18), d->GetMaxInGameXPWon(), page);
    // One flag picks both the conversion and the unit text, so the number and its unit agree.
    // Without settings the distance is in miles: 160.9 km shows as 100.0.
    const bool kmh = model->GetSettings() && model->GetSettings()->GetGameOptions().iSpeedUnitInKmh;
    const float km = static_cast<float>(d->GetTotalKM());
    QWchar distance[64];
    QWsnwprintf(distance, sizeof distance / sizeof distance[0], u"%.1f", kmh ? km : km / kKmPerMile);
    AddStatRow(CombineStr(Text(19), MovieText("MEASURE_UNITS", kmh ? 4 : 5)), distance, -1, eKIND_PLAIN, page);
    AddStatRow(Text(20), CreateLongTimeString(d->GetTotalTime()), -1, eKIND_PLAIN, page);
    AddIntRow(Text(21), d->GetNOfWrecks(), page);
    AddIntRow(Text(23), d->GetNOfOvertakes(), page);
    AddNumberRow(Text(22), u"%.1f", Average(d->GetNOfOvertakes(), races), eKIND_PLAIN, page);
    AddIntRow(Text(25), d->GetNOfCleanLaps(), page);
    AddNumberRow(Text(24), u"%.1f", Average(d->GetNOfCleanLaps(), races), eKIND_PLAIN, page);
    s_wszTxtTmpBuffer[0] = 0;
}

// An opponent fills four rows, a heading and three shares, with a blank row between opponents. Two
// opponents make 9 rows, or 11 with the blank rows at both ends.
void CDUX_ZVDriverStats::ExtractOpponents() {
    const int page = 2;
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    const int n = career ? career->GetTotalNOfOpponentsInCareer() : 0;
    m_abPageHasRows[page] = n > 0;
    for (int i = 0; i < n; ++i) {
        const CQW_RPG_Driver* o = career->GetOpponentInCareer(i);
        if (!o) continue;
        AddStatRow(Text(10), o->GetName(), -1, eKIND_HEADING, page);
        AddPercentRows(o->GetNOfTimesInPosition(0), o->GetNOfTimesInPosition(1), o->GetNOfTimesInPosition(2),
                       o->GetNOfRacesDone(), eKIND_CLOSING, page);
        if (i != n - 1) AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, page);
    }
}

void CDUX_ZVDriverStats::ExtractTeams() {
    const int page = 3;
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    if (!career) return;
    CQW_RPG_DUX_Teams* teams = career->GetTeams();
    const int season = career->GetDynastyMode()->GetCurSeasonType();
    const int n = teams->GetNOfTeamsInSeason(season);
    m_abPageHasRows[page] = n > 0;
    // With no teams the page shows one message between two blank rows on each side. With the outer
    // blank rows that makes 7 rows, which fit without scrolling, and the message is entry 3.
    if (n <= 0) {
        for (int i = 0; i < 2; ++i) AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, page);
        AddStatRow(Text(29), kEmpty, -1, eKIND_PLAIN, page);
        for (int i = 0; i < 2; ++i) AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, page);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const CQW_RPG_Team* team = teams->GetTeamInSeason(season, i);
        if (!team) continue;
        // The results are looked up by the team's category id and not by its index in the season.
        const int c = team->GetCategoryId();
        AddStatRow(Text(1), MovieText("TEAMS", team->GetTextRow()), -1, eKIND_HEADING, page);
        AddPercentRows(teams->GetNOfTimesInPos(c, 0), teams->GetNOfTimesInPos(c, 1), teams->GetNOfTimesInPos(c, 2),
                       teams->GetNOfRaces(c), eKIND_CLOSING, page);
        if (i != n - 1) AddStatRow(kEmpty, kEmpty, -1, eKIND_PLAIN, page);
    }
}

// ---- pictures and shown rows ----------------------------------------------------------------

void CDUX_ZVDriverStats::InitBitmaps() {
    if (CQW_ZTextureMng* textures = m_poFile ? m_poFile->GetTextureMng() : nullptr) {
        textures->LoadLibrary(kMedalLibrary, true);
        // Remembered so that the destructor unloads the library only after a load was asked for
        // here.
        m_bLibraryLoaded = true;
    }
    // This sets only names and numbers. The textures are loaded in RegisterObj, when the first
    // medal icon appears.
    for (int i = 0; i < kMedals; ++i)
        m_aoMedals[i].SetBitmap(kMedalNames[i], static_cast<unsigned short>(kFirstMedalNumber + i));
    for (CDUX_ZOBitmap& icon : m_aoMedalIcon) {
        // The 45 icons share the same five medals, so a medal loaded once serves each row.
        icon.SetItems(m_aoMedals, kMedals);
        icon.SetItemNr(0);
    }
}

// Entry is the index into the page's lists, or -1 for a row past their end. Texts are written even
// while the list is closed, but the medal and marker are shown only when it is open.
void CDUX_ZVDriverStats::ShowRow(int page, int row, int entry, bool open) {
    const int i = page * kRowsShown + row;
    static const QWchar kNothing[] = {0};
    const bool exists = entry >= 0;
    if (CDUX_MSTextBtn* button = m_apoRowButton[i]) {
        // Rows past the page's last show nothing rather than what they showed before.
        button->SetText(exists ? GetRowLabel(page, entry) : kNothing, 0);
        button->SetText(exists ? GetRowValue(page, entry) : kNothing, 1);
    }
    const int medal = exists ? GetRowMedal(page, entry) : -1;
    if (CQW_ZPlacedObj* obj = m_aoMedalIcon[i].GetCallbackObj()) {
        // The remainder keeps the item number within the five medals; values 0 to 4 pass
        // unchanged.
        if (medal >= 0) m_aoMedalIcon[i].SetItemNr(static_cast<unsigned int>(medal % kMedals));
        obj->SetVisible(open && medal >= 0);
    }
    const int kind = exists ? GetRowKind(page, entry) : eKIND_PLAIN;
    // At most one marker matches, and a plain row (kind 0) matches none, so markers left from the
    // previous entry are hidden here.
    for (int k = 0; k < kMarkers; ++k)
        if (CQW_ZPlacedObj* obj = m_aoRowMarker[k][i].GetCallbackObj()) obj->SetVisible(open && kind == k + 1);
}

void CDUX_ZVDriverStats::UpdateInfo() {
    const int p = m_iCurPage;
    if (!ValidPage(p) || !m_apoRowLabels[p]) return;
    const bool open = m_poOpenSubMenu != nullptr;
    if (open) {
        // The list's current row is applied to the four walkers before the rows are read, so the
        // window shown follows the sub menu.
        const int current = m_apoPageList[p] ? m_apoPageList[p]->GetCurrent() : 0;
        for (CQW_ZListWalker* walker : {m_apoRowLabels[p], m_apoRowValues[p], m_apoRowMedals[p], m_apoRowKinds[p]})
            walker->SetRowPtr(current);
    }
    for (int r = 0; r < kRowsShown; ++r) {
        // Starts at -1 so that a row for which GetRowPtr sets no entry is shown as empty. The
        // labels' walker alone maps rows to entries, which works because the four lists run in
        // step.
        int entry = -1;
        m_apoRowLabels[p]->GetRowPtr(r, &entry);
        ShowRow(p, r, entry, open);
    }
}

void CDUX_ZVDriverStats::ShowDescription() {
    if (ValidPage(m_iCurPage)) ShowText(m_oDescText, m_aoPageInfo[m_iCurPage].pwszDescription);
}

// ---- the movie ----------------------------------------------------------------------------

bool CDUX_ZVDriverStats::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base class gets the first chance, then the page buttons, the description and finally the
    // contents of the lists; the first taker ends the search.
    if (CDUX_ZView::RegisterObj(obj, name)) return true;
    if (!obj || !name) return false;
    for (int p = 0; p < kPages; ++p) {
        CDUX_ZOSubMenuButton* button = m_apoPageButton[p];
        if (!button || !button->RegisterObj(obj, name)) continue;
        CQW_ZCallbackInterface* look = button->GetCBInterface();
        // A button also accepts its inner objects, such as its text. Only the button's own object
        // is kept, because Frame compares it with the focus.
        if (look && look->GetCallbackObj() == obj) m_aoPageInfo[p].poPlaced = obj;
        return true;
    }
    if (strcasecmp(name, "TXT_desc") == 0) {
        m_oDescText.SetCallbackObj(obj);
        ShowDescription();
        return true;
    }
    for (int p = 0; p < kPages; ++p) {
        CDUX_ZOSubMenu* list = m_apoPageList[p];
        // Row objects have the same names on each page, so the enclosing list decides the page.
        // The list's object must therefore be bound before the objects inside it are registered.
        if (!list || !IsAncestor(list->GetCallbackObj(), obj)) continue;
        for (int r = 0; r < kRowsShown; ++r) {
            CDUX_MSTextBtn* row = m_apoRowButton[p * kRowsShown + r];
            if (row && row->RegisterObj(obj, name)) return true;
        }
        if (strcasecmp(name, "TXT_sm_title") == 0) {
            m_aoPageTitle[p].SetCallbackObj(obj);
            ShowText(m_aoPageTitle[p], MovieText("DRIVER_STATS", m_iCurPage));
            return true;
        }
        int marker = -1;
        for (int k = 0; k < kMarkers; ++k)
            if (strcasecmp(name, kMarkerNames[k]) == 0) marker = k;
        const bool icon = StartsWith(name, "IMG_icona");
        if (!icon && marker < 0) continue;
        // A row number outside the nine rows binds nothing.
        const int r = RowOfAncestor(obj);
        if (r < 0) return false;
        const int i = p * kRowsShown + r;
        if (icon) {
            m_aoMedalIcon[i].SetCallbackObj(obj);
            CQW_ZDisplayList* displayList = obj->GetDisplayList();
            CQW_ZFlashFile* movie = displayList ? displayList->GetMovie() : nullptr;
            // The first icon to appear loads the medals through its own movie's texture manager;
            // later icons find the textures present and skip this.
            for (CQW_ZOBitmapInfo& medal : m_aoMedals)
                if (movie && !medal.GetTexture()) medal.Load(movie->GetTextureMng());
        } else {
            m_aoRowMarker[marker][i].SetCallbackObj(obj);
        }
        // The row's look is set by the next update.
        obj->SetVisible(false);
        // While no list is open nothing needs drawing, and NotifySMOpen sets the flag itself when
        // one opens.
        m_bRowsDirty = m_poOpenSubMenu != nullptr;
        return true;
    }
    return false;
}

void CDUX_ZVDriverStats::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // The focus picks the page only while no list is open, as it may move among the rows of an
    // open list. A focus on something other than a page button leaves the page as it is.
    if (focus && focus != m_poStatsLastFocus && !m_poOpenSubMenu) {
        for (int p = 0; p < kPages; ++p)
            if (m_aoPageInfo[p].poPlaced && m_aoPageInfo[p].poPlaced == focus) m_iCurPage = p;
        ShowDescription();
    }
    m_poStatsLastFocus = focus;
    // Several changes within one frame lead to a single update, done before the base class runs
    // its frame.
    if (m_bRowsDirty && m_poOpenSubMenu) {
        UpdateInfo();
        m_bRowsDirty = false;
    }
    CDUX_ZView::Frame(dt);
}

// Left and right press the arrow of the current page button as visual feedback. The message goes
// on to the base class in each case, and an arrow that is hidden or disabled is left alone.
bool CDUX_ZVDriverStats::CommandFilter(const SInputMessage* msg) {
    CDUX_ZOSubMenuButton* button = ValidPage(m_iCurPage) ? m_apoPageButton[m_iCurPage] : nullptr;
    if (msg && button) {
        CQW_ZCallbackInterface* arrow = IsLeft(msg->command)    ? button->GetLeftArrow()
                                        : IsRight(msg->command) ? button->GetRightArrow()
                                                                : nullptr;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(arrow ? arrow->GetCallbackObj() : nullptr);
        if (nav && nav->IsVisible() && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
    }
    return CDUX_ZView::CommandFilter(msg);
}

void CDUX_ZVDriverStats::NotifySMOpen(unsigned int id, int item, bool enabled) {
    // A second opening is ignored until the first list closes, so m_iCurPage and m_poOpenSubMenu
    // keep naming the same page.
    if (m_poOpenSubMenu) return;
    // The ids run from 61442 to 61446, so 61444 opens page 2. Other ids change nothing here but
    // still reach the base class.
    if (id >= kFirstListId && id < kFirstListId + kPages) {
        m_iCurPage = static_cast<int>(id - kFirstListId);
        m_poOpenSubMenu = m_apoPageList[m_iCurPage];
        for (CQW_ZListWalker* walker : {m_apoRowLabels[m_iCurPage], m_apoRowValues[m_iCurPage],
                                        m_apoRowMedals[m_iCurPage], m_apoRowKinds[m_iCurPage]})
            if (walker) walker->SetRowPtr(item);
        m_bRowsDirty = true;
        ShowDescription();
    }
    CDUX_ZView::NotifySMOpen(id, item, enabled);
}

void CDUX_ZVDriverStats::NotifySMSelChange(unsigned int id, int item, bool enabled) {
    if (!m_poOpenSubMenu) return;
    CDUX_ZView::NotifySMSelChange(id, item, enabled);
    // An open list implies a valid m_iCurPage, since NotifySMOpen sets the two together, so the
    // page needs no range test here.
    for (CQW_ZListWalker* walker : {m_apoRowLabels[m_iCurPage], m_apoRowValues[m_iCurPage],
                                    m_apoRowMedals[m_iCurPage], m_apoRowKinds[m_iCurPage]})
        if (walker) walker->SetRowPtr(item);
    m_bRowsDirty = true;
}

void CDUX_ZVDriverStats::NotifySMClose(unsigned int id, int item, bool enabled) {
    if (!m_poOpenSubMenu) return;
    // The page stays current after closing. With the pointer cleared, Frame follows the focus
    // again and a pending row update is dropped.
    m_poOpenSubMenu = nullptr;
    m_bRowsDirty = false;
    CDUX_ZView::NotifySMClose(id, item, enabled);
}

int CDUX_ZVDriverStats::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // Nine characters are compared, the length of "BTN_stats", so the five numbered page buttons
    // all match. Their transition is answered here with a press of the visible confirm button and
    // is not passed to the base class.
    if (t && strncasecmp(t->szName, "BTN_stats", 9) == 0) {
        CQW_ZPlacedObj* confirm = m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(confirm);
        if (nav && nav->IsVisible()) nav->SetState(eBUTTON_PRESSED);
        return 0;
    }
    return CDUX_ZView::TransitionRequest(t);
}

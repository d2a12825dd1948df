// The contents of the game's one save, "Saved Data", in memory: the settings block, the
// driver slots (a header and a career block each) and the ghost slots (a header and a
// ghost block each), turned into the file's image (with its checksum) and back, and the
// moves between those buffers and the live game: the career and options of the game
// model, the ghosts of the ghost manager. docs/formats/saved-data.md gives the file.
//
// The image comes from a memory card and is not trusted: ReadFromBuffer is given the
// number of bytes read and checks every size inside against what is left, so that a
// cut or damaged file is refused as a whole and never read past its end.
//
// The slot operations work on the slot the profile and ghost screens chose (the list
// kind and the current index); without a valid choice they answer 0 and change nothing.
#pragma once
#include <cstdint>

#include "Core/SCalendarTime.h"

class CDUX_GameModel;
class CDUX_GhostManager;

class CDUX_WIISaveSlotManager {
public:
    // Which list the current index refers to.
    enum EListKind : int32_t { eLK_None = 0, eLK_Drivers = 1, eLK_Ghosts = 2 };

    static constexpr uint32_t kNSlotsWritten = 5;
    static constexpr uint32_t kNGhostsWritten = 8;
    static constexpr uint32_t kMaxSlots = 20;
    // A ghost block: the ghost's 1908-byte header and its replay data.
    static constexpr uint32_t kGhostDataSize = 1908 + 52804;
    // The largest image a save can hold (the save-game library's largest file less its
    // header): an image that would grow past it in memory could never be written back.
    static constexpr uint32_t kMaxImageSize = (64u << 20) - 252u;

    // Empty; the career and options of model are saved and loaded, ghosts through the
    // ghost manager (null: no ghost can be saved or loaded).
    CDUX_WIISaveSlotManager(CDUX_GameModel& model, CDUX_GhostManager* ghosts);
    ~CDUX_WIISaveSlotManager();
    CDUX_WIISaveSlotManager(const CDUX_WIISaveSlotManager&) = delete;
    CDUX_WIISaveSlotManager& operator=(const CDUX_WIISaveSlotManager&) = delete;

    // The size in bytes of the file image. Without loaded data, that of the image
    // FillWithEmptyData would build (5 and 8 are stored as the slot and ghost counts).
    uint32_t GetFileVersion();
    // Writes the image and its checksum into a buffer of GetFileVersion() bytes: 1; 0
    // (nothing written) without loaded data.
    int CopyToBuffer(void* buffer);
    // Reads an image of length bytes: 1 when it is accepted whole (checksum, counts,
    // versions, every size against the bytes left, at most kMaxImageSize bytes once its
    // ghosts have their sizes; bytes after the checksum are ignored and not kept); 0
    // otherwise, with the manager empty. An image held before is dropped first (the
    // reset flag tells).
    int ReadFromBuffer(const void* buffer, uint32_t length);
    // A fresh image: the live settings, 5 empty driver slots, 8 empty ghost slots. 1, or
    // 0 (empty) without memory.
    int FillWithEmptyData();

    // The live settings into the settings block, written as version 2 (a version-1 image
    // is upgraded); without loaded data, FillWithEmptyData. 1 or 0.
    int SaveSettings();
    // The live career into the chosen driver slot, stamped with time; an empty manager is
    // filled first. 0 (nothing changed) without a driver slot chosen.
    int SaveCurrentGame(NOX::SCalendarTime time);
    // The ghost manager's best ghost into the chosen ghost slot, stamped with time; an
    // empty manager is filled first. 0 (nothing changed) without a ghost slot chosen, a
    // best ghost, or memory for the slot's block.
    int SaveCurrentGhost(NOX::SCalendarTime time);
    // The chosen driver slot into the live career (a slot whose career was never saved
    // changes nothing), then the veteran medals. 0 for an unused slot or without a choice.
    int LoadGame();
    // The chosen ghost slot into the ghost manager's loaded ghost. 0 as LoadGame.
    int LoadGhost();
    // Frees every buffer; not loaded, reset flag clear.
    void Uninit();
    // Clears the used flag of driver slot slot, so that the next write leaves it out of
    // the list: true when a slot of the loaded image was erased; false (nothing changed)
    // for an index outside the image, -1 included, or without loaded data.
    bool EraseGame(int32_t slot);
    // The same for ghost slot ghost (the ghost deletion's erase).
    bool EraseGhost(int32_t ghost);
    // Whether slot index of the list kind (drivers or ghosts) is used in the loaded
    // image: false without loaded data, for kind none and for an index outside the list.
    bool IsSlotUsed(int32_t kind, int32_t index) const;

    // ---- what the screens and the flow read and set ----
    bool IsLoaded() const { return m_bLoaded; }
    bool WasReset() const { return m_bReset; }
    // The flow sets it when it empties the manager for a fresh read of the save.
    void SetReset(bool reset) { m_bReset = reset; }
    void SetListKind(int32_t kind) { m_iListKind = kind; }
    int32_t GetListKind() const { return m_iListKind; }
    void SetCurrentIndex(int32_t index) { m_iCurrentIndex = index; }
    int32_t GetCurrentIndex() const { return m_iCurrentIndex; }
    int32_t GetLastGameSlot() const { return m_iLastGameSlot; }
    int32_t GetLastGhostSlot() const { return m_iLastGhostSlot; }

    uint32_t GetSettingsVersion() const { return m_uiSettingsVersion; }
    const unsigned char* GetSettingsBuffer() const { return m_pSettings; }
    uint32_t GetSettingsSize() const { return m_uiSettingsSize; }
    uint32_t GetNOfSlots() const { return m_uiNSlots; }
    uint32_t GetNOfGhosts() const { return m_uiNGhosts; }
    // A slot's header (as in the file) and block; null outside the image.
    const unsigned char* GetSlotHeader(uint32_t slot) const;
    const unsigned char* GetSlotBlock(uint32_t slot) const;
    const unsigned char* GetGhostHeader(uint32_t ghost) const;
    const unsigned char* GetGhostBlock(uint32_t ghost) const;

private:
    // The block sizes of the live career and settings for a layout version (1 or 2).
    uint32_t CareerBlockSize(uint32_t version) const;
    uint32_t SettingsBlockSize(uint32_t version) const;
    // Frees every buffer, leaving the flags.
    void FreeAll();
    // Uninit after a failure of the manager's own: the reset flag set.
    int Discard();
    // Allocates the header and block arrays of n slots and g ghosts (zeroed); false
    // without memory.
    bool AllocSlots(uint32_t n, uint32_t g);
    // The chosen slot of a list: its index, or -1 when the list kind or index does not
    // name a slot of the image (of the image FillWithEmptyData builds, when empty).
    int32_t ChosenSlot(int32_t kind) const;
    // The chosen slot of a loaded image when it is used and has a block: its index, with
    // its header and block; -1 otherwise.
    int32_t ChosenUsedSlot(int32_t kind, const unsigned char** header, const unsigned char** block) const;
    // Reads the parts of an image after its settings block; false when refused.
    bool ReadSlots(const unsigned char* bytes, uint32_t length, uint32_t* at);
    bool ReadGhosts(const unsigned char* bytes, uint32_t length, uint32_t* at);

    CDUX_GameModel& m_oModel;
    CDUX_GhostManager* m_poGhosts;
    uint32_t m_uiSettingsVersion;
    unsigned char* m_pSettings;  // 32-byte aligned
    uint32_t m_uiSettingsSize;
    uint32_t m_uiNSlots;
    unsigned char* m_pSlotHeaders;  // m_uiNSlots x 184 bytes
    unsigned char** m_ppSlotBlocks;
    uint32_t m_uiNGhosts;
    unsigned char* m_pGhostHeaders;  // m_uiNGhosts x 200 bytes
    unsigned char** m_ppGhostBlocks;
    bool m_bReset;
    bool m_bLoaded;
    int32_t m_iListKind;
    int32_t m_iCurrentIndex;
    int32_t m_iLastGameSlot;
    int32_t m_iLastGhostSlot;
};

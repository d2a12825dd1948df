/*
 * Takes the pad's frame from bindings to messages. ReadDevices decides per player whether the
 * current page's devices are present, reads the element values and blocks keys that were already
 * held. FillAttachment copies those values into the attached tables, and SendInputMsg passes
 * active players' elements through ManageElement, which turns levels into press, repeat and
 * release messages. The three steps share m_aPlayers, so they belong in the order ResolveInputs
 * gives them. The input source may be null: every device then counts as not connected.
 */
#include "InputLib/CQW_VirtualPad.h"

#include "Core/NoxNew.h"

IQW_FeedBackDriver* CQW_VirtualPad::m_poFeedBackDriver = nullptr;

namespace {

// On a source that divides readings by 127, a reading of 1 (0.0079) is still up and a reading of 2
// (0.0157) is down.
constexpr float kPressedKey = 0.01f;     // a device key counts as pressed from here
// The comparison is strict: with readings divided by 127, 63 (0.496) sends nothing and 64 (0.504)
// sends a press.
constexpr float kPressedElement = 0.5f;  // an element sends a press above this
// Seconds from the press to the first repeat, then between later repeats.
constexpr float kFirstRepeat = 0.15f;
constexpr float kNextRepeat = 0.05f;

// The four axes built from two half elements each: negative half, positive half, and
// the element whose key type the axis borrows when it has none of its own.
struct SComposite {
    int axis;
    int negative;
    int positive;
    int keyTypeFrom;
};
// In each row both halves have lower numbers than the axis. ReadElements walks the elements
// upwards, so the halves already hold this frame's values when the axis is built; a new row must
// keep that order.
constexpr SComposite kComposites[] = {
    {10, 8, 9, 8},
    {11, 7, 6, 6},
    {16, 14, 15, 14},
    {17, 13, 12, 12},
};

}  // namespace

CQW_VirtualPad::CQW_VirtualPad() {
    // SBinding has no default values, and a zero fill would not do: device 0 is a real controller,
    // so the empty state has to be written as kNoDevice.
    for (auto& page : m_aBindings)
        for (auto& player : page)
            for (auto& element : player)
                for (SBinding& b : element) b = {kNoDevice, 0};
}

// The latch arrays belong to the pad, and detaching everything is what frees them.
CQW_VirtualPad::~CQW_VirtualPad() { Detach(nullptr); }

void CQW_VirtualPad::PreInit() {}

void CQW_VirtualPad::ResolveInputs(float dt) {
    // Values come first because the other two steps read them. Tables are filled before messages
    // go out, so a listener called from SendInputMsg finds this frame's outputs in its attached
    // table.
    ReadDevices(dt);
    FillAttachment(dt);
    SendInputMsg(dt);
    ++m_iFrameCounter;
}

bool CQW_VirtualPad::SetBinding(int page, int player, int element, int slot, int device, int key) {
    // The key range spans both signed and unsigned bytes because one byte stores either. Keys -56
    // and 200 both become 0xC8, and KeyOf chooses the reading by device.
    if (page < 0 || page >= kPages || !ValidPlayer(player) || !ValidElement(element) || slot < 0 ||
        slot >= kBindings || device < kNoDevice || device >= IQW_VirtualPadSource::kDeviceCount || key < -128 ||
        key > 255) {
        return false;
    }
    m_aBindings[page][player][element][slot] = {static_cast<int8_t>(device), static_cast<uint8_t>(key)};
    return true;
}

bool CQW_VirtualPad::SetElementDigital(int page, int player, int element, bool digital) {
    if (page < 0 || page >= kPages || !ValidPlayer(player) || !ValidElement(element)) return false;
    m_aElementKinds[page][player][element] = digital ? 1 : 0;
    return true;
}

bool CQW_VirtualPad::EnablePage(int page, bool enabled) {
    if (page < 0 || page >= kPages) return false;
    m_abPageEnabled[page] = enabled;
    return true;
}

const CQW_VirtualPad::SVirtualPadElement* CQW_VirtualPad::GetElement(int player, int element) const {
    if (!ValidPlayer(player) || !ValidElement(element)) return nullptr;
    // Points into the pad's own array: the address stays good as long as the pad lives, while the
    // contents change from frame to frame.
    return &m_aPlayers[player].m_aElements[element];
}

int CQW_VirtualPad::GetKeyType(int player, int element) const {
    if (!ValidPlayer(player) || !ValidElement(element)) return 0;
    return m_aPlayers[player].m_aKeyTypes[element];
}

int CQW_VirtualPad::KeyOf(const SBinding& b) {
    // Undoes the narrowing of SetBinding: byte 0xC8 is 200 on device 4 and -56 on the other
    // devices.
    return b.m_cDevice == 4 ? static_cast<int>(b.m_ucKey) : static_cast<int>(static_cast<int8_t>(b.m_ucKey));
}

bool CQW_VirtualPad::IsConnected(int device) const {
    return m_poSource != nullptr && device >= 0 && device < IQW_VirtualPadSource::kDeviceCount &&
           m_poSource->IsConnected(device);
}

float CQW_VirtualPad::KeyValue(const SBinding& b) const {
    return m_poSource != nullptr ? m_poSource->GetKeyValue(b.m_cDevice, KeyOf(b)) : 0.0f;
}

// A player is usable when the page names at least one device for them and each element is
// satisfied by one of its slots. Slots {0, -1, -1} with controller 0 unplugged fail, because an
// empty slot counts only in first place. Slots {-1, 2, -1} pass at once, whatever controller 2
// does.
bool CQW_VirtualPad::IsPlayerUsable(int page, int player) const {
    if (page < 0 || page >= kPages) return false;
    const auto& bindings = m_aBindings[page][player];
    bool namesDevice = false;
    for (const auto& element : bindings)
        for (const SBinding& b : element) namesDevice |= b.m_cDevice != kNoDevice;
    // Without this test a blank page would pass, since the first slot of each element is empty and
    // so satisfied.
    if (!namesDevice) return false;
    for (const auto& element : bindings) {
        bool satisfied = false;
        for (int slot = 0; slot < kBindings && !satisfied; ++slot) {
            const int device = element[slot].m_cDevice;
            // An empty binding satisfies only as the element's first: "no key needed".
            satisfied = device == kNoDevice ? slot == 0 : IsConnected(device);
        }
        if (!satisfied) return false;
    }
    return true;
}

void CQW_VirtualPad::ReadDevices(float dt) {
    if (m_poSource != nullptr) m_poSource->Update(dt);
    // IsPlayerUsable and ReadElements work on this copy, so a page change made by a listener
    // during Fire reaches them on the next call.
    const int page = m_iCurrentPage;
    for (int p = 0; p < kPlayers; ++p) {
        SPlayer& player = m_aPlayers[p];
        const bool usable = IsPlayerUsable(page, p);
        bool justUsable = false;
        // Events mark changes only: a player who stays usable, or stays unusable, fires nothing.
        if (usable != player.m_bActive) {
            if (!usable) {
                // From here SendInputMsg skips the player, so held elements send no release
                // message; listeners have to take the unusable event as the end of them. Element
                // values stay as last read, but FillAttachment writes 0 for an inactive player.
                player.m_bActive = false;
                // The page may itself be the reason for the loss, for instance when it was set to
                // a negative number; there is then no binding row to walk.
                if (m_poFeedBackDriver != nullptr && page >= 0 && page < kPages) {
                    for (const auto& element : m_aBindings[page][p]) {
                        // Runs once per element, so a driver can be told to stop the same device
                        // many times in a row.
                        if (element[0].m_cDevice != kNoDevice) m_poFeedBackDriver->StopDevice(element[0].m_cDevice);
                    }
                }
                Fire(eEVENT_PLAYER_UNUSABLE, p);
            } else {
                // Key types and the active flag are set before the event, so a listener can query
                // both. The element values are still those of an earlier read at that point.
                SetAllKeyType(p);
                player.m_bActive = true;
                justUsable = true;
                Fire(eEVENT_PLAYER_USABLE, p);
            }
        }
        if (!player.m_bActive) continue;
        if (!m_bInitialised && !justUsable) {
            SetAllKeyType(p);
            justUsable = true;
        }
        ReadElements(page, p);
        // A key already held when the player becomes usable must send nothing until it
        // is let go: block on this frame's values, not on the ones from before.
        if (justUsable) {
            for (SVirtualPadElement& e : player.m_aElements) e.m_fBlockValue = e.m_fValue;
        }
    }
    m_bInitialised = true;
}

void CQW_VirtualPad::ReadElements(int page, int p) {
    if (page < 0 || page >= kPages) return;
    SPlayer& player = m_aPlayers[p];
    for (int j = 0; j < kElements; ++j) {
        SVirtualPadElement& element = player.m_aElements[j];
        const SBinding* bindings = m_aBindings[page][p][j];
        element.m_fPrevValue = element.m_fValue;
        if (m_aElementKinds[page][p][j] != 0) {
            // Digital: every bound key down. An element bound to nothing reads 0, not
            // "pressed forever".
            bool bound = false;
            bool allDown = true;
            for (int slot = 0; slot < kBindings; ++slot) {
                if (bindings[slot].m_cDevice == kNoDevice) continue;
                bound = true;
                // A digital element is a chord: with two keys bound, values 1.0 and 0.0 give 0. A
                // bound key on a disconnected device breaks the chord as well. The negated
                // comparison makes a value that is not a number count as up.
                if (!IsConnected(bindings[slot].m_cDevice) || !(KeyValue(bindings[slot]) >= kPressedKey)) allDown = false;
            }
            element.m_fValue = bound && allDown ? 1.0f : 0.0f;
            continue;
        }
        // Analog: the first connected binding with a value other than 0.
        bool found = false;
        // Slot order decides, not size: 0.1 in slot 0 beats 1.0 in slot 1. A later slot is reached
        // when the earlier ones are empty, disconnected or exactly 0.
        for (int slot = 0; slot < kBindings && !found; ++slot) {
            if (bindings[slot].m_cDevice == kNoDevice || !IsConnected(bindings[slot].m_cDevice)) continue;
            const float v = KeyValue(bindings[slot]);
            if (v != 0.0f) {
                element.m_fValue = v;
                found = true;
            }
        }
        if (found) continue;
        element.m_fValue = 0.0f;
        for (const SComposite& c : kComposites) {
            if (c.axis != j) continue;
            // The half pressed more recently wins.
            const float n = player.m_aElements[c.negative].m_fValue;
            const float q = player.m_aElements[c.positive].m_fValue;
            if (element.m_fPrevValue >= 0.0f) element.m_fValue = n > 0.0f ? -n : q;
            else element.m_fValue = q > 0.0f ? q : -n;
        }
    }
}

// Works out the key types from the current page and then resets the elements, so calling it also
// silences whatever is held until that reads 0.
void CQW_VirtualPad::SetAllKeyType(int p) {
    if (!ValidPlayer(p)) return;
    SPlayer& player = m_aPlayers[p];
    const int page = m_iCurrentPage;
    for (int j = 0; j < kElements; ++j) {
        int type = 0;
        if (page >= 0 && page < kPages) {
            for (const SBinding& b : m_aBindings[page][p][j]) {
                if (b.m_cDevice == kNoDevice) continue;
                if (b.m_cDevice < IQW_VirtualPadSource::kControllerCount) {
                    // A true answer also means m_poSource is not null, which the next line relies
                    // on. A disconnected controller passes the choice on to the next slot.
                    if (!IsConnected(b.m_cDevice)) continue;
                    type = m_poSource->GetKeyType(b.m_cDevice, KeyOf(b));
                }
                break;  // a connected controller or one of the further devices settles it
            }
        }
        player.m_aKeyTypes[j] = type;
    }
    // Type 0 means no slot gave a type. Element 11, for example, then takes the type of element 6.
    for (const SComposite& c : kComposites) {
        if (player.m_aKeyTypes[c.axis] == 0) player.m_aKeyTypes[c.axis] = player.m_aKeyTypes[c.keyTypeFrom];
    }
    ResetElements(p);
}

void CQW_VirtualPad::ResetElements(int p) {
    for (SVirtualPadElement& e : m_aPlayers[p].m_aElements) {
        // Clearing the held flag drops a pending release without sending it. The value itself is
        // kept and becomes the block value, so an element that is not at 0 stays silent.
        e.m_bHeld = false;
        e.m_fPrevValue = 0.0f;
        e.m_fBlockValue = e.m_fValue;
        e.m_fRepeatTimer = 0.0f;
    }
}

void CQW_VirtualPad::FillAttachment(float) {
    for (int a = 0; a < m_iAttachments; ++a) {
        SAttachment& attachment = m_aAttachments[a];
        for (int i = 0; i < attachment.m_iCount; ++i) {
            const SVirtualKey& key = attachment.m_pKeys[i];
            // The direction bit is dropped for the lookup: codes 0x0A and 0x4A both read element
            // 10, and both outputs receive its signed value.
            const int element = key.m_ucCode & ~SInputMessage::kNegative;
            if (!IsPlayerActive(key.m_cPlayer) || !ValidElement(element)) {
                attachment.m_pOutputs[i] = 0.0f;
                continue;
            }
            const float v = m_aPlayers[key.m_cPlayer].m_aElements[element].m_fValue;
            // The frame that clears the latch still outputs 0, as the value is 0 then; later
            // frames pass the value through. An inactive player skips this step, so the latch
            // survives until the player is back.
            if (attachment.m_pLatches[i]) {
                attachment.m_pOutputs[i] = 0.0f;
                if (v == 0.0f) attachment.m_pLatches[i] = false;
            } else {
                attachment.m_pOutputs[i] = v;
            }
        }
    }
}

void CQW_VirtualPad::SendInputMsg(float dt) {
    for (int p = 0; p < kPlayers; ++p) {
        if (!m_aPlayers[p].m_bActive) continue;
        for (int j = 0; j < kElements; ++j) {
            SVirtualPadElement& element = m_aPlayers[p].m_aElements[j];
            // The message lives on the stack for one element and listeners get its address, so a
            // listener that wants to keep it must copy it during the call.
            SInputMessage message;
            message.pad = static_cast<int8_t>(p);
            message.command = static_cast<uint8_t>(j | (element.m_fValue < 0.0f ? SInputMessage::kNegative : 0));
            message.repeat = 0;
            message.released = 0;
            ManageElement(&element, &message, dt);
        }
    }
}

void CQW_VirtualPad::ManageElement(SVirtualPadElement* element, SInputMessage* message, float dt) {
    // The block follows the value until that reads exactly 0. The frame in which it reaches 0
    // still returns here, so a new press can go out from the next frame on.
    if (element->m_fBlockValue != 0.0f) {
        element->m_fBlockValue = element->m_fValue;
        return;
    }
    if (element->m_fValue > kPressedElement) {
        // The timer is looked at before it is counted down, with no slack: at 60 frames a
        // second the first repeat comes 11 frames after the press and the next ones every
        // 4 frames. Input scripts and menus count frames on that rhythm.
        if (element->m_fRepeatTimer <= 0.0f) {
            // m_bHeld still describes the time before this message: false makes it a press
            // followed by the long wait, true a repeat followed by the short one. That is why it
            // is set last.
            message->repeat = element->m_bHeld ? 1 : 0;
            message->released = 0;
            element->m_fRepeatTimer = element->m_bHeld ? kNextRepeat : kFirstRepeat;
            Fire(eEVENT_INPUT, reinterpret_cast<intptr_t>(message));
            element->m_bHeld = true;
        } else {
            element->m_fRepeatTimer -= dt;
        }
        return;
    }
    // At or below the threshold the timer is cleared, so the next press is sent at once instead of
    // waiting out an old repeat delay.
    element->m_fRepeatTimer = 0.0f;
    if (element->m_bHeld) {
        message->repeat = 0;
        message->released = 1;
        element->m_bHeld = false;
        Fire(eEVENT_INPUT, reinterpret_cast<intptr_t>(message));
    }
}

bool CQW_VirtualPad::Attach(SVirtualKey* keys, float* outputs, int count, bool latched) {
    if (keys == nullptr || outputs == nullptr || count <= 0 || m_iAttachments >= kMaxAttachments) return false;
    // The one allocation happens before a place is taken, so a failure leaves the attachment list
    // unchanged. Keys and outputs are stored as plain pointers; the latches are the part the pad
    // owns.
    bool* latches = NOX::NoxNewA<bool>(static_cast<unsigned long>(count), "", 0, "", 32);
    if (latches == nullptr) return false;
    for (int i = 0; i < count; ++i) latches[i] = latched;
    SAttachment& a = m_aAttachments[m_iAttachments++];
    a.m_iCount = count;
    a.m_pKeys = keys;
    a.m_pOutputs = outputs;
    a.m_pLatches = latches;
    return true;
}

void CQW_VirtualPad::Detach(SVirtualKey* keys) {
    if (keys == nullptr) {
        for (int i = 0; i < m_iAttachments; ++i) NOX::NOX_SAFE_DELETE_A(m_aAttachments[i].m_pLatches);
        m_iAttachments = 0;
        return;
    }
    for (int i = 0; i < m_iAttachments; ++i) {
        if (m_aAttachments[i].m_pKeys != keys) continue;
        NOX::NOX_SAFE_DELETE_A(m_aAttachments[i].m_pLatches);
        // Closes the gap and keeps the remaining attachments in order. The copies move the latch
        // pointers too, so the old last place is reset without a delete: its array now belongs to
        // the entry before it.
        for (int k = i; k + 1 < m_iAttachments; ++k) m_aAttachments[k] = m_aAttachments[k + 1];
        --m_iAttachments;
        m_aAttachments[m_iAttachments] = SAttachment();
        return;
    }
}

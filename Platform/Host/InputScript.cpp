/*
 * Turns a text script into an ordered list of controller and drive changes, and applies a single
 * change to a controller state. Load gathers a file's bytes and hands them to Parse, which cuts
 * each line into tokens, works out its frame and lets a LineReader fill one InputChange from the
 * rest. The changes collect in a local list that replaces m_changes only once the whole script has
 * been read, so a faulty script leaves none behind. Apply keeps no state and does not look at the
 * frame: deciding when a change is due is up to its caller.
 */
#include "Platform/Host/InputScript.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Platform/PAD/PAD.h"
#include "Platform/WPAD/WPAD.h"

namespace Host {

namespace {

// One row of a word table. The value is unsigned so that button masks and error codes share the
// type; negative codes are stored as their bit pattern and cast back to int32_t by the reader.
struct Name {
    const char* text;
    uint32_t value;
};

const Name kRemoteButtons[] = {
    {"LEFT", WPAD_BUTTON_LEFT}, {"RIGHT", WPAD_BUTTON_RIGHT}, {"DOWN", WPAD_BUTTON_DOWN}, {"UP", WPAD_BUTTON_UP},
    {"PLUS", WPAD_BUTTON_PLUS}, {"2", WPAD_BUTTON_2},         {"1", WPAD_BUTTON_1},       {"B", WPAD_BUTTON_B},
    {"A", WPAD_BUTTON_A},       {"MINUS", WPAD_BUTTON_MINUS}, {"Z", WPAD_BUTTON_Z},       {"C", WPAD_BUTTON_C},
    {"HOME", WPAD_BUTTON_HOME},
};
const Name kPadButtons[] = {
    {"LEFT", PAD_BUTTON_LEFT}, {"RIGHT", PAD_BUTTON_RIGHT}, {"DOWN", PAD_BUTTON_DOWN}, {"UP", PAD_BUTTON_UP},
    {"Z", PAD_TRIGGER_Z},      {"R", PAD_TRIGGER_R},        {"L", PAD_TRIGGER_L},       {"A", PAD_BUTTON_A},
    {"B", PAD_BUTTON_B},       {"X", PAD_BUTTON_X},         {"Y", PAD_BUTTON_Y},        {"START", PAD_BUTTON_START},
};
const Name kRemoteProbes[] = {
    {"ok", static_cast<uint32_t>(WPAD_ERR_NONE)},
    {"none", static_cast<uint32_t>(WPAD_ERR_NO_CONTROLLER)},
    {"busy", static_cast<uint32_t>(WPAD_ERR_BUSY)},
    {"error", static_cast<uint32_t>(WPAD_ERR_TRANSFER)},
};
const Name kPadProbes[] = {
    {"ok", static_cast<uint32_t>(PAD_ERR_NONE)},
    {"none", static_cast<uint32_t>(PAD_ERR_NO_CONTROLLER)},
    {"notready", static_cast<uint32_t>(PAD_ERR_NOT_READY)},
    {"error", static_cast<uint32_t>(PAD_ERR_TRANSFER)},
};
// The drive's states: the disc is fine again (ok, insert), taken out, another disc, a
// disc that cannot be read, a drive that has failed for good.
const Name kDriveStates[] = {
    {"ok", 0u},
    {"insert", 0u},
    {"eject", 4u},
    {"wrong", 6u},
    {"retry", 11u},
    {"fatal", static_cast<uint32_t>(-1)},
};
// There is no word for "unchanged": leaving the device out of a probe line is what keeps the type.
const Name kDeviceTypes[] = {
    {"core", WPAD_DEV_CORE},
    {"nunchuk", WPAD_DEV_NUNCHUK},
    {"classic", WPAD_DEV_CLASSIC},
};

// Compares without regard to case, folding ASCII letters only, so the result does not depend on
// the locale. The length test comes first: a mere prefix does not match, and b is not read past
// its end.
bool SameText(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Linear search in which the first match wins. On a miss the value is left as it was, so callers
// must test the result.
template <size_t N>
bool Lookup(const Name (&table)[N], const std::string& token, uint32_t& value) {
    for (const Name& n : table) {
        if (SameText(token, n.text)) {
            value = n.value;
            return true;
        }
    }
    return false;
}

// Accepts 1 to 18 decimal digits from the given position on. Eighteen digits stay below 10^18, so
// the later strtoull cannot overflow. The first half of the size test also keeps the subtraction
// in the second from wrapping.
bool Digits(const std::string& s, size_t from) {
    if (s.size() <= from || s.size() - from > 18) return false;
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

bool Real(const std::string& s, float low, float high, float& out) {
    if (s.empty()) return false;
    // strtod sets errno on a range error but does not reset it on success, so an older value would
    // be taken for a fault.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The end pointer must reach the end of the token, so "0.5x" is refused. strtod also reads
    // "nan", for which both range comparisons are false; isfinite is what turns it away.
    if (end != s.c_str() + s.size() || errno != 0 || !std::isfinite(v) || v < low || v > high) return false;
    out = static_cast<float>(v);
    return true;
}

bool Integer(const std::string& s, long low, long high, int32_t& out) {
    if (s.empty() || s.size() > 12) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // The range is checked while the value is still a long, before it is narrowed. Base 10 is
    // fixed, so "010" is ten and "0x10" fails at the x.
    if (end != s.c_str() + s.size() || errno != 0 || v < low || v > high) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// One line's reading; the first fault is kept in m_error.
class LineReader {
public:
    // Both arguments are kept by reference and must outlive the reader. Read expects at least two
    // tokens, frame and target, which Parse has checked.
    LineReader(const std::vector<std::string>& tokens, InputChange& change) : m_tokens(tokens), m_change(change) {}

    // Chooses by target first, then by command. After a false result the change may be half filled
    // and is to be thrown away.
    bool Read() {
        const std::string& target = m_tokens[1];
        if (SameText(target, "drive")) {
            m_change.op = InputChange::kDrive;
            if (m_tokens.size() != 3) return Fail("\"drive\" takes one state");
            uint32_t v = 0;
            if (!Lookup(kDriveStates, m_tokens[2], v)) return Fail("unknown drive state \"" + m_tokens[2] + "\"");
            // Undoes the table's cast: "fatal" is stored as 0xFFFFFFFF and becomes -1 again.
            m_change.probe = static_cast<int32_t>(v);
            return true;
        }
        // The exact length makes target[6] readable and allows one digit only: "remote12" has
        // eight characters and is refused.
        if (target.size() == 7 && SameText(target.substr(0, 6), "remote") && target[6] >= '0' && target[6] <= '3') {
            m_change.pad = false;
            m_change.index = static_cast<uint8_t>(target[6] - '0');
        } else if (target.size() == 4 && SameText(target.substr(0, 3), "pad") && target[3] >= '0' && target[3] <= '3') {
            m_change.pad = true;
            m_change.index = static_cast<uint8_t>(target[3] - '0');
        } else {
            return Fail("\"" + target + "\" is neither remote0..remote3, pad0..pad3 nor drive");
        }
        // Must come before the command readers, which use m_tokens[2], and before Count, whose
        // unsigned subtraction of 3 would wrap on a shorter line.
        if (m_tokens.size() < 3) return Fail("a command is missing");
        return m_change.pad ? ReadPad() : ReadRemote();
    }

    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& what) {
        m_error = what;
        return false;
    }
    bool Count(size_t arguments) {
        if (m_tokens.size() - 3 == arguments) return true;
        return Fail("\"" + m_tokens[2] + "\" takes " + std::to_string(arguments) + " argument(s)");
    }
    // Index 0 is the first token after frame, target and command; the caller has to know that it
    // exists.
    const std::string& Arg(size_t i) const { return m_tokens[3 + i]; }

    // Last resort of both ReadRemote and ReadPad once their own commands have not matched, which
    // is why the "unknown command" fault for either device is raised here.
    template <size_t N>
    bool Buttons(const Name (&table)[N]) {
        const std::string& command = m_tokens[2];
        if (SameText(command, "hold")) m_change.op = InputChange::kHold;
        else if (SameText(command, "press")) m_change.op = InputChange::kPress;
        else if (SameText(command, "release")) m_change.op = InputChange::kRelease;
        else return Fail("unknown command \"" + command + "\"");
        if (m_tokens.size() == 3) return Fail("\"" + command + "\" needs buttons");
        m_change.bits = 0;
        // "hold none" leaves bits at 0, which lets go of all buttons when applied. The word counts
        // only alone and only after hold; in "press none" it is looked up as a button and fails.
        if (m_change.op == InputChange::kHold && m_tokens.size() == 4 && SameText(Arg(0), "none")) return true;
        for (size_t i = 3; i < m_tokens.size(); ++i) {
            uint32_t bit = 0;
            if (!Lookup(table, m_tokens[i], bit)) return Fail("unknown button \"" + m_tokens[i] + "\"");
            m_change.bits |= bit;
        }
        return true;
    }

    // n may be at most 3, the size of InputChange::value.
    bool Reals(size_t n, float low, float high) {
        if (!Count(n)) return false;
        for (size_t i = 0; i < n; ++i) {
            if (!Real(Arg(i), low, high, m_change.value[i])) {
                return Fail("\"" + Arg(i) + "\" is not a number from " + Format(low) + " to " + Format(high));
            }
        }
        return true;
    }

    // Reads a pair, filling both entries of InputChange::number.
    bool Integers(long low, long high) {
        if (!Count(2)) return false;
        for (size_t i = 0; i < 2; ++i) {
            if (!Integer(Arg(i), low, high, m_change.number[i])) {
                return Fail("\"" + Arg(i) + "\" is not a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high));
            }
        }
        return true;
    }

    // %g keeps the bounds short in messages: "-8", where std::to_string would give "-8.000000".
    static std::string Format(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return text;
    }

    bool ReadRemote() {
        const std::string& command = m_tokens[2];
        if (SameText(command, "probe")) {
            m_change.op = InputChange::kProbe;
            if (m_tokens.size() != 4 && m_tokens.size() != 5) return Fail("\"probe\" takes a result and maybe a device");
            uint32_t v = 0;
            if (!Lookup(kRemoteProbes, Arg(0), v)) return Fail("unknown probe result \"" + Arg(0) + "\"");
            m_change.probe = static_cast<int32_t>(v);
            m_change.deviceType = InputChange::kKeepType;
            // The device is looked up only if a fifth token is there: "probe ok" keeps the type,
            // "probe ok nunchuk" sets it.
            if (m_tokens.size() == 5 && !Lookup(kDeviceTypes, Arg(1), m_change.deviceType)) {
                return Fail("unknown device \"" + Arg(1) + "\"");
            }
            return true;
        }
        if (SameText(command, "accel")) {
            m_change.op = InputChange::kAccel;
            return Reals(3, -8.0f, 8.0f);
        }
        if (SameText(command, "nunchuk-accel")) {
            m_change.op = InputChange::kNunchukAccel;
            return Reals(3, -8.0f, 8.0f);
        }
        if (SameText(command, "stick")) {
            m_change.op = InputChange::kStick;
            return Reals(2, -1.0f, 1.0f);
        }
        if (SameText(command, "pointer")) {
            // Tested ahead of the coordinates, since Reals would reject "off" for having one
            // argument instead of two.
            if (m_tokens.size() == 4 && SameText(Arg(0), "off")) {
                m_change.op = InputChange::kPointerOff;
                return true;
            }
            m_change.op = InputChange::kPointer;
            return Reals(2, -2.0f, 2.0f);
        }
        return Buttons(kRemoteButtons);
    }

    // Shares words such as "stick" with the remote but reads whole numbers. The ranges matter to
    // Apply, which narrows sticks to int8_t and triggers and analog values to uint8_t without
    // checking again.
    bool ReadPad() {
        const std::string& command = m_tokens[2];
        if (SameText(command, "probe")) {
            m_change.op = InputChange::kProbe;
            if (!Count(1)) return false;
            uint32_t v = 0;
            if (!Lookup(kPadProbes, Arg(0), v)) return Fail("unknown probe result \"" + Arg(0) + "\"");
            m_change.probe = static_cast<int32_t>(v);
            return true;
        }
        if (SameText(command, "stick")) {
            m_change.op = InputChange::kStick;
            return Integers(-128, 127);
        }
        if (SameText(command, "cstick")) {
            m_change.op = InputChange::kCStick;
            return Integers(-128, 127);
        }
        if (SameText(command, "triggers")) {
            m_change.op = InputChange::kTriggers;
            return Integers(0, 255);
        }
        if (SameText(command, "analog")) {
            m_change.op = InputChange::kAnalog;
            return Integers(0, 255);
        }
        return Buttons(kPadButtons);
    }

    const std::vector<std::string>& m_tokens;
    InputChange& m_change;
    std::string m_error;
};

}  // namespace

bool InputScript::Parse(const char* text, size_t size, std::string& error) {
    // Cleared before any test, so a failed call also drops the changes of an earlier successful
    // one.
    m_changes.clear();
    if (size > kMaxBytes) {
        error = "the script is larger than " + std::to_string(kMaxBytes) + " bytes";
        return false;
    }
    std::vector<InputChange> changes;
    uint64_t previous = 0;
    size_t lineNumber = 0;
    size_t at = 0;
    std::vector<std::string> tokens;
    while (at < size) {
        // Blank and comment lines count too, so the number in a message matches the one an editor
        // shows.
        ++lineNumber;
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        size_t stop = end;
        // A '#' starts a comment even inside a word: "A#x" is read as "A".
        for (size_t i = at; i < end; ++i) {
            if (text[i] == '#') {
                stop = i;
                break;
            }
        }
        tokens.clear();
        size_t i = at;
        while (i < stop) {
            while (i < stop && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
            size_t from = i;
            while (i < stop && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') ++i;
            if (i > from) tokens.emplace_back(text + from, i - from);
        }
        // Steps over the newline. For a last line without one this gives size + 1, which ends the
        // loop as well.
        at = end + 1;
        if (tokens.empty()) continue;

        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (tokens.size() < 2) {
            error = where + "a frame needs a controller and a command";
            return false;
        }
        const std::string& frameText = tokens[0];
        // A leading '+' counts from the frame of the previous change, or from 0 on the first.
        // After a line at 100, "+5" means 105 and a following "+0" means 105 again.
        const bool relative = frameText[0] == '+';
        if (!Digits(frameText, relative ? 1 : 0)) {
            error = where + "\"" + frameText + "\" is not a frame number";
            return false;
        }
        const uint64_t n = std::strtoull(frameText.c_str() + (relative ? 1 : 0), nullptr, 10);
        const uint64_t frame = relative ? previous + n : n;
        // previous is at most 2^48 and n below 10^18, so the sum above cannot wrap before it is
        // compared here.
        if (n > kMaxFrame || frame > kMaxFrame) {
            error = where + "frame " + frameText + " is too far";
            return false;
        }
        // Equal frames are allowed, and their changes stay in script order. Only an absolute
        // number can go backwards.
        if (frame < previous) {
            error = where + "frame " + std::to_string(frame) + " comes before frame " + std::to_string(previous);
            return false;
        }
        InputChange change;
        change.frame = frame;
        LineReader reader(tokens, change);
        if (!reader.Read()) {
            error = where + reader.Error();
            return false;
        }
        changes.push_back(change);
        previous = frame;
    }
    m_changes.swap(changes);
    return true;
}

bool InputScript::Load(const std::string& path, std::string& error) {
    m_changes.clear();
    // Binary mode hands over the bytes unchanged; carriage returns are dealt with in Parse, as
    // blanks.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::string bytes;
    char buffer[65536];
    // The last block is usually short: read then reports failure although gcount bytes have
    // arrived, so these must still be appended.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<size_t>(in.gcount()));
        // Stops soon after the limit is passed, without reading the rest; Parse then refuses the
        // size and words the error.
        if (bytes.size() > kMaxBytes) break;
    }
    if (in.bad()) {
        error = "cannot be read";
        return false;
    }
    return Parse(bytes.data(), bytes.size(), error);
}

// Changes set levels that last until another change touches them: a pressed button stays down
// until a release or a hold without it.
void InputScript::Apply(const InputChange& c, ControllerSet& set) {
    // Handled before the index is looked at, because a drive change names no port.
    if (c.op == InputChange::kDrive) {
        set.driveError = c.probe;
        return;
    }
    if (c.index >= kRemoteCount) return;
    if (!c.pad) {
        RemoteInput& r = set.remote[c.index];
        switch (c.op) {
        case InputChange::kProbe:
            r.probe = c.probe;
            if (c.deviceType != InputChange::kKeepType) r.deviceType = c.deviceType;
            break;
        // Hold replaces the whole mask while press and release touch only their own bits. With A
        // held, "hold B" leaves B alone, but "press B" leaves A and B.
        case InputChange::kHold: r.buttons = c.bits; break;
        case InputChange::kPress: r.buttons |= c.bits; break;
        case InputChange::kRelease: r.buttons &= ~c.bits; break;
        case InputChange::kAccel:
            for (int i = 0; i < 3; ++i) r.accel[i] = c.value[i];
            break;
        case InputChange::kNunchukAccel:
            for (int i = 0; i < 3; ++i) r.nunchukAccel[i] = c.value[i];
            break;
        case InputChange::kStick:
            r.stick[0] = c.value[0];
            r.stick[1] = c.value[1];
            break;
        case InputChange::kPointer:
            r.pointerSeen = true;
            r.pointer[0] = c.value[0];
            r.pointer[1] = c.value[1];
            break;
        // The last coordinates stay in place; only the flag says that the pointer is not seen.
        case InputChange::kPointerOff: r.pointerSeen = false; break;
        default: break;
        }
        return;
    }
    PadInput& p = set.pad[c.index];
    switch (c.op) {
    case InputChange::kProbe: p.err = static_cast<int8_t>(c.probe); break;
    case InputChange::kHold: p.buttons = static_cast<uint16_t>(c.bits); break;
    case InputChange::kPress: p.buttons = static_cast<uint16_t>(p.buttons | c.bits); break;
    // The complement is taken in 32 bits; the cast back to 16 drops the upper half, which the AND
    // has already cleared.
    case InputChange::kRelease: p.buttons = static_cast<uint16_t>(p.buttons & ~c.bits); break;
    case InputChange::kStick:
        p.stick[0] = static_cast<int8_t>(c.number[0]);
        p.stick[1] = static_cast<int8_t>(c.number[1]);
        break;
    case InputChange::kCStick:
        p.cstick[0] = static_cast<int8_t>(c.number[0]);
        p.cstick[1] = static_cast<int8_t>(c.number[1]);
        break;
    case InputChange::kTriggers:
        p.trigger[0] = static_cast<uint8_t>(c.number[0]);
        p.trigger[1] = static_cast<uint8_t>(c.number[1]);
        break;
    case InputChange::kAnalog:
        p.analog[0] = static_cast<uint8_t>(c.number[0]);
        p.analog[1] = static_cast<uint8_t>(c.number[1]);
        break;
    // Operations that exist only for remotes, such as kAccel, leave a pad unchanged.
    default: break;
    }
}

}  // namespace Host

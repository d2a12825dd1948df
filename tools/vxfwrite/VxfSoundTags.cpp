// The sound lines: "DefineSound id=n name=Template", "StartSound id=n [in=] [out=]
// [loops=] [envelope=position,left,right,...] [syncstop] [nomultiple]" and
// "SoundStreamHead2 [rate=] [bits=] [channels=] [compression=] [streamrate=]
// [streambits=] [streamchannels=] [samples=] [latency=]".
#include <algorithm>

#include "tools/vxfwrite/VxfWriter.h"

namespace Vxf {

bool WriteDefineSound(const Line& line, Writer&, Body* body, std::string* error) {
    if (!line.args.empty()) {
        *error = line.Error("DefineSound fields are written key=value");
        return false;
    }
    if (!OnlyFields(line, {"id", "name"}, error)) return false;
    if (!line.Has("id") || !line.Has("name")) {
        *error = line.Error("DefineSound needs an id and a name");
        return false;
    }
    int64_t id = 0;
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    const std::string& name = line.fields.at("name");
    // The name is written without a length and ends at its first zero byte, so one inside it would
    // cut it short.
    if (name.find('\0') != std::string::npos) {
        *error = line.Error("the sound name holds a zero byte");
        return false;
    }
    // The id and the name have been checked by now, so a refused line leaves body as it was.
    body->U16(static_cast<uint16_t>(id));
    body->U16(0);  // not read by the player
    body->Bytes(name);
    body->U8(0);
    return true;
}

// The sound info record: flags (bit 5 sync stop, 4 no multiple, 3 envelope, 2 loops,
// 1 out point, 0 in point), then the values the flags announce.
bool WriteStartSound(const Line& line, Writer&, Body* body, std::string* error) {
    if (!OnlyFields(line, {"id", "in", "out", "loops", "envelope"}, error)) return false;
    bool syncStop = false, noMultiple = false;
    // The bare words set flags only and may come in any order or be repeated.
    for (const std::string& word : line.args) {
        if (word == "syncstop") {
            syncStop = true;
        } else if (word == "nomultiple") {
            noMultiple = true;
        } else {
            *error = line.Error("StartSound takes the words syncstop and nomultiple, not \"" + word + "\"");
            return false;
        }
    }
    if (!line.Has("id")) {
        *error = line.Error("StartSound needs an id");
        return false;
    }
    // 64-bit variables hold the full unsigned 32-bit range that in and out allow.
    int64_t id = 0, in = 0, out = 0, loops = 0;
    if (!line.Int("id", 0, 0xFFFF, &id, error)) return false;
    if (line.Has("in") && !line.Int("in", 0, 0xFFFFFFFFll, &in, error)) return false;
    if (line.Has("out") && !line.Int("out", 0, 0xFFFFFFFFll, &out, error)) return false;
    if (line.Has("loops") && !line.Int("loops", 0, 0xFFFF, &loops, error)) return false;
    std::vector<int64_t> envelope;
    if (line.Has("envelope")) {
        const std::string& text = line.fields.at("envelope");
        // One more than the commas is the number of values, which IntList needs to be told.
        // "0,65535,65535,44100,0,0" has 5 commas, so 6 values and 2 points. An empty text counts
        // as 1 and is refused below.
        const size_t count = static_cast<size_t>(std::count(text.begin(), text.end(), ',')) + 1;
        // The number of points is written as a single byte, hence 255.
        if (count % 3 != 0 || count / 3 > 255) {
            *error = line.Error("the envelope is up to 255 points of position,left,right");
            return false;
        }
        // IntList applies one range to the whole list, so it gets the wide one that positions
        // need, and the levels are checked again in the loop below.
        if (!line.IntList("envelope", count, 0, 0xFFFFFFFFll, &envelope, error)) return false;
        // The count is a multiple of three, so i + 1 and i + 2 stay inside the list.
        for (size_t i = 0; i < envelope.size(); i += 3) {
            if (envelope[i + 1] > 0xFFFF || envelope[i + 2] > 0xFFFF) {
                *error = line.Error("an envelope level is above 65535");
                return false;
            }
        }
    }
    // Flags for the optional values depend on whether the field was given: loops=0 still sets 0x04
    // and is written. "id=3 loops=2 syncstop" gives 0x20 + 0x04 = 0x24 and a body of 2 + 1 + 2 = 5
    // bytes.
    const uint8_t flags = static_cast<uint8_t>((syncStop ? 0x20 : 0) | (noMultiple ? 0x10 : 0) |
                                               (line.Has("envelope") ? 0x08 : 0) | (line.Has("loops") ? 0x04 : 0) |
                                               (line.Has("out") ? 0x02 : 0) | (line.Has("in") ? 0x01 : 0));
    body->U16(static_cast<uint16_t>(id));
    body->U8(flags);
    // The values follow in the order of their flag bits, lowest first; a reader has only the flags
    // to find them by.
    if (flags & 0x01) body->U32(static_cast<uint32_t>(in));
    if (flags & 0x02) body->U32(static_cast<uint32_t>(out));
    if (flags & 0x04) body->U16(static_cast<uint16_t>(loops));
    if (flags & 0x08) {
        // Each point takes 8 bytes: a 32-bit position and two 16-bit levels.
        body->U8(static_cast<uint8_t>(envelope.size() / 3));
        for (size_t i = 0; i < envelope.size(); i += 3) {
            body->U32(static_cast<uint32_t>(envelope[i]));
            body->U16(static_cast<uint16_t>(envelope[i + 1]));
            body->U16(static_cast<uint16_t>(envelope[i + 2]));
        }
    }
    return true;
}

// Ten bytes: one not read, then the playback rate code, 16 bits (1) or 8 (0), two
// channels (1) or one (0), the compression, the stream's rate, bits and channels alike,
// the sample count and the latency seek (signed bytes; the latency only with
// compression 2, and written only then).
bool WriteSoundStreamHead2(const Line& line, Writer&, Body* body, std::string* error) {
    if (!line.args.empty()) {
        *error = line.Error("SoundStreamHead2 fields are written key=value");
        return false;
    }
    if (!OnlyFields(line, {"rate", "bits", "channels", "compression", "streamrate", "streambits", "streamchannels",
                           "samples", "latency"},
                    error)) {
        return false;
    }
    // Each entry holds a key, its range and a value that starts as the default and is replaced
    // when the line gives the key. The code below picks entries by index, so the order of the
    // table must not change without it. A line with no fields gives the bytes 0, 3, 1, 1, 0, 3, 1,
    // 1, 0.
    struct Field {
        const char* key;
        int64_t low, high, value;
    } fields[] = {
        {"rate", 0, 255, 3},       {"bits", 8, 16, 16},         {"channels", 1, 2, 2},
        {"compression", 0, 255, 0}, {"streamrate", 0, 255, 3},   {"streambits", 8, 16, 16},
        {"streamchannels", 1, 2, 2}, {"samples", -128, 127, 0},  {"latency", -128, 127, 0},
    };
    // The loop variable is a reference so that Int stores into the table itself.
    for (Field& f : fields) {
        if (line.Has(f.key) && !line.Int(f.key, f.low, f.high, &f.value, error)) return false;
    }
    // Entries 1 and 5 are bits and streambits. Their range of 8 to 16 also lets 9 to 15 through,
    // so the two legal sizes are checked here, before anything is written.
    for (int i : {1, 5}) {
        if (fields[i].value != 8 && fields[i].value != 16) {
            *error = line.Error(std::string(fields[i].key) + " is 8 or 16");
            return false;
        }
    }
    body->U8(0);
    body->U8(static_cast<uint8_t>(fields[0].value));
    // Bits and channels are stored as one-or-zero codes, not as the numbers in the source: 16
    // becomes 1 and 8 becomes 0, two channels become 1 and one becomes 0.
    body->U8(fields[1].value == 16 ? 1 : 0);
    body->U8(fields[2].value == 2 ? 1 : 0);
    body->U8(static_cast<uint8_t>(fields[3].value));
    body->U8(static_cast<uint8_t>(fields[4].value));
    body->U8(fields[5].value == 16 ? 1 : 0);
    body->U8(fields[6].value == 2 ? 1 : 0);
    // A negative count is stored in two's complement, so -1 is written as 0xFF.
    body->U8(static_cast<uint8_t>(static_cast<int8_t>(fields[7].value)));
    // Entry 3 is the compression. With any other value the body ends after nine bytes, even if the
    // line gave a latency.
    if (fields[3].value == 2) body->U8(static_cast<uint8_t>(static_cast<int8_t>(fields[8].value)));
    return true;
}

}  // namespace Vxf

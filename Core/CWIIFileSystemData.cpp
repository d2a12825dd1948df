// The synchronous data path: lengths, the read window, seeks, reads and writes.
#include "Core/CWIIFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Core/CLog.h"
#include "Core/CWIIFileSystemDetail.h"
#include "Core/NoxNew.h"
#include "Platform/OS/OS.h"

namespace NOX {

using namespace wiifs;

// Serves length, seek, read and write requests by switching on the slot's device: disc, NAND or a
// host stdio stream. A slot with a window buffer reads through it: fseek and fread pick the block
// that covers the position, LoadWindow fills it, and the bytes are copied out. A slot without one
// reads straight from the device. These paths share m_uiPosition, the logical position, which can
// differ from the device's own after a window load. A write therefore seeks first unless
// appending, then drops the window so that the next read loads it afresh.
u32 CWIIFileSystem::Length(GFileEx* slot) {
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            return slot->m_DvdInfo.length;
        case FSDEVICE_HDD0: {
            u32 length = 0;
            return NANDGetLength(&slot->m_NandInfo, &length) == NAND_RESULT_OK ? length : 0;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            if (!f) return 0;
            // fstat sees only what has reached the system, so bytes still in the stdio buffer must
            // be flushed or the length comes out short. Clearing the flag spares later queries the
            // flush until the next write.
            if (slot->m_bHostDirty) {
                std::fflush(f);
                slot->m_bHostDirty = false;
            }
            struct stat st;
            if (::fstat(::fileno(f), &st) != 0 || st.st_size < 0) return 0;
            return static_cast<u32>(std::min<u64>(static_cast<u64>(st.st_size), 0xFFFFFFFFu));
        }
        default:
            return 0;
    }
}

// Returns false only when the device fails. A start at or past the end succeeds with zero valid
// bytes, so callers must still check m_uiWindowValid. Moves the NAND or host position but leaves
// m_uiPosition alone.
bool CWIIFileSystem::LoadWindow(GFileEx* slot, u32 windowStart) {
    u32 length = Length(slot);
    // With a 0x4000-byte window and a 0x5000-byte file, the window at 0x4000 gets n = 0x1000.
    u32 n = windowStart < length ? std::min(length - windowStart, slot->m_uiWindowSize) : 0;
    u32 got = 0;
    bool ok = true;
    if (n > 0) {
        switch (slot->m_eDevice) {
            case FSDEVICE_DVD: {
                // The window is 32-byte aligned and holds the rounded length.
                s32 r = DVDReadPrio(&slot->m_DvdInfo, slot->m_pWindow, static_cast<s32>(RoundUp32(n)),
                                    static_cast<s32>(windowStart), kDiscPriority);
                ok = r >= 0;
                // Only n bytes count as valid; the padding from rounding up to 32 stays invisible
                // to readers.
                got = ok ? n : 0;
                break;
            }
            case FSDEVICE_HDD0: {
                s32 r = NANDSeek(&slot->m_NandInfo, static_cast<s32>(windowStart), NAND_SEEK_SET);
                if (r < 0) {
                    slot->m_iLastNandResult = r;
                    ok = false;
                    break;
                }
                r = NANDRead(&slot->m_NandInfo, slot->m_pWindow, n);
                slot->m_iLastNandResult = r < 0 ? r : 0;
                ok = r >= 0;
                got = ok ? static_cast<u32>(r) : 0;
                break;
            }
            case FSDEVICE_HOST: {
                std::FILE* f = HostFile(slot);
                if (!f || std::fseek(f, static_cast<long>(windowStart), SEEK_SET) != 0) {
                    ok = false;
                    break;
                }
                // A short read is no failure here: the smaller count becomes m_uiWindowValid, and
                // fread checks against it.
                got = static_cast<u32>(std::fread(slot->m_pWindow, 1, n, f));
                break;
            }
            default:
                ok = false;
                break;
        }
    }
    if (!ok) {
        // A failed load never leaves stale bytes to be read as this part of the file.
        slot->m_uiWindowStart = kNoWindow;
        slot->m_uiWindowValid = 0;
        return false;
    }
    slot->m_uiWindowStart = windowStart;
    slot->m_uiWindowValid = got;
    return true;
}

// Works in signed 64 bits so that a target before the start comes out negative for fseek to
// refuse. Nothing is clamped here, and an unknown origin means the start of the file.
s64 CWIIFileSystem::SeekTarget(const GFileEx* slot, s64 offset, int origin, u32 length) {
    switch (origin) {
        case GSEEK_SET:
            return offset;
        case GSEEK_CUR:
            return static_cast<s64>(slot->m_uiPosition) + offset;
        // With length 100, an offset of 10 gives 90, where the C library's SEEK_END would give
        // 110.
        case GSEEK_END:
            // The engine's convention on every device: a distance back from the end.
            return static_cast<s64>(length) - offset;
        default:
            return 0;
    }
}

// Returns 0 or -1, and on -1 m_uiPosition is unchanged. Windowed and disc slots clamp a target
// past the end; NAND and host slots hand it to the device as it is.
int CWIIFileSystem::fseek(GFile* file, s64 offset, int origin) {
    GFileEx* slot = Slot(file);
    if (!slot) return -1;
    u32 length = Length(slot);
    s64 target = SeekTarget(slot, offset, origin, length);
    if (target < 0) return -1;

    if (slot->m_pWindow) {
        // Past the end is the end: the window never reaches outside the file.
        u32 t = static_cast<u32>(std::min<s64>(target, length));
        // The mask needs WINDOW_SIZE to be a power of two: with 0x4000, position 0x5123 falls in
        // the window at 0x4000. The load comes before the position moves, so a failure leaves the
        // old position.
        u32 window = t & ~(WINDOW_SIZE - 1);
        if (window != slot->m_uiWindowStart && !LoadWindow(slot, window)) return -1;
        slot->m_uiPosition = t;
        return 0;
    }

    switch (slot->m_eDevice) {
        case FSDEVICE_DVD: {
            u32 t = static_cast<u32>(std::min<s64>(target, length));
            // The drive is given a multiple of 4 while the slot keeps the exact byte: for 1027 it
            // seeks to 1024, and m_uiPosition becomes 1027.
            if (DVDSeekPrio(&slot->m_DvdInfo, static_cast<s32>(t & ~3u), kDiscPriority) != 0) return -1;
            slot->m_uiPosition = t;
            return 0;
        }
        case FSDEVICE_HDD0: {
            if (target > 0x7FFFFFFF) return -1;
            s32 r = NANDSeek(&slot->m_NandInfo, static_cast<s32>(target), NAND_SEEK_SET);
            if (r < 0) {
                slot->m_iLastNandResult = r;
                return -1;
            }
            slot->m_uiPosition = static_cast<u32>(r);
            slot->m_iLastNandResult = 0;
            return 0;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            if (!f || target > 0x7FFFFFFF || std::fseek(f, static_cast<long>(target), SEEK_SET) != 0) return -1;
            long now = std::ftell(f);
            slot->m_uiPosition = now < 0 ? 0u : static_cast<u32>(now);
            return 0;
        }
        default:
            CLog::OnConsole("Error: Invalid File System Device\n");
            return -1;
    }
}

// Advances m_uiPosition block by block, so after a drive error the returned count and the position
// still agree on what was delivered.
u32 CWIIFileSystem::ReadDiscBounced(GFileEx* slot, u8* buffer, u32 total) {
    // The drive writes whole 32-byte blocks into aligned memory from a multiple-of-4
    // offset; the caller's buffer has none of that, so the blocks land here first.
    alignas(32) u8 bounce[4096];
    u32 length = slot->m_DvdInfo.length;
    u32 want = slot->m_uiPosition < length ? std::min(total, length - slot->m_uiPosition) : 0;
    u32 done = 0;
    while (done < want) {
        u32 pos = slot->m_uiPosition;
        u32 aligned = pos & ~31u;
        u32 skip = pos - aligned;
        // From position 100 with 5000 bytes wanted: aligned is 96, skip 4, chunk 4096, so 4092
        // bytes are copied. The next pass starts at 4192, already aligned, and takes the last 908
        // in a 928-byte read.
        u32 chunk = std::min<u32>(want - done + skip, sizeof bounce);
        s32 r = DVDReadPrio(&slot->m_DvdInfo, bounce, static_cast<s32>(RoundUp32(chunk)), static_cast<s32>(aligned),
                            kDiscPriority);
        if (r < 0) break;
        u32 n = chunk - skip;
        std::memcpy(buffer + done, bounce + skip, n);
        done += n;
        slot->m_uiPosition += n;
    }
    return done;
}

// NAND and host reads start at the device's own position, so they rely on fseek having kept it
// equal to m_uiPosition. Disc reads pass their offset explicitly.
u32 CWIIFileSystem::ReadDirect(GFileEx* slot, u8* buffer, u32 total) {
    switch (slot->m_eDevice) {
        case FSDEVICE_DVD:
            return ReadDiscBounced(slot, buffer, total);
        case FSDEVICE_HDD0: {
            // Exactly the bytes asked: the caller's buffer has no room for padding.
            s32 r = NANDRead(&slot->m_NandInfo, buffer, total);
            slot->m_iLastNandResult = r < 0 ? r : 0;
            u32 got = r < 0 ? 0 : static_cast<u32>(r);
            slot->m_uiPosition += got;
            return got;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            u32 got = f ? static_cast<u32>(std::fread(buffer, 1, total, f)) : 0;
            slot->m_uiPosition += got;
            return got;
        }
        default:
            return 0;
    }
}

// Returns whole items, though the position moves by bytes: 10 bytes read with size 4 return 2 and
// advance by 10.
u32 CWIIFileSystem::fread(void* buffer, u32 size, u32 count, GFile* file) {
    GFileEx* slot = Slot(file);
    u64 asked = u64(size) * count;
    // Refusing a zero product also protects the division by size at the end.
    if (!slot || asked == 0 || !buffer) return 0;
    u32 total = static_cast<u32>(std::min<u64>(asked, 0xFFFFFFFFu));
    u8* out = static_cast<u8*>(buffer);
    u32 read = 0;

    if (slot->m_pWindow) {
        u32 length = Length(slot);
        u32 want = slot->m_uiPosition < length ? std::min(total, length - slot->m_uiPosition) : 0;
        while (want > 0) {
            u32 pos = slot->m_uiPosition;
            bool inWindow = slot->m_uiWindowStart != kNoWindow && pos >= slot->m_uiWindowStart &&
                            pos < slot->m_uiWindowStart + slot->m_uiWindowValid;
            if (!inWindow) {
                // The window does not hold this byte (a failed or short load): try again.
                if (!LoadWindow(slot, pos & ~(WINDOW_SIZE - 1))) break;
                // A load can succeed and still not reach pos; stopping here prevents an endless
                // loop.
                if (pos >= slot->m_uiWindowStart + slot->m_uiWindowValid) break;
            }
            u32 n = std::min(want, slot->m_uiWindowStart + slot->m_uiWindowValid - pos);
            std::memcpy(out + read, slot->m_pWindow + (pos - slot->m_uiWindowStart), n);
            read += n;
            want -= n;
            u32 next = pos + n;
            // Crossing into the next window loads it at once; inside the same window this only
            // moves the position. If the load fails, the bytes already copied still count, so the
            // position moves past them before the loop ends.
            if (next < length && fseek(slot, next, GSEEK_SET) != 0) {
                slot->m_uiPosition = next;
                break;
            }
            slot->m_uiPosition = next;
        }
    } else {
        read = ReadDirect(slot, out, total);
    }
    return read / size;
}

// Returns bytes written, where fread returns items. Disc slots write nothing and get 0.
u32 CWIIFileSystem::fwrite(const void* buffer, u32 size, u32 count, GFile* file) {
    GFileEx* slot = Slot(file);
    u64 asked = u64(size) * count;
    if (!slot || asked == 0 || !buffer) return 0;
    // The cap keeps the total within s32, the type in which the NAND result comes back.
    u32 total = static_cast<u32>(std::min<u64>(asked, 0x7FFFFFFFu));
    // A write lands at the file's position, wherever the read window left the device,
    // and moves that position past what it wrote; the window no longer holds the truth.
    u32 written = 0;
    switch (slot->m_eDevice) {
        case FSDEVICE_HDD0: {
            s32 r = NANDSeek(&slot->m_NandInfo, static_cast<s32>(std::min<u32>(slot->m_uiPosition, 0x7FFFFFFFu)),
                             NAND_SEEK_SET);
            // The write is skipped when the seek failed, so r carries the error of whichever call
            // failed.
            if (r >= 0) r = NANDWrite(&slot->m_NandInfo, buffer, total);
            slot->m_iLastNandResult = r;
            if (r < 0) return 0;
            written = static_cast<u32>(r);
            slot->m_uiPosition += written;
            break;
        }
        case FSDEVICE_HOST: {
            std::FILE* f = HostFile(slot);
            if (!f) return 0;
            // Makes the next Length call flush before it measures the file.
            slot->m_bHostDirty = true;
            if (slot->m_eMode != GFILEOPENMODE_APPEND && std::fseek(f, static_cast<long>(slot->m_uiPosition), SEEK_SET) != 0)
                return 0;
            written = static_cast<u32>(std::fwrite(buffer, 1, total, f));
            long now = std::ftell(f);
            // In append mode no seek was made, so ftell tells where the stream really ended up;
            // the sum is the fallback when it fails.
            slot->m_uiPosition = now < 0 ? slot->m_uiPosition + written : static_cast<u32>(now);
            break;
        }
        default:
            return 0;
    }
    if (slot->m_pWindow) {
        // kNoWindow has its low bits set, so it never equals a masked window start, and the next
        // fseek is bound to reload.
        slot->m_uiWindowStart = kNoWindow;
        slot->m_uiWindowValid = 0;
    }
    return written;
}

}  // namespace NOX

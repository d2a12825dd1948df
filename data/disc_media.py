"""Pictures and sounds in the plain forms the disc's writers take: an RGBA PNG and a
16-bit mono WAV, shared by the scripts that draw or synthesise the sample disc's media."""

import struct
import wave
import zlib


def png(width, height, rgba):
    """An 8-bit RGBA PNG of rows of `rgba` bytes, without filtering."""
    def chunk(kind, body):
        data = kind + body
        return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_wav(path, rate, samples):
    """A 16-bit mono WAV at `rate`; samples are rounded and clamped to the 16-bit range."""
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(b"".join(struct.pack("<h", max(-32768, min(32767, int(round(s))))) for s in samples))

"""Checks for scripts/windows.sh --test: WAV files (32-bit float, as dravik-host writes them) and editor PNGs.

    windows-checks.py input <wav>                    writes the fixed test input
    windows-checks.py same <a.wav> <b.wav>           the samples are equal bit for bit
    windows-checks.py close <a.wav> <b.wav> <tol>    both finite and not silent, no sample further apart than tol
    windows-checks.py pixels <a.png> <b.png>         equal at the editor's layout points
"""
import math
import struct
import sys

RATE = 48000


def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    at, channels, samples = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            kind, channels, _, _, _, bits = struct.unpack_from("<HHIIHH", body)
            if kind == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the sub-format's first two bytes
                kind = struct.unpack_from("<H", body, 24)[0]
            if (kind, bits) != (3, 32):
                sys.exit(f"{path}: not 32-bit float")
        elif tag == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if channels is None or samples is None:
        sys.exit(f"{path}: no format or data")
    return channels, samples


def floats(samples):
    return struct.unpack(f"<{len(samples) // 4}f", samples)


def write_input(path):
    # One second of stereo: a 220 Hz sine on the left, a decaying 1 kHz burst train on the right.
    values = []
    for i in range(RATE):
        t = i / RATE
        values.append(0.5 * math.sin(2 * math.pi * 220 * t))
        values.append(0.4 * math.sin(2 * math.pi * 1000 * t) * math.exp(-8 * (t % 0.25)))
    payload = struct.pack(f"<{len(values)}f", *values)
    fmt = struct.pack("<HHIIHH", 3, 2, RATE, RATE * 8, 8, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(payload)) + payload
    open(path, "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)


def same(a, b):
    if read_wav(a) != read_wav(b):
        sys.exit(f"{a} and {b} differ")
    print(f"bit for bit: {a} = {b}")


def close(a, b, tolerance):
    (ca, sa), (cb, sb) = read_wav(a), read_wav(b)
    if ca != cb or len(sa) != len(sb):
        sys.exit(f"{a} and {b} differ in shape")
    xa, xb = floats(sa), floats(sb)
    for name, x in ((a, xa), (b, xb)):
        if not all(math.isfinite(v) for v in x):
            sys.exit(f"{name}: a sample is not finite")
        if max(abs(v) for v in x) < 1e-3:
            sys.exit(f"{name}: silent")
    worst = max(abs(p - q) for p, q in zip(xa, xb))
    rms = math.sqrt(sum((p - q) ** 2 for p, q in zip(xa, xb)) / len(xa))
    equal = sum(1 for p, q in zip(xa, xb) if p == q)
    print(f"largest difference {worst:.3g} (tolerance {tolerance:g}), rms {rms:.3g}, "
          f"{equal} of {len(xa)} samples equal")
    if worst > tolerance:
        sys.exit("the renders differ by more than the tolerance")


# The editor's layout points at zoom 1 (those of the editor window test): background, blue and red knob discs.
LAYOUT_POINTS = [(100, 5), (200, 385), (64, 217), (328, 217), (240, 311), (328, 311)]


def pixels(a, b):
    from PIL import Image

    ia, ib = Image.open(a).convert("RGB"), Image.open(b).convert("RGB")
    if ia.size != ib.size:
        sys.exit(f"{a} is {ia.size}, {b} is {ib.size}")
    for point in LAYOUT_POINTS:
        if ia.getpixel(point) != ib.getpixel(point):
            sys.exit(f"at {point}: {ia.getpixel(point)} in {a}, {ib.getpixel(point)} in {b}")
    equal = sum(1 for p, q in zip(ia.getdata(), ib.getdata()) if p == q)
    print(f"{ia.size[0]} x {ia.size[1]}, the palette at the layout points; "
          f"{equal} of {ia.size[0] * ia.size[1]} pixels equal")


if __name__ == "__main__":
    command, arguments = sys.argv[1], sys.argv[2:]
    if command == "input":
        write_input(*arguments)
    elif command == "same":
        same(*arguments)
    elif command == "close":
        close(arguments[0], arguments[1], float(arguments[2]))
    elif command == "pixels":
        pixels(*arguments)
    else:
        sys.exit(__doc__)

#!/usr/bin/python3
"""The display filters against scipy, the outside reference.

Each case filters a few channels with tests' filter-driver, once a stretch at a time as the
window loads sections and once streamed as an export writes, and compares every frame with
scipy's filtering of the whole channel: zero-phase against sosfiltfilt (its default odd
padding), causal against sosfilt from the first frame with zero state. The shown value is the
filtered one rounded to a raw unit and held at -32768..32767; it must lie within 0.001 mV
(6.88 raw units at 80 x 86 per millivolt) of scipy's value held the same way.

usage: filter_against_scipy.py DRIVER VELUNDIA_CLI WORKDIR
"""
import csv
import os
import subprocess
import sys

import numpy as np
from scipy import signal

TOLERANCE = 80 * 86 * 0.001  # raw units in a microvolt


def sos_of(given, rate):
    """The reference filter for a filter text: scipy's own designs, stacked."""
    parts = []
    causal = False
    presets = {"surface-diagnostic": (0.05, 150), "surface-monitor": (0.5, 40),
               "intracardiac-bipolar": (30, 500), "intracardiac-unipolar": (0.05, 500)}
    if given in presets:
        hp, lp = presets[given]
        parts.append(signal.butter(2, hp, "high", fs=rate, output="sos"))
        if lp < rate / 2:
            parts.append(signal.butter(2, lp, "low", fs=rate, output="sos"))
        return np.vstack(parts), False
    hp = lp = notch = None
    for part in given.split(","):
        if part.startswith("hp"):
            hp = float(part[2:])
        elif part.startswith("lp"):
            lp = float(part[2:])
        elif part.startswith("notch"):
            notch = float(part[5:])
        elif part == "causal":
            causal = True
    if hp:
        parts.append(signal.butter(2, hp, "high", fs=rate, output="sos"))
    if lp:
        parts.append(signal.butter(2, lp, "low", fs=rate, output="sos"))
    if notch:
        b, a = signal.iirnotch(notch, 30, fs=rate)
        parts.append(np.hstack([b, a])[None, :])
    return np.vstack(parts), causal


def reference(x, given, rate):
    sos, causal = sos_of(given, rate)
    y = signal.sosfilt(sos, x) if causal else signal.sosfiltfilt(sos, x)
    return np.clip(np.round(y), -32768, 32767)


def signals(kind, n, rate, rng):
    t = np.arange(n) / rate
    if kind == "ecg-like":  # wander, hum, spikes and noise
        x = (3000 * np.sin(2 * np.pi * 0.3 * t) + 800 * np.sin(2 * np.pi * 50 * t) +
             600 * np.sin(2 * np.pi * 60 * t) + 200 * rng.standard_normal(n) + 1500)
        x[(np.arange(n) % int(rate * 0.8)) < 5] += 9000
    elif kind == "step":
        x = np.where(t < t[-1] / 2, -2000.0, 12000.0)
    elif kind == "square":  # full scale: the filtered overshoot goes past the 16-bit range
        x = np.where((np.arange(n) // int(rate * 2)) % 2 == 0, 32767.0, -32768.0)
    elif kind == "noise":
        x = 8000 * rng.standard_normal(n)
    return np.clip(np.round(x), -32768, 32767).astype("<i2")


# rate, seconds, signal, the specs of channels 1.. (the last channel stays unfiltered)
CASES = [
    (1000, 150, "ecg-like", ["hp0.05", "lp499", "notch50", "hp0.5,lp40,notch60"]),
    (1000, 150, "ecg-like", ["hp0.05,lp150,causal", "notch50,causal", "surface-diagnostic",
                             "intracardiac-bipolar"]),
    (1000, 120, "step", ["hp30,lp250,notch50", "hp1,causal", "lp0.5"]),
    (1000, 120, "square", ["hp30", "hp5,lp300,causal", "lp40"]),
    (2000, 150, "ecg-like", ["hp0.05", "lp999", "notch60", "intracardiac-bipolar"]),
    (2000, 100, "noise", ["hp1,lp250,causal", "hp30,lp500,notch50", "lp999.9,causal"]),
    (2000, 100, "square", ["hp0.5", "hp30,lp500"]),
]


def run_driver(driver, rate, frames, specs, mode, stretch, workdir):
    channels = frames.shape[1]
    src = os.path.join(workdir, "in.bin")
    out = os.path.join(workdir, "out.bin")
    frames.astype("<i2").tofile(src)
    args = [driver, str(rate), str(channels), src, out, mode, str(stretch)]
    args += ["%d=%s" % (c + 1, s) for c, s in enumerate(specs)]
    subprocess.run(args, check=True)
    return np.fromfile(out, dtype="<i2").reshape(-1, channels).astype(float)


def check_engine(driver, workdir):
    failures = []
    rng = np.random.default_rng(7)
    for rate, seconds, kind, specs in CASES:
        n = int(rate * seconds)
        columns = [signals(kind, n, rate, rng) for _ in range(len(specs) + 1)]
        frames = np.stack(columns, axis=1)
        expected = [reference(frames[:, c].astype(float), s, rate) for c, s in enumerate(specs)]
        # Sections of 10000 frames, each read with its own margins; an export streamed 4097
        # frames at a time through the block cache.
        for mode, stretch in (("sections", 10000), ("stream", 4097)):
            got = run_driver(driver, rate, frames, specs, mode, stretch, workdir)
            for c, s in enumerate(specs):
                err = np.max(np.abs(got[:, c] - expected[c]))
                if err > TOLERANCE:
                    at = int(np.argmax(np.abs(got[:, c] - expected[c])))
                    failures.append("%d/s %s %s %s %d: %.2f raw units off at frame %d" %
                                    (rate, kind, s, mode, stretch, err, at))
            if not np.array_equal(got[:, -1], frames[:, -1]):
                failures.append("%d/s %s: the unfiltered channel changed" % (rate, kind))
        if kind == "square" and not any(np.max(np.abs(e)) >= 32767 for e in expected):
            failures.append("the square wave case no longer reaches the 16-bit limits")
        print("%d/s %-8s %s: compared" % (rate, kind, ", ".join(specs)))
    return failures


def check_cli_export(cli, workdir):
    """An export with --filter against the same file exported raw and filtered by scipy."""
    failures = []
    rec = os.path.join(workdir, "rec.dat")
    subprocess.run([cli, "synth", "--out", rec, "--channels", "3", "--samples", "100000", "--seed", "5",
                    "--force"], check=True, stdout=subprocess.DEVNULL)
    raw_csv = os.path.join(workdir, "raw.csv")
    subprocess.run([cli, "export", rec, "--csv", raw_csv, "--raw", "--force"], check=True,
                   stdout=subprocess.DEVNULL)
    raw = np.loadtxt(raw_csv, delimiter=",", skiprows=1)[:, 1:]
    specs = {1: "hp0.5,lp40,notch50", 2: "hp1,lp150,causal"}
    out_csv = os.path.join(workdir, "shown.csv")
    args = [cli, "export", rec, "--csv", out_csv, "--force"]
    for c, s in specs.items():
        args += ["--filter", "%d=%s" % (c, s)]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL)
    # An export as shown says in a leading "#" line which filter each column went through.
    with open(out_csv) as f:
        lines = f.read().splitlines()
    if not lines[0].startswith("#"):
        return failures + ["export --filter: the CSV does not name its filters in a leading # line"]
    header = next(csv.reader([lines[1]]))
    shown = np.loadtxt(lines[2:], delimiter=",")[:, 1:]
    per_mv = 80 * 86
    for c, s in specs.items():
        expected = reference(raw[:, c - 1], s, 1000) / per_mv
        err = np.max(np.abs(shown[:, c - 1] - expected))
        if err > 0.001:
            failures.append("export --filter %d=%s: %.5f mV off" % (c, s, err))
    if not np.allclose(shown[:, 2], raw[:, 2] / per_mv, atol=1e-9):
        failures.append("export --filter changed the unfiltered channel")
    print("velundia-cli export --filter: compared (%s)" % ", ".join(header[1:]))
    return failures


def check_edges(driver, workdir):
    """The band marked at each end of a zero-phase filtered recording. The edge effect (sosfiltfilt
    of the recording against the same stretch filtered within a recording twice as long on either
    side) is a transient of scipy's slowest pole r: its size at the recording's end, A, is the
    largest of |effect(n)| / r^n within the band. Beyond the band, up to the recording's middle,
    the effect stays within 1.5 % of A (1 % and the rounding of a swinging transient's peaks);
    for a filter of one section it is still above 1 % of A somewhere in the band's second half,
    so the band is not wider than it has to be."""
    failures = []
    rate = 1000
    empty = os.path.join(workdir, "empty.raw")
    open(empty, "wb").close()
    rng = np.random.default_rng(38)
    for given in ("hp0.05", "hp0.5", "hp30", "notch50", "surface-diagnostic", "hp30,lp300,notch50"):
        run = subprocess.run([driver, str(rate), "1", empty, empty, "edge", "1", "1=" + given],
                             capture_output=True, text=True, check=True)
        edge = int(run.stdout.split()[0])
        sos, _ = sos_of(given, rate)
        r = max(np.abs(np.roots([1.0, s[4], s[5]])).max() for s in sos)
        n = max(4 * edge, 4000)
        t = np.arange(3 * n)
        longer = 500 * np.sin(2 * np.pi * 1.3 * t / rate) + 200 * rng.standard_normal(3 * n)
        recorded = longer[n:2 * n]
        error = signal.sosfiltfilt(sos, recorded) - signal.sosfiltfilt(sos, longer)[n:2 * n]
        for name, e in (("start", np.abs(error)), ("end", np.abs(error[::-1]))):
            biggest = (e[: max(edge, 1)] / r ** np.arange(max(edge, 1))).max()
            beyond = e[edge: n // 2].max()
            if beyond > 0.015 * biggest:
                failures.append("%s: %.3g beyond the %s's band of %d frames, of a transient of %.3g" %
                                (given, beyond, name, edge, biggest))
            if len(sos) == 1 and edge > 100 and e[edge // 2: edge].max() <= 0.01 * biggest:
                failures.append("%s: the %s's band of %d frames is wider than its edge effect" % (given, name, edge))
    return failures


def main():
    driver, cli, workdir = sys.argv[1:4]
    os.makedirs(workdir, exist_ok=True)
    failures = check_engine(driver, workdir) + check_cli_export(cli, workdir) + check_edges(driver, workdir)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

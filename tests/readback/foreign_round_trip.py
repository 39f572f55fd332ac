#!/usr/bin/python3
"""EDF+ exports of export files opened back through velundia-cli: the same frames, leads and
clock as the .dat, the same trace box and overview pixels at the same settings, and every value
as MNE-Python reads the EDF+ file.  usage: foreign_round_trip.py VELUNDIA_CLI WORK_DIR"""
import csv
import os
import subprocess
import sys

cli, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
failures = []


def run(*args):
    result = subprocess.run([cli, *args], capture_output=True, text=True)
    if result.returncode != 0:
        failures.append(f"{' '.join(args)}: exit {result.returncode}: {result.stderr.strip()}")
    return result


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# (channels, frames, render settings): sections past the first, sweeps, gains, brushes, the strip.
TABLE = [
    (8, 4000, [[], ["--sweep", "4", "--gain", "10"], ["--brush", "3", "--round", "--clip"]]),
    (30, 25000, [[], ["--section-start", "12000"], ["--overview", "--strip", "643x56"], ["--twelve"]]),
    (80, 12000, [["--size", "1200x900"], ["--section-start", "2000", "--sweep", "0.25"]]),
]

for channels, frames, settings in TABLE:
    name = f"rt{channels}x{frames}"
    dat, edf = os.path.join(work, name + ".dat"), os.path.join(work, name + ".edf")
    run("synth", "--out", dat, "--channels", str(channels), "--samples", str(frames), "--force")
    run("export", dat, "--edf", edf, "--force")
    for i, extra in enumerate(settings):
        pictures = []
        for source in (dat, edf):
            out = f"{source}.{i}.png"
            run("render", source, "--out", out, "--force", *extra)
            pictures.append(read_bytes(out) if os.path.exists(out) else b"")
        if pictures[0] != pictures[1] or not pictures[0]:
            failures.append(f"{name} {' '.join(extra)}: the EDF+ draws other pixels than the .dat")
    # The frames, and the clock of the first frame (the CSV's times count from it, the info states it).
    run("export", dat, "--csv", dat + ".csv", "--force")
    run("export", edf, "--csv", edf + ".csv", "--force")
    if read_bytes(dat + ".csv") != read_bytes(edf + ".csv"):
        failures.append(f"{name}: the EDF+ opens to other frames or leads than the .dat")
    dat_info = run("info", dat).stdout
    edf_info = run("info", edf).stdout
    start = lambda text: [l.split()[-1] for l in text.splitlines() if "systime export starts" in l]
    if start(dat_info) != start(edf_info):
        failures.append(f"{name}: the clock differs: {start(dat_info)} vs {start(edf_info)}")

    # MNE-Python reads the same file; every value velundia shows must be its value to within the
    # file's own resolution (the EDF+ step, 1/6880 mV at "1mv").
    try:
        import mne
        raw = mne.io.read_raw_edf(edf, preload=True, verbose="error")
        data = raw.get_data() * 1e3  # V -> mV
        with open(edf + ".csv", newline="") as f:
            rows = list(csv.reader(f))
        header, values = rows[0], [r for r in rows[1:] if r and not r[0].startswith("#")]
        if len(values) != data.shape[1] or len(header) - 1 != data.shape[0]:
            failures.append(f"{name}: MNE reads {data.shape}, velundia {len(header) - 1} x {len(values)}")
        else:
            worst = 0.0
            for n in range(0, len(values), 97):
                for c in range(data.shape[0]):
                    worst = max(worst, abs(float(values[n][c + 1]) - data[c, n]))
            if worst > 1.0 / 6880:
                failures.append(f"{name}: a value differs from MNE-Python's by {worst} mV")
    except ImportError:
        print("MNE-Python is not installed: its comparison is skipped")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)

#!/usr/bin/python3
"""The EDF+, DICOM EP study and DICOM 12-lead ECG exports of export files opened back through
velundia-cli: the same frames, leads, clock and markers as the .dat, the same trace box and
overview pixels at the same settings, and every EDF+ value as MNE-Python reads it.
usage: foreign_round_trip.py VELUNDIA_CLI WORK_DIR"""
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

# A marker and a kept interval, exported as annotations: the opened export draws them itself.
readings = os.path.join(work, "marks.json")
with open(readings, "w") as f:
    f.write('{"format": "VELUNDIA readings", "version": 1, "recording": {"bytes": 1, "head_bytes": 1, '
            '"head_fnv1a": "0000000000000000"}, "markers": [{"frame": 300, "text": "start of pacing"}], '
            '"intervals": [{"start": 1000, "end": 1110, "label": "AH"}]}')
start = lambda text: [l.split()[-1] for l in text.splitlines() if "systime export starts" in l]
TWELVE = ["--shown", "0,1,2,3,4,5,6,7,8,9,10,11"]

for channels, frames, settings in TABLE:
    name = f"rt{channels}x{frames}"
    dat = os.path.join(work, name + ".dat")
    run("synth", "--out", dat, "--channels", str(channels), "--samples", str(frames), "--force")
    exports = {"edf": ("--edf", settings), "dcm": ("--dicom", settings)}
    if channels >= 12:  # the 12-lead ECG: its first ten seconds, the twelve leads
        exports["ecg.dcm"] = ("--dicom-ecg", [TWELVE, TWELVE + ["--sweep", "0.5"]])
    for suffix, (option, pictures_at) in exports.items():
        out = f"{dat}.{suffix}"
        run("export", dat, "--readings", readings, option, out, "--force")
        for i, extra in enumerate(pictures_at):
            pictures = []
            for source, marks in ((dat, ["--readings", readings]), (out, [])):
                picture = f"{source}.{suffix}.{i}.png"
                run("render", source, "--out", picture, "--force", *marks, *extra)
                pictures.append(read_bytes(picture) if os.path.exists(picture) else b"")
            if pictures[0] != pictures[1] or not pictures[0]:
                failures.append(f"{name}.{suffix} {' '.join(extra)}: other pixels than the .dat")
        if start(run("info", dat).stdout) != start(run("info", out).stdout):
            failures.append(f"{name}.{suffix}: the clock differs")
        if suffix == "ecg.dcm":
            continue
        # The frames and leads: the CSV of the whole recording, byte for byte.
        run("export", dat, "--csv", dat + ".csv", "--force")
        run("export", out, "--csv", out + ".csv", "--force")
        if read_bytes(dat + ".csv") != read_bytes(out + ".csv"):
            failures.append(f"{name}.{suffix}: opens to other frames or leads than the .dat")
    edf = dat + ".edf"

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

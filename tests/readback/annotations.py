"""EDF+ annotations, filters and header texts read back by MNE-Python (CSV by Python's csv):
every marker and kept interval arrives whole and in UTF-8 as typed, clipped at the export's
edges by the one rule, or the export is refused; typed texts leave an anonymized export only
when kept on purpose; the prefilter fields and the CSV's first line name every filter.

usage: annotations.py VELUNDIA_CLI WORK_DIR
"""
import csv
import json
import os
import subprocess
import sys

import mne

CLI, WORK = sys.argv[1], sys.argv[2]
os.makedirs(WORK, exist_ok=True)
mne.set_log_level("ERROR")
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def cli(*args, code=0):
    run = subprocess.run([CLI, *args], capture_output=True)
    check(run.returncode == code, f"{' '.join(args[:2])}: exit {run.returncode} (not {code}), {run.stderr.decode()}")
    return run


def path(name):
    return os.path.join(WORK, name)


def readings(name, markers, intervals):
    """A readings file; saved with no recording (its warning is expected)."""
    doc = {"format": "VELUNDIA readings", "version": 1,
           "recording": {"bytes": 0, "head_bytes": 0, "head_fnv1a": "0000000000000000"},
           "markers": [{"frame": f, "text": t} for f, t in markers],
           "intervals": [{"start": s, "end": e, "label": t} for s, e, t in intervals]}
    with open(path(name), "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)
    return path(name)


def annotations(edf):
    raw = mne.io.read_raw_edf(edf)
    return [(round(a["onset"], 6), round(a["duration"], 6), a["description"]) for a in raw.annotations]


def header_field(edf, offset, width):
    return open(edf, "rb").read(256)[offset:offset + width].decode("ascii")


rec = path("ten.dat")
cli("synth", "--out", rec, "--channels", "3", "--samples", "10000", "--force")

# 1,000 markers on ten seconds, texts in several scripts and of 80 bytes, intervals of every kind.
LONG = "x" * 80
JAPANESE = "心房細動のアブレーション開始"
markers = [(i * 10, f"m{i}") for i in range(1000)] + [(5, "é ü ß"), (6, JAPANESE), (7, LONG), (8, "Ablation ön")]
intervals = [(3000, 3110, "AH"), (5900, 6100, "HV"), (4000, 4100, "y" * 80), (5800, 6000, "z" * 80)]
marks = readings("marks.json", markers, intervals)

cli("export", rec, "--edf", path("all.edf"), "--readings", marks, "--force")
got = annotations(path("all.edf"))
expected = sorted([(f / 1000, 0.0, t) for f, t in markers] +
                  [(s / 1000, (e - s) / 1000, f"{t} {e - s:.1f} ms") for s, e, t in intervals])
check(sorted(got) == expected, f"whole export: {len(got)} of {len(expected)} annotations as written; "
                                f"missing {sorted(set(expected) - set(got))[:3]}, extra {sorted(set(got) - set(expected))[:3]}")

# --from 3050 --to 5950: what overlaps is kept, clipped to the frames, its duration to the last
# exported frame it covers (3050..3110: 0.060 s; 5900..5949: 0.049 s), and says so.
cli("export", rec, "--edf", path("cut.edf"), "--readings", marks, "--from", "3050", "--to", "5950", "--force")
got = annotations(path("cut.edf"))
clipped = [a for a in got if "clipped" in a[2]]
check(sorted(clipped) == sorted([(0.0, 0.06, "AH 110.0 ms (clipped at start)"),
                                 (2.85, 0.049, "HV 200.0 ms (clipped at end)"),
                                 (2.75, 0.149, "z" * 80 + " 200.0 ms (clipped at end)")]), f"clipped: {clipped}")
check(len("z" * 80 + " 200.0 ms (clipped at end)") > 100, "the long text is longer than 100 bytes")
check((0.95, 0.1, "y" * 80 + " 100.0 ms") in got, "an interval inside the stretch is whole")
check(len([a for a in got if a[2].startswith("m")]) == 290, "the markers of frames 3050..5940")

# Too many for the file: refused, naming how many, and nothing written.
short = path("short.dat")
cli("synth", "--out", short, "--channels", "3", "--samples", "10", "--force")
crowd = readings("crowd.json", [(i % 10, "w" * 80) for i in range(1000)], [])
run = cli("export", short, "--edf", path("crowd.edf"), "--readings", crowd, "--force", code=1)
check("1000 annotations" in run.stderr.decode(), f"refusal: {run.stderr.decode()}")
check(not os.path.exists(path("crowd.edf")), "a refused export leaves no file")

# Anonymized: the typed texts stay behind unless kept on purpose; the standard names stay.
cli("export", rec, "--edf", path("anon.edf"), "--readings", marks, "--anonymize", "--force")
texts = {a[2] for a in annotations(path("anon.edf"))}
check("AH 110.0 ms" in texts and "HV 200.0 ms" in texts, "standard interval names stay")
check("interval 100.0 ms" in texts and "marker" in texts, f"typed texts replaced: {sorted(texts)[:5]}")
check(not any(t in texts for t in ("é ü ß", JAPANESE, LONG, "m0")), "typed texts left an anonymized export")
check(header_field(path("anon.edf"), 88, 80).startswith("Startdate X "), "anonymized: Startdate X")
cli("export", rec, "--edf", path("kept.edf"), "--readings", marks, "--anonymize", "--keep-texts", "--force")
texts = {a[2] for a in annotations(path("kept.edf"))}
check({"é ü ß", JAPANESE, LONG, "m0"} <= texts, "--keep-texts keeps the typed texts")
cli("export", rec, "--csv", path("keep.csv"), "--keep-texts", "--force", code=2)

# The header: an unknown study date invents none; control codes (Latin-1 0x80..0x9F, tabs) and
# letters outside ASCII never reach it as bytes, nor control codes the CSV header.
data = bytearray(open(rec, "rb").read())
data[148:158] = b"??/??/????"
data[58:58 + 26] = "Mül\x85ler".encode("latin-1").ljust(26)
data[int(data[298:304]):int(data[298:304]) + 16] = b"V\x85\t1".ljust(16)
undated = path("undated.dat")
open(undated, "wb").write(data)
cli("export", undated, "--edf", path("undated.edf"), "--force")
cli("export", undated, "--csv", path("undated.csv"), "--force")
with open(path("undated.csv"), newline="", encoding="utf-8") as f:
    names = next(csv.reader(f))
check(names[1] == "V  1", f"CSV lead name without control codes: {names[1]!r}")
head = open(path("undated.edf"), "rb").read(256 + 4 * 256)
check(head[88:168].decode("ascii").startswith("Startdate X "), f"unknown date: {head[88:168]!r}")
check(b" Mul_ler" in head[8:88], f"patient: {head[8:88]!r}")
check(all(32 <= b <= 126 for b in head), "the EDF+ header is printable ASCII")
check(head[256:272].rstrip() == b"V__1", f"EDF+ label: {head[256:272]!r}")
check(mne.io.read_raw_edf(path("undated.edf")).n_times == 10000, "MNE reads the undated file")

# Filters: the recording's band (channel 1 recorded HP 30 / LP 500) with the display filter.
data = bytearray(open(rec, "rb").read())
records = int(data[298:304])
data[records + 22:records + 28] = b"500   "
data[records + 28:records + 34] = b"30    "
banded = path("banded.dat")
open(banded, "wb").write(data)
filters = ["--filter", "1=notch60", "--filter", "2=hp0.5,lp40,causal"]
cli("export", banded, "--edf", path("shown.edf"), *filters, "--force")
head = open(path("shown.edf"), "rb").read(256 + 4 * 256)
prefilter = [head[256 + 4 * 136 + c * 80:256 + 4 * 136 + c * 80 + 80].decode().strip() for c in range(3)]
check(prefilter == ["HP:30Hz LP:500Hz N:60Hz", "HP:0.5Hz LP:40Hz causal", "HP:0.05Hz LP:100Hz"],
      f"prefilter: {prefilter}")
raw = mne.io.read_raw_edf(path("shown.edf"))
extras = raw._raw_extras[0]
check([float(v) for v in extras["highpass"][:3]] == [30.0, 0.5, 0.05] and
      [float(v) for v in extras["lowpass"][:3]] == [500.0, 40.0, 100.0],
      f"MNE reads the bands {extras['highpass'][:3]} {extras['lowpass'][:3]}")

cli("export", banded, "--csv", path("shown.csv"), *filters, "--force")
cli("export", banded, "--csv", path("recorded.csv"), "--force")
with open(path("shown.csv"), newline="", encoding="utf-8") as f:
    shown = list(csv.reader(f))
with open(path("recorded.csv"), newline="", encoding="utf-8") as f:
    recorded = list(csv.reader(f))
check(len(shown[0]) == 1 and shown[0][0] == "# filters as shown per column (the recording's band and the display "
      "filter): I HP:30Hz LP:500Hz N:60Hz; II HP:0.5Hz LP:40Hz causal; III HP:0.05Hz LP:100Hz (as recorded)",
      f"CSV filter line: {shown[0]}")
check(shown[1] == recorded[0] == ["time_s", "I", "II", "III"], f"CSV header rows: {shown[1]} {recorded[0]}")
check(len(shown) == len(recorded) + 1 and [r[3] for r in shown[2:]] == [r[3] for r in recorded[1:]],
      "CSV: the unfiltered column and the rows stay as they are")

# The study analysis's marks, asked for with --study-marks: every stimulus, A, H and V the analysis
# lists within the frames written, at its frame, "(program)" unless the reader's corrections of
# --readings placed it ("(reader)"); none without the option; refused for a CSV.
study = path("study.dat")
cli("synth", "--out", study, "--study", "s1s2", "--rate", "1000", "--force")
found = json.loads(cli("analyse", study, "--json", "-").stdout)
his = found["his_lead"]
first_h = next(b["H"] for b in found["beats"] if b["H"] is not None)
corrections = {"format": "VELUNDIA readings", "version": 2,
               "recording": {"bytes": 0, "head_bytes": 0, "head_fnv1a": "0000000000000000"},
               "markers": [], "intervals": [],
               "study_corrections": [{"mark": "H", "found": first_h, "frame": first_h + 7}]}
with open(path("study.readings.json"), "w") as f:
    json.dump(corrections, f)
cli("export", study, "--edf", path("study.edf"), "--study-marks", "--readings", path("study.readings.json"),
    "--from", "0", "--to", "30000", "--force")
got = [a for a in annotations(path("study.edf")) if a[2].startswith("study ")]
expected = [(s["frame"] / 1000, 0.0, f"study {s['label']} on {s['lead']} (program)") for s in found["stimuli"]]
for b in found["beats"]:
    for key in "AHV":
        if b[key] is None:
            continue
        frame, who = (first_h + 7, "reader") if key == "H" and b[key] == first_h else (b[key], "program")
        expected.append((frame / 1000, 0.0, f"study {key} on {his} ({who})"))
expected = [e for e in expected if e[0] < 30.0]
check(sorted(got) == sorted(expected), f"study marks: {len(got)} of {len(expected)} as analysed; "
                                       f"missing {sorted(set(expected) - set(got))[:3]}, extra {sorted(set(got) - set(expected))[:3]}")
check(any("(reader)" in a[2] for a in got), "study marks: the reader's H")
# The same marks in the DICOM EP object, read back by DCMTK's dcmdump where it is installed.
if os.path.exists("/usr/bin/dcmdump"):
    cli("export", study, "--dicom", path("study.dcm"), "--study-marks", "--readings", path("study.readings.json"),
        "--from", "0", "--to", "30000", "--force")
    dump = subprocess.run(["/usr/bin/dcmdump", path("study.dcm")], capture_output=True, text=True).stdout
    texts = sorted(line.split("[", 1)[1].rsplit("]", 1)[0] for line in dump.splitlines()
                   if "(0070,0006)" in line and "[study " in line)
    check(texts == sorted(e[2] for e in expected), f"study marks in DICOM: {len(texts)} of {len(expected)}")
cli("export", study, "--edf", path("study-none.edf"), "--from", "0", "--to", "30000", "--force")
check(not [a for a in annotations(path("study-none.edf")) if a[2].startswith("study ")], "study marks without the option")
cli("export", study, "--csv", path("study.csv"), "--study-marks", "--force", code=2)

print("annotations read back:", "FAILED" if failures else "all good")
sys.exit(1 if failures else 0)

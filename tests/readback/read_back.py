"""Exports read back by other programs: MNE-Python for EDF+, Python's csv module (UTF-8) for
CSV, pdftotext for the printed page's text. Recordings of 1, 7, 12345 and 20011 frames come
back frame for frame; a Latin-1 lead and patient name reads the same in every output.

usage: read_back.py VELUNDIA_CLI WORK_DIR
"""
import csv
import json
import os
import subprocess
import sys

import mne
import numpy as np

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
    check(run.returncode == code, f"{args[0]} {args[1]}: exit {run.returncode}, {run.stderr.decode()}")
    return run


def field(data, offset, width):
    return int(data[offset:offset + width].decode("ascii").strip())


def samples(path):
    """The raw frames of an export file, straight from its bytes."""
    data = open(path, "rb").read()
    offset, channels, frames = field(data, 174, 6), field(data, 256, 4), field(data, 260, 8)
    raw = np.frombuffer(data, dtype="<i2", count=channels * frames, offset=offset)
    return raw.reshape(frames, channels)


for frames in (1, 7, 12345, 20011):
    rec = os.path.join(WORK, f"r{frames}.dat")
    cli("synth", "--out", rec, "--channels", "3", "--samples", str(frames), "--seed", str(frames), "--force")
    truth = samples(rec)
    edf, table = rec[:-4] + ".edf", rec[:-4] + ".csv"
    cli("export", rec, "--edf", edf, "--force")
    cli("export", rec, "--csv", table, "--raw", "--force")
    raw = mne.io.read_raw_edf(edf, preload=True)
    check(raw.n_times == frames, f"{frames} frames: MNE reads {raw.n_times}")
    check(abs(raw.info["sfreq"] - 1000) < 1e-9, f"{frames} frames: {raw.info['sfreq']} per second")
    # 1 mV = 6880 raw units for these channels; MNE gives volts.
    back = np.rint(raw.get_data().T * 1000 * 6880).astype(int)
    check(back.shape == truth.shape and (back == truth).all(), f"{frames} frames: EDF+ samples differ")
    with open(table, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    values = np.array([[int(v) for v in row[1:]] for row in rows[1:]])
    check(values.shape == truth.shape and (values == truth).all(), f"{frames} frames: CSV samples differ")

# One Latin-1 lead name and patient name through every output.
rec = os.path.join(WORK, "names.dat")
cli("synth", "--out", rec, "--channels", "3", "--samples", "2000", "--force")
data = bytearray(open(rec, "rb").read())
records = field(data, 298, 6)
data[records:records + 16] = "Vé1".encode("latin-1").ljust(16)
data[58:58 + 26] = "Müller".encode("latin-1").ljust(26)
open(rec, "wb").write(data)

info = json.loads(cli("info", rec, "--json").stdout.decode("utf-8"))
check(info["header"]["lastName"].strip() == "Müller", f"info --json: {info['header']['lastName']!r}")
check("Vé1" in json.dumps(info, ensure_ascii=False), "info --json: no lead name Vé1")

cli("export", rec, "--csv", os.path.join(WORK, "names.csv"), "--force")
with open(os.path.join(WORK, "names.csv"), newline="", encoding="utf-8") as f:
    names = next(csv.reader(f))
check(names[1] == "Vé1", f"CSV: {names[1]!r}")

cli("print", rec, "--pdf", os.path.join(WORK, "names.pdf"), "--force")
text = subprocess.run(["pdftotext", os.path.join(WORK, "names.pdf"), "-"], capture_output=True).stdout.decode()
check("Vé1" in text, f"PDF text: {text[:80]!r}")
info = subprocess.run(["pdfinfo", os.path.join(WORK, "names.pdf")], capture_output=True).stdout.decode()
title = [line.split(":", 1)[1].strip() for line in info.splitlines() if line.startswith("Title:")]
check(title == ["VELUNDIA - names.dat"], f"PDF title: {title!r}")
cli("print", rec, "--pdf", os.path.join(WORK, "anon.pdf"), "--anonymize", "--force")
info = subprocess.run(["pdfinfo", os.path.join(WORK, "anon.pdf")], capture_output=True).stdout.decode()
title = [line.split(":", 1)[1].strip() for line in info.splitlines() if line.startswith("Title:")]
check(title == ["VELUNDIA"], f"de-identified PDF title: {title!r}")

# The page header names the patient, on the printed and on the calibrated page, only when asked
# for and never on a de-identified page.
def pdf_text(name, *options):
    path = os.path.join(WORK, name)
    cli("print", rec, "--pdf", path, "--force", *options)
    return subprocess.run(["pdftotext", path, "-"], capture_output=True).stdout.decode()


for page in ([], ["--paper-speed", "25"]):
    check("Müller" not in pdf_text("plain.pdf", *page), f"{page}: a patient's name without --header")
    headed = pdf_text("header.pdf", "--header", *page)
    check("Patient: Müller" in headed and "Recorded" in headed, f"{page}: header text: {headed[:160]!r}")
    check("Müller" not in pdf_text("anon-header.pdf", "--header", "--anonymize", *page),
          f"{page}: a de-identified page with the patient's name")

# The header's measurements, read back by pdftotext: each amplitude names the shown lead whose
# row holds its bar (rows of 341 / (shown + 0.5) pixels), with peak-to-peaks computed here from
# the file's frames; nineteen of them wrap within the page, none cut.
channels = json.loads(cli("info", rec, "--json").stdout.decode("utf-8"))["channels"]
shown = [c["index"] for c in channels if c["shown"]]
row = 341 / (len(shown) + 0.5)
centres = [int((k + 1) * row - row / 2) for k in range(len(shown))]
frames = samples(rec)
measures = []
for k in range(19):
    measures += ["--measure", "%d,%d,%d" % (10 + 25 * k, 190 + 25 * k, centres[k % len(shown)])]
path = os.path.join(WORK, "measured.pdf")
cli("print", rec, "--pdf", path, "--force", "--header", *measures)
words = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True).stdout.decode()
page_width = float(words.split('<page width="')[1].split('"')[0])
rights = [float(w.split('xMax="')[1].split('"')[0]) for w in words.split("<word ")[1:]]
check(max(rights) <= page_width, f"a word of the page reaches {max(rights)} of {page_width}")
text = " ".join(subprocess.run(["pdftotext", path, "-"], capture_output=True).stdout.decode().split())
for k in range(19):
    lead = shown[k % len(shown)]
    first = 10 + 25 * k
    values = frames[first:first + 181, lead].astype(int)
    pp = (values.max() - values.min()) / 6880
    entry = "#%d 180.0 ms %s %.3f mV pp" % (k + 1, channels[lead]["leadName"].strip(), pp)
    check(entry in text, f"header: no {entry!r} in {text[:400]!r}")

cli("export", rec, "--edf", os.path.join(WORK, "names.edf"), "--force")
header = open(os.path.join(WORK, "names.edf"), "rb").read(256 + 3 * 256)
check(b" Muller" in header[8:88], f"EDF+ patient: {header[8:88]!r}")
check(header[256:256 + 16].rstrip() == b"Ve1", f"EDF+ label: {header[256:272]!r}")

print("read back:", "FAILED" if failures else "all good")
sys.exit(1 if failures else 0)

#!/usr/bin/env python3
"""velundia-cli analyse read back by Python's json and csv: generated studies (synth --study)
against the truths written beside them, and the outputs refused where they must be.

usage: analyse_against_truth.py VELUNDIA_CLI WORKDIR
"""
import csv
import json
import os
import subprocess
import sys

cli, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def run(*args):
    return subprocess.run([cli, *args], capture_output=True, text=True)


def study(kind, rate, lead, seed):
    path = os.path.join(work, f"{kind}-{rate}-{lead.replace(' ', '')}-{seed}.txt")
    for p in (path, path + ".truth.json"):
        if os.path.exists(p):
            os.remove(p)
    r = run("synth", "--out", path, "--study", kind, "--rate", str(rate), "--stim-lead", lead, "--seed", str(seed))
    check(r.returncode == 0, f"synth {kind} {rate} {lead}: {r.stderr}")
    with open(path + ".truth.json") as f:
        return path, json.load(f)


for kind, rate, lead, seed in [("s1s2", 1000, "HRA d", 31), ("s1s2", 2000, "CS 9-10", 32), ("incremental", 2000, "HRA p", 33)]:
    name = f"{kind} {rate} {lead}"
    path, truth = study(kind, rate, lead, seed)
    r = run("analyse", path, "--json", "-")
    check(r.returncode == 0, f"{name}: analyse exit {r.returncode}: {r.stderr}")
    found = json.loads(r.stdout)
    two_ms = 2 * rate // 1000
    frames = [s["frame"] for s in found["stimuli"]]
    check(len(frames) == len(truth["stimuli"]), f"{name}: {len(frames)} stimuli, {len(truth['stimuli'])} true")
    for s, t in zip(found["stimuli"], truth["stimuli"]):
        check(abs(s["frame"] - t["frame"]) <= 1 and s["label"] == t["label"] and s["lead"] == lead,
              f"{name}: stimulus {s} against {t}")
    marks = within = 0
    for t in truth["beats"]:
        match = [b for b in found["beats"] if b["A"] is not None and abs(b["A"] - t["A"]) <= two_ms]
        for key in "AHV":
            if t[key] is None:
                continue
            marks += 1
            within += bool(match and match[0][key] is not None and abs(match[0][key] - t[key]) <= two_ms)
    check(within >= 0.98 * marks, f"{name}: A, H, V within 2 ms on {within} of {marks}")
    protocol = found["protocols"][0]
    check(protocol["site"] == lead, f"{name}: site {protocol['site']}")
    if kind == "s1s2":
        check(protocol["kind"] == "S1S2" and protocol["drive_cl_ms"] == 600, f"{name}: {protocol['kind']}")
        check(protocol["atrial_erp_ms"] == truth["atrial_erp_ms"], f"{name}: atrial ERP {protocol['atrial_erp_ms']}")
        check(protocol["av_nodal_erp_ms"] is not None and abs(protocol["av_nodal_erp_ms"] - truth["av_nodal_erp_a1a2_ms"]) <= 2,
              f"{name}: AV nodal ERP {protocol['av_nodal_erp_ms']}")
        jumps = protocol["jumps"]
        check(len(jumps) == 1 and jumps[0]["s1s2_ms"] == truth["jump"]["s1s2_ms"], f"{name}: jumps {jumps}")
        for s, t in zip(protocol["steps"], truth["steps"]):
            check(s["s1s2_ms"] == t["s1s2_ms"] and s["atrial_capture"] == t["atrial_capture"]
                  and s["av_conduction"] == t["av_conduction"], f"{name}: step {s['s1s2_ms']}")
            for key in ("a1a2_ms", "a2h2_ms", "h1h2_ms"):
                check((s[key] is None) == (t[key] is None) and (t[key] is None or abs(s[key] - t[key]) <= 2),
                      f"{name}: step {t['s1s2_ms']} {key} {s[key]} against {t[key]}")
    else:
        check(protocol["kind"] == "incremental", f"{name}: {protocol['kind']}")
        check([s["cl_ms"] for s in protocol["steps"]] == truth["train_cl_ms"], f"{name}: trains")

    # The CSV: two tables under their lines, as Python's csv reads them.
    out = path + ".csv"
    r = run("analyse", path, "--csv", out)
    check(r.returncode == 0 and r.stdout == "", f"{name}: csv exit {r.returncode}")
    with open(out, newline="", encoding="utf-8") as f:
        text = f.read()
    beats_part, steps_part = text.split("\n\n# protocol steps\n")
    beat_rows = list(csv.reader(beats_part.splitlines()[1:]))
    check(beat_rows[0][:4] == ["beat", "A", "H", "V"], f"{name}: beats header {beat_rows[0]}")
    check(len(beat_rows) - 1 == len(found["beats"]), f"{name}: {len(beat_rows) - 1} beat rows")
    step_rows = list(csv.reader(steps_part.splitlines()))
    check(len(step_rows) - 1 == len(protocol["steps"]) and step_rows[1][2] == lead, f"{name}: steps {step_rows[:2]}")

# The PDF, read back by pdftotext where it is installed: the refractory periods and the jump.
if os.path.exists("/usr/bin/pdftotext"):
    path, truth = study("s1s2", 2000, "HRA d", 35)
    pdf = path + ".pdf"
    r = run("analyse", path, "--pdf", pdf)
    check(r.returncode == 0, f"pdf: exit {r.returncode} {r.stderr}")
    text = subprocess.run(["/usr/bin/pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    check(f"Atrial ERP {truth['atrial_erp_ms']} ms" in text, "pdf: the atrial ERP")
    check(f"at S1S2 {truth['jump']['s1s2_ms']} ms" in text, "pdf: the jump")
    check(text.count("\n") > 200 and "Beats (frames on the His lead" in text, "pdf: the beats table")

# A stretch: --from/--to keep frames from the file's first frame.
path, truth = study("s1s2", 1000, "HRA d", 34)
first, last = truth["stimuli"][9]["frame"], truth["stimuli"][30]["frame"]
r = run("analyse", path, "--from", str(first - 50), "--to", str(last - 50), "--json", "-")
part = json.loads(r.stdout)
check([s["frame"] for s in part["stimuli"]] == [s["frame"] for s in truth["stimuli"][9:30]], "the stretch's stimuli")
check(part["from"] == first - 50 and part["to"] == last - 50, "the stretch's range")

# Ventricular extrastimuli: every V1V2 and VA within 2 ms of the truth, the block exact to 2 ms.
paced_path, paced_truth = study("s1s2", 1000, "RVA d", 35)
steps = json.loads(run("analyse", paced_path, "--json", "-").stdout)["protocols"][0]["steps"]
check(len(steps) == len(paced_truth["steps"]), f"ventricular: {len(steps)} steps, {len(paced_truth['steps'])} true")
for s, t in zip(steps, paced_truth["steps"]):
    for key in ("v1v2_ms", "va_ms"):
        if t[key] is not None:
            check(s[key] is not None and abs(s[key] - t[key]) <= 2, f"ventricular S1S2 {t['s1s2_ms']}: {key} {s[key]} against {t[key]}")

# A longer study with a mapping catheter: its protocol repeated, every stimulus and step found.
longer = os.path.join(work, "longer.txt")
for p in (longer, longer + ".truth.json"):
    if os.path.exists(p):
        os.remove(p)
r = run("synth", "--out", longer, "--study", "s1s2", "--duration", "400", "--channels", "20", "--seed", "36")
check(r.returncode == 0 and "20 channels, 400000 frames" in r.stdout, f"synth --duration: {r.stdout} {r.stderr}")
with open(longer + ".truth.json") as f:
    longer_truth = json.load(f)
longer_found = json.loads(run("analyse", longer, "--json", "-").stdout)
check([s["frame"] for s in longer_found["stimuli"]] == [t["frame"] for t in longer_truth["stimuli"]],
      "longer: the stimuli")
check(sum(len(p["steps"]) for p in longer_found["protocols"]) == len(longer_truth["steps"]),
      "longer: every repeat's steps")
for option in (["--channels", "81"], ["--channels", "11"], ["--duration", "0"], ["--samples", "5"]):
    r = run("synth", "--out", os.path.join(work, "refused.txt"), "--study", "s1s2", *option)
    check(r.returncode == 2 and not os.path.exists(os.path.join(work, "refused.txt")), f"synth --study {option}: exit {r.returncode}")

# Refusals: no output named, the recording itself as the output, a file without a His lead.
before = open(path, "rb").read()
r = run("analyse", path)
check(r.returncode == 2, f"no output: exit {r.returncode}")
r = run("analyse", path, "--json", path)
check(r.returncode == 1 and open(path, "rb").read() == before, f"onto the recording: exit {r.returncode}")
plain = os.path.join(work, "plain.txt")
if os.path.exists(plain):
    os.remove(plain)
run("synth", "--out", plain, "--channels", "4", "--samples", "3000")
r = run("analyse", plain, "--json", "-")
check(r.returncode == 1 and "His lead" in r.stderr, f"no His lead: exit {r.returncode} {r.stderr}")
r = run("analyse", path, "--his-lead", "99", "--json", "-")
check(r.returncode == 2, f"--his-lead 99: exit {r.returncode}")

# The reader's corrections saved with the readings (version 2), applied by --readings: the H of
# the first step's S2 beat 20 ms later, and the last stimulus removed; every number follows (within
# the frame: the reader's mark stands on a whole frame, the program's between frames).
r = run("analyse", path, "--json", "-")
found = json.loads(r.stdout)
s2 = next(i for i, s in enumerate(found["stimuli"]) if s["label"] == "S2")
beat = next(b for b in found["beats"] if b["stimulus"] == s2)
last_stimulus = found["stimuli"][-1]["frame"]
readings = {"format": "VELUNDIA readings", "version": 2,
            "recording": {"bytes": 1, "head_bytes": 1, "head_fnv1a": "0000000000000000"},
            "markers": [], "intervals": [],
            "study_corrections": [{"mark": "H", "found": beat["H"], "frame": beat["H"] + 20},
                                  {"mark": "S", "found": last_stimulus, "frame": None}]}
readings_path = os.path.join(work, "corrected.readings.json")
with open(readings_path, "w") as f:
    json.dump(readings, f)
r = run("analyse", path, "--readings", readings_path, "--json", "-")
check(r.returncode == 0 and "saved with another recording" in r.stderr, f"--readings: exit {r.returncode} {r.stderr}")
corrected = json.loads(r.stdout) if r.returncode == 0 else found
check(corrected["found_by"] == "program and reader", f"--readings: found_by {corrected['found_by']}")
moved = [b for b in corrected["beats"] if b.get("by_reader")]
check(len(moved) == 1 and moved[0]["H"] == beat["H"] + 20 and moved[0]["by_reader"] == ["H"], f"--readings: {moved}")
if moved:
    check(abs(moved[0]["AH_ms"] - (beat["AH_ms"] + 20)) <= 1, f"--readings: AH {moved[0]['AH_ms']} from {beat['AH_ms']}")
check(len(corrected["stimuli"]) == len(found["stimuli"]) - 1 and corrected["stimuli"][-1]["frame"] != last_stimulus,
      "--readings: the removed stimulus")
step, step_found = corrected["protocols"][0]["steps"][0], found["protocols"][0]["steps"][0]
check(abs(step["a2h2_ms"] - (step_found["a2h2_ms"] + 20)) <= 1 and abs(step["h1h2_ms"] - (step_found["h1h2_ms"] + 20)) <= 1,
      f"--readings: step {step} against {step_found}")
readings["study_corrections"][0]["mark"] = "Q"
with open(readings_path, "w") as f:
    json.dump(readings, f)
r = run("analyse", path, "--readings", readings_path, "--json", "-")
check(r.returncode == 1 and "study correction 1" in r.stderr and not r.stdout, f"--readings damaged: {r.returncode} {r.stderr}")

# A file cut short: analysed to its last whole frame, said on stderr, exit 3.
cut = os.path.join(work, "cut.txt")
with open(path, "rb") as f:
    data = f.read()
with open(cut, "wb") as f:
    f.write(data[: len(data) // 2])
r = run("analyse", cut, "--json", "-")
check(r.returncode == 3 and "ends after frame" in r.stderr, f"cut file: exit {r.returncode} {r.stderr}")
if r.returncode == 3:
    cut_result = json.loads(r.stdout)
    check(all(s["frame"] < cut_result["to"] for s in cut_result["stimuli"]), "cut file: stimuli past its end")
    check([s["frame"] for s in cut_result["stimuli"]] == [s["frame"] for s in truth["stimuli"]][: len(cut_result["stimuli"])],
          "cut file: the stimuli it holds")

for f in failures:
    print("FAIL:", f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)

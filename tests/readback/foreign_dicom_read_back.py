#!/usr/bin/python3
"""DICOM waveform objects written by pydicom to the standard's IODs (several multiplex groups,
Channel Sensitivity with a correction factor and a baseline, uV, 32-bit samples), opened through
velundia-cli: every value within the file's own resolution of what pydicom reads, the right
clock, and the groups at another rate or length named as left out.
usage: foreign_dicom_read_back.py VELUNDIA_CLI WORK_DIR"""
import csv
import os
import subprocess
import sys

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileDataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, generate_uid
from pydicom.waveforms.numpy_handler import multiplex_array

cli, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
failures = []

CLASSES = {"12-lead": "1.2.840.10008.5.1.4.1.1.9.1.1", "general": "1.2.840.10008.5.1.4.1.1.9.1.2",
           "general32": "1.2.840.10008.5.1.4.1.1.9.1.4", "ep": "1.2.840.10008.5.1.4.1.1.9.3.1"}


def code(value, scheme, meaning):
    item = Dataset()
    item.CodeValue, item.CodingSchemeDesignator, item.CodeMeaning = value, scheme, meaning
    return Sequence([item])


def group(label, rate, names, samples, unit, sensitivity, correction, baseline, bits=16):
    g = Dataset()
    g.MultiplexGroupLabel = label
    g.WaveformOriginality = "ORIGINAL"
    g.NumberOfWaveformChannels = len(names)
    g.NumberOfWaveformSamples = samples.shape[0]
    g.SamplingFrequency = str(rate)
    definitions = []
    for name in names:
        d = Dataset()
        d.ChannelLabel = name
        d.ChannelSourceSequence = code("5.6.3-9-1", "SCPECG", name)
        d.ChannelSensitivity = str(sensitivity)
        d.ChannelSensitivityUnitsSequence = code(unit, "UCUM", unit)
        d.ChannelSensitivityCorrectionFactor = str(correction)
        d.ChannelBaseline = str(baseline)
        d.WaveformBitsStored = bits
        definitions.append(d)
    g.ChannelDefinitionSequence = Sequence(definitions)
    g.WaveformBitsAllocated = bits
    g.WaveformSampleInterpretation = "SS" if bits == 16 else "SL"
    g.WaveformData = samples.astype("<i2" if bits == 16 else "<i4").tobytes()
    return g


def write(path, sop_class, groups, annotations=()):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = generate_uid()
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    ds = FileDataset(path, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.SOPClassUID, ds.SOPInstanceUID = sop_class, meta.MediaStorageSOPInstanceUID
    ds.PatientName, ds.PatientID, ds.PatientBirthDate = "Doe^Ann", "P-17", "19600102"
    ds.StudyID, ds.Modality = "77", "ECG"
    ds.AcquisitionDateTime = "20230506070809"
    ds.WaveformSequence = Sequence(groups)
    notes = []
    for sample, text in annotations:
        a = Dataset()
        a.UnformattedTextValue = text
        a.ReferencedWaveformChannels = [1, 0]
        a.TemporalRangeType = "POINT"
        a.ReferencedSamplePositions = sample
        a.AnnotationGroupNumber = 1
        notes.append(a)
    if notes:
        ds.WaveformAnnotationSequence = Sequence(notes)
    ds.is_little_endian, ds.is_implicit_VR = True, False
    ds.save_as(path, write_like_original=False)


def offset(g, ms):
    g.MultiplexGroupTimeOffset = ms
    return g


rng = np.random.default_rng(7)
t = np.arange(3000)
wave = lambda k: (np.sin(t / (30.0 + k)) * 1500 + rng.integers(-40, 40, t.size)).reshape(-1, 1)

CASES = [
    # name, class, groups, the channels expected, the left-out groups expected
    ("general-uV", "general",
     [group("RHYTHM", 500, ["I", "II", "V1"], np.hstack([wave(0), wave(1), -wave(2)]), "uV", 2.5, 0.98, -12),
      group("RESP", 250, ["R"], wave(3)[:1500], "uV", 5, 1, 0)], 3, ["multiplex group 2"]),
    ("general32-mV", "general32",
     [group("RHYTHM", 1000, ["I", "II"], np.hstack([wave(0) * 100, wave(1) * 100]), "mV", 0.00001, 1.0, 7, 32)],
     2, []),
    ("12-lead-median", "12-lead",
     [group("RHYTHM", 500, ["I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"],
            np.hstack([wave(k) for k in range(12)]), "uV", 1.0, 1, 0),
      group("MEDIAN", 500, ["I"], wave(0)[:600], "uV", 1.0, 1, 0)], 12, ["multiplex group 2 (MEDIAN)"]),
    # Two groups of one rate and length that start at different times are never put side by side.
    ("group-offsets", "general",
     [group("RHYTHM", 500, ["I", "II"], np.hstack([wave(0), wave(1)]), "uV", 2.5, 1, 0),
      offset(group("LATER", 500, ["V1"], wave(2), "uV", 2.5, 1, 0), "250")], 2, ["multiplex group 2 (LATER)"]),
    ("ep", "ep",
     [group("EP STUDY", 2000, ["HRA d", "HIS d", "CS 1-2"], np.hstack([wave(4), wave(5), wave(6)]), "mV",
            0.0002, 1.0, 0)], 3, []),
]

UNIT_MV = {"uV": 1e-3, "mV": 1.0}
for name, kind, groups, channels, left_out in CASES:
    path = os.path.join(work, name + ".dcm")
    write(path, CLASSES[kind], groups, annotations=[(101, "Stim")])
    out = path + ".csv"
    run = subprocess.run([cli, "export", path, "--csv", out, "--force"], capture_output=True, text=True)
    if run.returncode != 0:
        failures.append(f"{name}: export exit {run.returncode}: {run.stderr.strip()}")
        continue
    for label in left_out:
        if f"left out: {label}" not in run.stderr:
            failures.append(f"{name}: {label} is not named as left out: {run.stderr.strip()}")
    info = subprocess.run([cli, "info", path], capture_output=True, text=True).stdout
    if "2023-05-06" not in info or "systime export starts HH:MM:SS                07:08:09" not in info:
        failures.append(f"{name}: the clock is not the acquisition's 2023-05-06 07:08:09")
    with open(out, newline="") as f:
        rows = [r for r in csv.reader(f) if r and not r[0].startswith("#")]
    shown = np.array([[float(v) for v in r[1:]] for r in rows[1:]])
    ds = pydicom.dcmread(path)
    expected = multiplex_array(ds, 0, as_raw=False) * UNIT_MV[
        ds.WaveformSequence[0].ChannelDefinitionSequence[0].ChannelSensitivityUnitsSequence[0].CodeValue]
    if shown.shape != (expected.shape[0], channels):
        failures.append(f"{name}: velundia shows {shown.shape}, pydicom reads {expected.shape}")
        continue
    # Within the store's own resolution: half a raw unit at 80 x 86 a mV (or finer at 80 x 215).
    worst = float(np.max(np.abs(shown - expected)))
    if worst > 0.5 / 6880 + 1e-9:
        failures.append(f"{name}: a value differs from pydicom's by {worst} mV")

# Damaged and hostile objects: refused with the reason (exit 1), never a crash.
base = os.path.join(work, "general-uV.dcm")
whole = open(base, "rb").read()
def damaged(name, change):
    ds = pydicom.dcmread(base)
    change(ds)
    path = os.path.join(work, name + ".dcm")
    ds.save_as(path, write_like_original=False)
    return path
hostile = {
    "cut": None,
    "image-class": lambda ds: setattr(ds, "SOPClassUID", "1.2.840.10008.5.1.4.1.1.7"),
    "more-samples-than-data": lambda ds: setattr(ds.WaveformSequence[0], "NumberOfWaveformSamples", 10 ** 9),
    "no-rate": lambda ds: [setattr(g, "SamplingFrequency", "0") for g in ds.WaveformSequence],
    "8-bit": lambda ds: [setattr(g, "WaveformSampleInterpretation", "SB") for g in ds.WaveformSequence],
    "no-sensitivity": lambda ds: [delattr(c, "ChannelSensitivity") for g in ds.WaveformSequence
                                  for c in g.ChannelDefinitionSequence],
}
for name, change in hostile.items():
    if change is None:
        path = os.path.join(work, name + ".dcm")
        open(path, "wb").write(whole[:len(whole) // 2])
    else:
        path = damaged(name, change)
    run = subprocess.run([cli, "info", path], capture_output=True, text=True)
    if run.returncode != 1 or "is refused:" not in run.stderr:
        failures.append(f"hostile {name}: exit {run.returncode}, stderr {run.stderr.strip()!r}")

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)

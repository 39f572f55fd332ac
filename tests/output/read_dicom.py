#!/usr/bin/python3
"""Reads a DICOM waveform object with pydicom and prints what it holds as JSON.

pydicom reads in its strict mode: a value it would only warn about (a decimal string whose
number needs more than 16 characters, a character outside the declared character set) fails
the reading.

usage: read_dicom.py OBJECT.dcm SAMPLES.raw
The first multiplex group's samples are written to SAMPLES.raw as signed 16-bit little-endian
values, frame after frame; the JSON on stdout says everything else the tests compare.
"""
import json
import sys

import numpy
import pydicom
from pydicom import config

config.settings.reading_validation_mode = config.RAISE


def code(item):
    return [str(item.CodeValue), str(item.CodingSchemeDesignator), str(item.CodeMeaning)]


def main():
    ds = pydicom.dcmread(sys.argv[1])
    out = {
        "sop_class": str(ds.SOPClassUID),
        "sop_instance": str(ds.SOPInstanceUID),
        "study_uid": str(ds.StudyInstanceUID),
        "series_uid": str(ds.SeriesInstanceUID),
        "instance": int(ds.InstanceNumber),
        "modality": str(ds.Modality),
        "charset": str(ds.get("SpecificCharacterSet", "")),
        "patient_name": str(ds.get("PatientName", "")),
        "patient_id": str(ds.get("PatientID", "")),
        "birth_date": str(ds.get("PatientBirthDate", "")),
        "study_date": str(ds.get("StudyDate", "")),
        "study_time": str(ds.get("StudyTime", "")),
        "content_date": str(ds.get("ContentDate", "")),
        "coding_schemes": [[str(s.CodingSchemeDesignator), str(s.get("CodingSchemeName", ""))]
                           for s in ds.get("CodingSchemeIdentificationSequence", [])],
        "acquisition": str(ds.get("AcquisitionDateTime", "")),
        "identity_removed": str(ds.get("PatientIdentityRemoved", "")),
        "deidentification": str(ds.get("DeidentificationMethod", "")),
        "groups": [],
        "annotations": [],
    }
    for group in ds.WaveformSequence:
        channels = []
        for c in group.ChannelDefinitionSequence:
            channels.append({
                "label": str(c.ChannelLabel),
                "source": code(c.ChannelSourceSequence[0]),
                "modifiers": [code(m) for m in c.get("ChannelSourceModifiersSequence", [])],
                "sensitivity": float(c.ChannelSensitivity),
                "units": code(c.ChannelSensitivityUnitsSequence[0]),
                "low": str(c.get("FilterLowFrequency", "")),
                "high": str(c.get("FilterHighFrequency", "")),
                "notch": str(c.get("NotchFilterFrequency", "")),
                "notch_bandwidth": str(c.get("NotchFilterBandwidth", "")),
                "sensitivity_text": c["ChannelSensitivity"].repval.strip("'\""),
            })
        out["groups"].append({
            "channels": int(group.NumberOfWaveformChannels),
            "samples": int(group.NumberOfWaveformSamples),
            "rate": float(group.SamplingFrequency),
            "originality": str(group.WaveformOriginality),
            "interpretation": str(group.WaveformSampleInterpretation),
            "definitions": channels,
        })
    first = ds.WaveformSequence[0]
    raw = numpy.frombuffer(first.WaveformData, dtype="<i2")
    raw.tofile(sys.argv[2])
    # pydicom's own scaling to physical values: sample x sensitivity x correction + baseline.
    physical = ds.waveform_array(0)
    out["physical_first"] = [float(v) for v in physical[: min(len(physical), 16)].reshape(-1)]
    for a in ds.get("WaveformAnnotationSequence", []):
        out["annotations"].append({
            "text": str(a.get("UnformattedTextValue", "")),
            "range": str(a.get("TemporalRangeType", "")),
            "positions": [int(p) for p in numpy.atleast_1d(a.ReferencedSamplePositions)],
            "channels": [int(c) for c in numpy.atleast_1d(a.ReferencedWaveformChannels)],
        })
    json.dump(out, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()

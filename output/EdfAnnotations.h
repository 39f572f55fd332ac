#pragma once

#include "output/RecordingExport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velundia {

// EDF+ keeps annotations as TALs ("+onset\x15duration\x14text\x14\0") in its "EDF Annotations"
// signals, inside the data records. EDFlib gives every annotation signal 114 bytes a record, at
// most 64 of them, and cuts a text at 40 bytes; so the writer places the TALs itself: EDFlib
// writes the file with the annotation signals reserved and their time-keeping TALs, then
// placeEdfAnnotations gives the first annotation signal all the reserved bytes (the others keep
// one empty sample each) and fills the records with the TALs in order, each whole in one record.
constexpr int EdfAnnotationSignalBytes = 114;
constexpr int EdfMostAnnotationSignals = 64;

// A text as an EDF+ annotation holds it: UTF-8 as typed, every control code (C0, DEL, the C1
// codes U+0080..U+009F) a space, a byte that is no part of UTF-8 U+FFFD, and blanks at either end
// gone; "marker" when nothing is left.
std::string edfAnnotationText(const std::string& text);

// The TAL of a note of an export that begins at frame `from`: onset and duration in seconds from
// the file's start (startOffset, the first record's fraction of a second, in 100 ns units, added
// as EDF+ counts onsets from the header's whole second), to 100 ns.
std::string edfTal(const ExportAnnotation& note, int64_t from, int64_t milliRate, int64_t startOffset);

// The fewest annotation signals (1..EdfMostAnnotationSignals) with which the TALs fit into
// `records` data records; 0 when they do not fit even with the most.
int edfAnnotationSignalsFor(const std::vector<std::string>& tals, int64_t records);

// Puts the TALs into the file EDFlib wrote with that many annotation signals and no annotations
// (see above); with unknownStart its recording field says "Startdate X" instead of EDFlib's date.
// False with a reason when the file is not as EDFlib writes it or cannot be written.
bool placeEdfAnnotations(const std::string& path, int annotationSignals, const std::vector<std::string>& tals, bool unknownStart,
                         std::string& error);

}  // namespace velundia

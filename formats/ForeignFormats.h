#pragma once

#include "formats/ForeignNotes.h"
#include "recording/ByteSource.h"
#include "recording/ExportHeader.h"
#include "recording/HeaderPage.h"

#include <array>

#include <optional>
#include <string>

namespace velundia {

// Lets every reader of a recording open EDF, EDF+, BDF, BDF+ and DICOM waveform files as well
// as export files (setRecordingOpener). A file whose header reads as an export file's is always
// read as one, whatever else its bytes might look like.
void openForeignFormats();

// What a foreign recording at path states beyond the store (its format, the channels left out,
// the fields it does not state; the annotations only when asked for: an EDF+ file is read whole
// to find them); nothing for an export file or a file that does not open.
std::optional<ForeignNotes> foreignNotes(const std::string& path, const FileIdentity& expected = {},
                                         bool withAnnotations = true);

// What the HEADER page says of a field the file's format does not state.
extern const char* const NotInThisFileText;

// The HEADER page's values (headerPageValues), with NotInThisFileText for every field a foreign
// file does not state; an export file's, unchanged.
std::array<std::string, HeaderPageRows> shownHeaderPageValues(const ExportHeader& header,
                                                              const std::optional<ForeignNotes>& foreign);

}  // namespace velundia

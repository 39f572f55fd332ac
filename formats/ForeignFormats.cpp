/*
 * Decides from a file's first bytes whether it is read as an export file, an EDF or BDF file, or a
 * DICOM file, and installs an opener that builds the matching foreign recording. kindOf reads up
 * to 304 bytes and tests them in a fixed order: export header first, then EDF/BDF, then the DICOM
 * marker. Anything unreadable or unmatched counts as Export, for which the opener returns nullptr.
 * foreignNotes opens a foreign file just to collect its notes. shownHeaderPageValues puts
 * NotInThisFileText over the rows such a file does not state.
 */
#include "formats/ForeignFormats.h"

#include "formats/DicomRecording.h"
#include "formats/EdfRecording.h"
#include "recording/ExportFileCheck.h"
#include "recording/ExportHeader.h"
#include "recording/RecordingBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace velundia {

namespace {

enum class Kind { Export, Edf, Dicom };

// What the first bytes at path are. Read without FileByteSource, so that the export file's own
// opening (and the faults the tests plan for it) are not touched.
Kind kindOf(const std::string& path) {
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer, and only a regular file is
    // then read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // A path that does not open, or gives no bytes, is classed as an export file, so the export
    // file's own opening deals with it.
    if (fd < 0) return Kind::Export;
    struct stat st {};
    std::array<unsigned char, 304> head{};
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, head.data(), head.size(), 0);
    ::close(fd);
    if (got <= 0) return Kind::Export;
    const auto size = static_cast<std::size_t>(got);
    ExportHeader header;
    const auto& fields = headerFieldInfo();
    // Only fields lying wholly within the bytes read are filled. For a 100-byte file, a field at
    // offset 90 of width 20 stays unset.
    for (int i = 0; i < HeaderFieldCount; ++i) {
        const HeaderFieldInfo& f = fields[static_cast<std::size_t>(i)];
        if (static_cast<std::size_t>(f.offset + f.width) <= size)
            assignHeaderField(header, i, reinterpret_cast<const char*>(head.data()) + f.offset,
                              static_cast<std::size_t>(f.width));
    }
    // Tested before the foreign signatures, so a valid export header always wins.
    if (readsAsExportHeader(header)) return Kind::Export;
    if (looksLikeEdf(head.data(), size)) return Kind::Edf;
    // DICOM Part 10 puts "DICM" after a 128-byte preamble, at bytes 128 to 131, which is why at
    // least 132 bytes are needed.
    if (size >= 132 && std::memcmp(head.data() + 128, "DICM", 4) == 0) return Kind::Dicom;
    return Kind::Export;
}

std::unique_ptr<RecordingBytes> openForeign(const std::string& path, const FileIdentity& expected) {
    switch (kindOf(path)) {
    case Kind::Edf: return std::make_unique<EdfRecording>(path, expected);
    case Kind::Dicom: return std::make_unique<DicomRecording>(path, expected);
    default: return nullptr;
    }
}

}  // namespace

const char* const NotInThisFileText = "not in this file";

std::array<std::string, HeaderPageRows> shownHeaderPageValues(const ExportHeader& header,
                                                              const std::optional<ForeignNotes>& foreign) {
    std::array<std::string, HeaderPageRows> values = headerPageValues(header);
    // Rows outside 0..HeaderPageRows-1 are skipped rather than written.
    if (foreign)
        for (const int row : foreign->fieldsNotInFile)
            if (row >= 0 && row < HeaderPageRows) values[static_cast<std::size_t>(row)] = NotInThisFileText;
    return values;
}

void openForeignFormats() { setRecordingOpener(&openForeign); }

std::optional<ForeignNotes> foreignNotes(const std::string& path, const FileIdentity& expected, bool withAnnotations) {
    switch (kindOf(path)) {
    case Kind::Edf: {
        EdfRecording edf(path, expected);
        if (!edf.isOpen()) return std::nullopt;
        ForeignNotes notes = edf.notes();
        // Annotations are gathered by a second pass over path, since EDFlib reads the whole file
        // to find them.
        if (withAnnotations) notes.annotations = edf.annotations(path);
        return notes;
    }
    case Kind::Dicom: {
        DicomRecording dicom(path, expected);
        if (!dicom.isOpen()) return std::nullopt;
        // withAnnotations has no effect here, and the DICOM notes are returned as they are.
        return dicom.notes();
    }
    default: return std::nullopt;
    }
}

}  // namespace velundia

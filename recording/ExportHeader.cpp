#include "recording/ExportHeader.h"

#include "recording/Constants.h"

namespace velundia {

namespace {

// Calls visit(field) for the 24 fields in file order; the order is the one of HeaderFields.
struct VisitHeaderFields {
    template <class Header, class Visitor>
    constexpr void operator()(Header& h, Visitor&& visit) const {
        visit(h.fileType);
        visit(h.versionNumber);
        visit(h.hospitalId);
        visit(h.firstName);
        visit(h.middleName);
        visit(h.lastName);
        visit(h.birthDate);
        visit(h.studyNumber);
        visit(h.studyId);
        visit(h.protocolNumber);
        visit(h.protocolId);
        visit(h.studyDate);
        visit(h.studyTime);
        visit(h.channelHeaderOffset);
        visit(h.waveformOffset);
        visit(h.exportedChannels);
        visit(h.samplesPerChannel);
        visit(h.exportStart);
        visit(h.exportEnd);
        visit(h.sampleFormat);
        visit(h.multiplexMode);
        visit(h.samplesPerMuxBlock);
        visit(h.stampFlag);
        visit(h.channelInfoOffset);
    }
};

// Bytes 180..255 lie between the two groups and are never read.
constexpr int FirstGroupEnd = 180;

// The one table of the header's layout: names, offsets and widths in file order.
constexpr std::array<HeaderFieldInfo, HeaderFieldCount> HeaderFields = {{
    {"fileType", 0, 2},
    {"versionNumber", 2, 2},
    {"hospitalId", 4, 26},
    {"firstName", 30, 26},
    {"middleName", 56, 2},
    {"lastName", 58, 26},
    {"birthDate", 84, 10},
    {"studyNumber", 94, 4},
    {"studyId", 98, 20},
    {"protocolNumber", 118, 4},
    {"protocolId", 122, 26},
    {"studyDate", 148, 10},
    {"studyTime", 158, 10},
    {"channelHeaderOffset", 168, 6},
    {"waveformOffset", 174, 6},
    {"exportedChannels", 256, 4},
    {"samplesPerChannel", 260, 8},
    {"exportStart", 268, 10},
    {"exportEnd", 278, 10},
    {"sampleFormat", 288, 2},
    {"multiplexMode", 290, 2},
    {"samplesPerMuxBlock", 292, 4},
    {"stampFlag", 296, 2},
    {"channelInfoOffset", 298, 6},
}};

// The struct, the field walk and the table describe the same layout: each member is as wide
// as its row says, the rows follow each other without gap or overlap (the first group ends
// where the unread bytes begin, the second starts at SecondHeaderOffset), and the walk visits
// every field once.
constexpr bool headerTableMatchesStruct() {
    int index = 0;
    bool agree = true;
    const ExportHeader header{};
    VisitHeaderFields{}(header, [&](const auto& field) {
        const HeaderFieldInfo& row = HeaderFields[static_cast<std::size_t>(index)];
        agree = agree && row.width == static_cast<int>(field.width);
        if (index > 0) {
            const HeaderFieldInfo& before = HeaderFields[static_cast<std::size_t>(index - 1)];
            const int end = before.offset + before.width;
            agree = agree && (row.offset == end || (end == FirstGroupEnd && row.offset == SecondHeaderOffset));
        }
        ++index;
    });
    return agree && index == HeaderFieldCount && HeaderFields[0].offset == 0;
}
static_assert(headerTableMatchesStruct(), "ExportHeader, its field walk and HeaderFields disagree");

}  // namespace

const std::array<HeaderFieldInfo, HeaderFieldCount>& headerFieldInfo() { return HeaderFields; }

std::string headerFieldText(const ExportHeader& header, int index) {
    std::string text;
    forFieldAt(header, VisitHeaderFields{}, index, [&](const auto& field) { text = field.text(); });
    return text;
}

void assignHeaderField(ExportHeader& header, int index, const char* data, std::size_t size) {
    forFieldAt(header, VisitHeaderFields{}, index, [&](auto& field) { field.assign(data, size); });
}

const char* headerFieldBytes(const ExportHeader& header, int index) {
    const char* bytes = nullptr;
    forFieldAt(header, VisitHeaderFields{}, index, [&](const auto& field) { bytes = field.bytes.data(); });
    return bytes;
}

}  // namespace velundia

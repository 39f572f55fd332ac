#include "recording/ChannelRecord.h"

#include "recording/Constants.h"

namespace velundia {

namespace {

// Calls visit(field) for the 8 fields in record order; the order is the one of ChannelFields.
struct VisitChannelFields {
    template <class Record, class Visitor>
    constexpr void operator()(Record& r, Visitor&& visit) const {
        visit(r.leadName);
        visit(r.gain);
        visit(r.lowPass);
        visit(r.highPass);
        visit(r.sampling);
        visit(r.scale);
        visit(r.colourName);
        visit(r.trailer);
    }
};

// The one table of a channel record's layout: names, offsets and widths in record order.
constexpr std::array<ChannelFieldInfo, ChannelFieldCount> ChannelFields = {{
    {"leadName", 0, 16},
    {"gain", 16, 6},
    {"lowPass", 22, 6},
    {"highPass", 28, 6},
    {"sampling", 34, 6},
    {"scale", 40, 6},
    {"colourName", 46, 12},
    {"trailer", 58, 6},
}};

// The struct, the field walk and the table describe the same layout: each member is as wide
// as its row says, and the rows follow each other from 0 to ChannelRecordSize without gap.
constexpr bool channelTableMatchesStruct() {
    int index = 0;
    int end = 0;
    bool agree = true;
    const ChannelRecord record{};
    VisitChannelFields{}(record, [&](const auto& field) {
        const ChannelFieldInfo& row = ChannelFields[static_cast<std::size_t>(index)];
        agree = agree && row.width == static_cast<int>(field.width) && row.offset == end;
        end = row.offset + row.width;
        ++index;
    });
    return agree && index == ChannelFieldCount && end == ChannelRecordSize;
}
static_assert(channelTableMatchesStruct(), "ChannelRecord, its field walk and ChannelFields disagree");

}  // namespace

const std::array<ChannelFieldInfo, ChannelFieldCount>& channelFieldInfo() { return ChannelFields; }

std::string channelFieldText(const ChannelRecord& record, int index) {
    std::string text;
    forFieldAt(record, VisitChannelFields{}, index, [&](const auto& field) { text = field.text(); });
    return text;
}

void assignChannelField(ChannelRecord& record, int index, const char* data, std::size_t size) {
    forFieldAt(record, VisitChannelFields{}, index, [&](auto& field) { field.assign(data, size); });
}

const char* channelFieldBytes(const ChannelRecord& record, int index) {
    const char* bytes = nullptr;
    forFieldAt(record, VisitChannelFields{}, index, [&](const auto& field) { bytes = field.bytes.data(); });
    return bytes;
}

}  // namespace velundia

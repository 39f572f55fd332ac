/*
 * Resolves the channel text given to command-line options. Lead names are trimmed of spaces at
 * either end and compared byte by byte, case aside. An option's text is read first as a channel
 * number counted from 0 and otherwise as a lead name that may match several channels.
 */
#include "tools/ChannelNames.h"

#include "tools/NumberText.h"

#include <cctype>

namespace velundia::cli {

std::string trimmedLeadName(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    // A name made only of spaces trims to empty.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool sameLeadName(const std::string& a, const std::string& b) {
    // Names of different lengths never match. Bytes are cast to unsigned char so that tolower
    // never sees a negative value.
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
            return false;
    return true;
}

std::vector<int> channelsOfLeadName(const std::string& name, const Recording& recording) {
    std::vector<int> channels;
    const std::string wanted = trimmedLeadName(name);
    // An empty or blank name matches no channel, not even unnamed ones.
    if (wanted.empty()) return channels;
    for (int k = 0; k < recording.channelCount; ++k)
        if (sameLeadName(trimmedLeadName(recording.channelTable.leadName(k)), wanted)) channels.push_back(k);
    return channels;
}

bool channelsOfOption(const char* option, const std::string& given, const Recording& recording,
                      std::vector<int>& channels, std::string& error) {
    int number = 0;
    if (parseNumber(given, number)) {
        // A negative or too-large number is refused outright, with no fallback to a name.
        if (number >= 0 && number < recording.channelCount) {
            channels = {number};
            return true;
        }
        error = std::string(option) + ": channel " + given + " is not in the file (" +
                std::to_string(recording.channelCount) + " channels, counted from 0)";
        return false;
    }
    // Text that isn't a number is taken as a lead name, and every channel with that name is
    // returned.
    channels = channelsOfLeadName(given, recording);
    if (!channels.empty()) return true;
    error = std::string(option) + ": no lead named '" + given + "' in the file (channels are counted from 0 or named)";
    return false;
}

}  // namespace velundia::cli

#pragma once

#include "recording/ChannelTable.h"
#include "recording/LeadSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velundia {

// Samples per second are held in thousandths (2000 per second is 2000000), so every reading
// derived from them is exact integer arithmetic, whatever the locale.
using MilliRate = int64_t;

constexpr MilliRate AssumedMilliRate = 1000 * 1000;  // 1000 per second
constexpr MilliRate MaxMilliRate = 1000LL * 1000 * 1000 * 1000;  // a billion per second

// A channel's sampling text as samples per second: a decimal number ("2000", "2000.5"),
// optionally followed by "Hz" or "kHz" in any case, with spaces allowed around the parts.
// A number of more than three decimals (per second) is rounded half up to the thousandth.
// Empty text, other words, signs, zero and rates above a billion per second are no rate.
std::optional<MilliRate> parseSamplingRate(const std::string& text);

enum class RateSource {
    Channels,   // every shown channel that states a rate states the same one
    NoneGiven,  // no shown channel's text is a rate
    Disagree,   // the shown channels state different rates
};

struct SamplingRate {
    MilliRate milliPerSecond = AssumedMilliRate;
    RateSource source = RateSource::NoneGiven;
    bool assumed() const { return source != RateSource::Channels; }
};

// The recording's rate from the sampling texts of the shown channels (all channels while none
// is shown). Texts that are no rate are passed over; when no text gives one, or the rates
// differ, 1000 per second is assumed.
SamplingRate recordingSamplingRate(const ChannelTable& table, const LeadSettings& leads, int channelCount);

// "2000", "500.5": the rate per second without trailing zeros.
std::string samplingRateText(MilliRate milliPerSecond);

// Why the rate is assumed ("no shown channel states a rate"); empty when the channels give it.
std::string samplingRateReason(const SamplingRate& rate);
// One line that says the rate is assumed and why; empty when the channels give it.
std::string samplingRateNote(const SamplingRate& rate);

}  // namespace velundia

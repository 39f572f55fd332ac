/*
 * Reads the rate a channel's sampling text states, in thousandths per second, and settles one rate
 * for the recording from the shown channels. When none is stated or they differ, it falls back to
 * 1000 per second and keeps the reason in the source. The text helpers write the rate without
 * trailing zeros and build the warning line for an assumed rate.
 */
#include "interaction/SamplingRate.h"


namespace velundia {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only, so that no locale changes what a unit is.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<MilliRate> parseSamplingRate(const std::string& text) {
    constexpr int64_t Billion = 1000 * 1000 * 1000;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;

    // The number in billionths, read digit by digit; the integer part is bounded before it
    // can overflow, and decimals past the ninth are dropped.
    int64_t whole = 0;
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits) {
        whole = whole * 10 + (text[i] - '0');
        // Stopping once the integer part passes a billion keeps whole * 10 well inside int64.
        if (whole > Billion) return std::nullopt;
    }
    int64_t fraction = 0;  // billionths
    if (i < n && text[i] == '.') {
        ++i;
        // After the ninth decimal, place is 0, so later digits add nothing.
        int64_t place = Billion / 10;
        for (; i < n && isDigit(text[i]); ++i, ++digits) {
            fraction += (text[i] - '0') * place;
            place /= 10;
        }
    }
    // Digits of both parts count, so ".5" and "5." are read but "." alone is not.
    if (digits == 0) return std::nullopt;

    while (i < n && isSpace(text[i])) ++i;
    int64_t unit = 1;
    // A bare number, "Hz" or "kHz" is accepted; "k" must be followed by "Hz".
    if (i < n && lower(text[i]) == 'k') {
        unit = 1000;
        ++i;
    }
    if (i < n && lower(text[i]) == 'h') {
        if (i + 1 >= n || lower(text[i + 1]) != 'z') return std::nullopt;
        i += 2;
    } else if (unit != 1) {
        return std::nullopt;  // "k" alone is no unit
    }
    while (i < n && isSpace(text[i])) ++i;
    if (i != n) return std::nullopt;

    // This bound keeps whole * Billion * unit at most 1e18.
    if (whole > Billion / unit) return std::nullopt;
    const int64_t nano = (whole * Billion + fraction) * unit;  // at most 1e18 + 1e12
    // Rounds half up to the thousandth: "2000.0005" gives nano 2000000500000, then (2000000500000
    // + 500000) / 1000000 = 2000001.
    const MilliRate milli = (nano + 500 * 1000) / (1000 * 1000);
    // Rejects "0" and anything that rounds to 0, such as "0.0004".
    if (milli <= 0 || milli > MaxMilliRate) return std::nullopt;
    return milli;
}

SamplingRate recordingSamplingRate(const ChannelTable& table, const LeadSettings& leads, int channelCount) {
    constexpr int SamplingColumn = 5;
    // The count is clamped to 0..MaxChannels before it indexes leads.shown.
    const int channels = channelCount < 0 ? 0 : (channelCount > MaxChannels ? MaxChannels : channelCount);
    bool anyShown = false;
    for (int c = 0; c < channels; ++c) anyShown = anyShown || leads.shown[static_cast<std::size_t>(c)] != 0;

    std::optional<MilliRate> agreed;
    for (int c = 0; c < channels; ++c) {
        if (anyShown && leads.shown[static_cast<std::size_t>(c)] == 0) continue;
        const std::optional<MilliRate> rate = parseSamplingRate(table.cell(SamplingColumn, c + 1));
        if (!rate) continue;
        // Texts that are no rate were skipped, so only two readable, differing rates disagree.
        if (agreed && *agreed != *rate) return SamplingRate{AssumedMilliRate, RateSource::Disagree};
        agreed = rate;
    }
    if (!agreed) return SamplingRate{AssumedMilliRate, RateSource::NoneGiven};
    return SamplingRate{*agreed, RateSource::Channels};
}

std::string samplingRateText(MilliRate milliPerSecond) {
    const bool negative = milliPerSecond < 0;
    const int64_t magnitude = negative ? -milliPerSecond : milliPerSecond;
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 1000);
    int64_t thousandths = magnitude % 1000;
    if (thousandths == 0) return text;
    // Adding 1000 pads to three digits: 500 gives "1500", then "500", trimmed to "5", so 500500
    // reads "500.5".
    std::string decimals = std::to_string(1000 + thousandths).substr(1);
    while (decimals.back() == '0') decimals.pop_back();
    return text + "." + decimals;
}

std::string samplingRateReason(const SamplingRate& rate) {
    switch (rate.source) {
        case RateSource::Channels: return {};
        case RateSource::NoneGiven: return "no shown channel states a rate";
        case RateSource::Disagree: return "the shown channels state different rates";
    }
    return {};
}

std::string samplingRateNote(const SamplingRate& rate) {
    if (!rate.assumed()) return {};
    return "Sampling rate assumed: " + samplingRateText(rate.milliPerSecond) + " per second (" +
           samplingRateReason(rate) + ")";
}

}  // namespace velundia

#include "recording/ChannelDefaults.h"

#include <array>

namespace velundia {

namespace {

struct NamedColour {
    const char* name;
    Colour colour;
};

// Tested in this order, first match wins. "CYAN" has always drawn as magenta and
// "GREENCYAN" as green; recordings rely on those looks, so they stay.
constexpr std::array<NamedColour, 6> ColourNames = {{
    {"CYAN", Colour::Magenta},
    {"WHITE", Colour::White},
    {"MAGENTA", Colour::Magenta},
    {"GREEN", Colour::Green},
    {"GREENCYAN", Colour::Green},
    {"YELLOW", Colour::Yellow},
}};

constexpr std::array<const char*, 9> HiddenLeads = {"III", "aVR", "aVF", "V2", "V3", "V4", "V5", "V6", "aVL"};

}  // namespace

Colour colourForName(const std::string& colourName) {
    for (const NamedColour& entry : ColourNames)
        if (colourName == entry.name) return entry.colour;
    return Colour::White;
}

bool hiddenByDefault(const std::string& leadName) {
    for (const char* name : HiddenLeads)
        if (leadName == name) return true;
    return false;
}

int32_t amplitudeDivisorFor(const ChannelTable& table) { return table.cell(ChannelColumn::Gain, 1) == "2mv" ? 215 : 86; }

}  // namespace velundia

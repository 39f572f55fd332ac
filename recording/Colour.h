#pragma once

#include <cstdint>
#include <iosfwd>

namespace velundia {

// A 24-bit RGB colour packed 0x00BBGGRR, red in the low byte: 255 is red, 0xFF0000 blue. It is
// the form of the lead colours, of the colour buttons' tags and of every drawing call; the
// conversions to and from Qt's colours are in view/QtColour.h and nowhere else.
class Colour {
public:
    constexpr Colour() = default;
    // A packed value is a colour: the lead settings and the button tags hold colours so.
    constexpr Colour(uint32_t packed) : packed_(packed) {}
    static constexpr Colour fromRgb(int red, int green, int blue) {
        return Colour(static_cast<uint32_t>(red & 0xFF) | static_cast<uint32_t>(green & 0xFF) << 8 |
                      static_cast<uint32_t>(blue & 0xFF) << 16);
    }

    constexpr uint32_t packed() const { return packed_; }
    constexpr int red() const { return static_cast<int>(packed_ & 0xFF); }
    constexpr int green() const { return static_cast<int>((packed_ >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((packed_ >> 16) & 0xFF); }

    friend constexpr bool operator==(Colour a, Colour b) { return a.packed_ == b.packed_; }
    friend constexpr bool operator!=(Colour a, Colour b) { return a.packed_ != b.packed_; }

    static const Colour Black;
    static const Colour White;
    static const Colour Red;
    static const Colour Green;
    static const Colour Blue;
    static const Colour Yellow;   // red and green
    static const Colour Magenta;  // red and blue
    static const Colour Grey;

private:
    uint32_t packed_ = 0;
};

inline constexpr Colour Colour::Black{0x000000};
inline constexpr Colour Colour::White{0xFFFFFF};
inline constexpr Colour Colour::Red{0x0000FF};
inline constexpr Colour Colour::Green{0x00FF00};
inline constexpr Colour Colour::Blue{0xFF0000};
inline constexpr Colour Colour::Yellow{0x00FFFF};
inline constexpr Colour Colour::Magenta{0xFF00FF};
inline constexpr Colour Colour::Grey{0x808080};

// "0xBBGGRR", as test messages and logs show a colour.
std::ostream& operator<<(std::ostream& out, Colour c);

}  // namespace velundia

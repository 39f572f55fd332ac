#include "output/HeaderWrap.h"

#include <cstddef>

namespace velundia {

namespace {

constexpr const char* HeaderIndent = "  ";

// How good a break the space at this position is: 2 after a ';' or ':', 1 for any other space,
// 0 for no space.
int breakRank(const std::string& text, std::size_t space) {
    if (text[space] != ' ' || space == 0) return 0;
    return text[space - 1] == ';' || text[space - 1] == ':' ? 2 : 1;
}

std::size_t nextCharacter(const std::string& text, std::size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

}  // namespace

std::vector<std::string> wrapHeaderLine(const std::string& text, const std::function<int(const std::string&)>& width,
                                        int room) {
    std::vector<std::string> lines;
    std::size_t first = 0;
    while (first < text.size()) {
        const std::string lead = lines.empty() ? std::string() : std::string(HeaderIndent);
        if (width(lead + text.substr(first)) <= room) {
            lines.push_back(lead + text.substr(first));
            break;
        }
        // The longest piece that fits, then the best break within it.
        std::size_t end = nextCharacter(text, first);  // at least one character a line
        while (end < text.size()) {
            const std::size_t further = nextCharacter(text, end);
            if (width(lead + text.substr(first, further - first)) > room) break;
            end = further;
        }
        std::size_t cut = end, resume = end;
        bool found = false;
        for (int rank = 2; rank >= 1 && !found; --rank)
            for (std::size_t i = end; i > first && !found; --i)
                if (i < text.size() && breakRank(text, i) == rank) {
                    cut = i;
                    resume = i + 1;
                    found = true;
                }
        lines.push_back(lead + text.substr(first, cut - first));
        first = resume;
    }
    return lines;
}

}  // namespace velundia

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velundia {

// A line of the page header broken into lines no wider than room (width measures a text in the
// same units): after a "; " or ": " where it can, so an entry ("#5 250.0 ms") stays whole, else
// at a space, else between two characters (UTF-8 kept whole). The lines after the first begin
// with two spaces. A line that fits comes back as it is; only the space a break takes is left out.
std::vector<std::string> wrapHeaderLine(const std::string& text, const std::function<int(const std::string&)>& width,
                                        int room);

}  // namespace velundia

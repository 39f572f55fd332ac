#pragma once

#include "recording/Recording.h"

#include <string>
#include <vector>

namespace velundia::cli {

// A lead name without the blanks at either end.
std::string trimmedLeadName(const std::string& text);
// Whether two lead names are the same, case aside.
bool sameLeadName(const std::string& a, const std::string& b);

// The channels a lead name names: every channel whose lead name is that name, case and blanks
// at either end aside, in the file's order. Empty when none is.
std::vector<int> channelsOfLeadName(const std::string& name, const Recording& recording);

// A channel option's channel: a whole number counted from 0 (0 = the first channel in the
// file), or a lead name (every channel of that name). False with a one-line reason naming the
// option, the text and how channels are counted.
bool channelsOfOption(const char* option, const std::string& given, const Recording& recording,
                      std::vector<int>& channels, std::string& error);

}  // namespace velundia::cli

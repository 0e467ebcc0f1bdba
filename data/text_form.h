// Internal to data/: the check of the map text form, shared by data_util.cpp
// and play_stats.cpp (numbers are read with Tools::parseInt). Not for use
// outside data/.
#pragma once

#include <optional>
#include <string>

namespace data_text {

// Whether s can be a key or value of the map text form: not empty, no "_" or ",".
bool fitsTextForm(const std::string& s);

}  // namespace data_text

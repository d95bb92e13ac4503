#pragma once
// Fills the "%d" and "%s" places of a text from the string table, in order,
// with the given values; "%%" gives "%". A text whose places do not match the
// values (a translation gone wrong) can neither read past the arguments nor
// crash: missing values leave the place empty and extra ones are dropped.
#include <string>
#include <vector>

namespace dialog {

std::string FormatText(const std::string& format, const std::vector<std::string>& values);

} // namespace dialog

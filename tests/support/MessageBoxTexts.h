#pragma once
// The texts of the message boxes shown headless since the last call, in the
// order shown; the record of them is emptied.
#include <string>
#include <vector>

namespace testing_support {

std::vector<std::string> TakeMessageBoxTexts();

} // namespace testing_support

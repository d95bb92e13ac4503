// Takes the headless message boxes' texts for a test to compare.
#include "support/MessageBoxTexts.h"

#include "platform/MessageBox.h"

namespace testing_support {

std::vector<std::string> TakeMessageBoxTexts() {
    std::vector<std::string> texts;
    for (const auto& shown : platform::HeadlessMessageBoxes().Log()) {
        texts.push_back(shown.request.text);
    }
    platform::HeadlessMessageBoxes().Clear();
    return texts;
}

} // namespace testing_support

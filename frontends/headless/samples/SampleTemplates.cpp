// Adds the sample dialog's templates (TestDialog.dlg) to the dialog library as
// a test or tool that links them starts; the product library never holds them.
#include <stdexcept>
#include <string_view>

#include "suite/dialoglib/DialogTemplate.h"

namespace netprops::embedded {
extern const std::string_view kDialogs_TestDialog_dlg;
} // namespace netprops::embedded

namespace {

// Like a broken product template, a broken sample is a build defect: fail at
// start-up rather than show half a dialog.
const bool kSampleTemplatesAdded = [] {
    CDialogTemplateError error;
    if (!AddDialogTemplates(netprops::embedded::kDialogs_TestDialog_dlg, "TestDialog.dlg",
                            &error)) {
        throw std::runtime_error("dialog template " + error.ToString());
    }
    return true;
}();

} // namespace

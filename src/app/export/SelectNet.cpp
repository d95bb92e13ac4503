// The host's net selection: each exported function sends its registered
// message to the open modeless dialog, which has handled it when the call
// returns.
#include "zuzorori/Zuzorori.h"

#include "app/HostMessages.h"
#include "dialog/ZuzOroriDlg.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Dialog.h"
#include "xprobe/SelectFromKTSW.h"

void InstallHostSelectionSink();

namespace {

// Registered when the library is loaded; the dialog registers the same names
// and so gets the same numbers.
const UINT kFlatNetSelect = RegisterWindowMessage(app::kFlatNetSelectEvent);
const UINT kCdbNetSelect = RegisterWindowMessage(app::kCdbNetSelectEvent);
const UINT kCdbNetNumSelect = RegisterWindowMessage(app::kCdbNetNumSelectEvent);

int SendToDialog(UINT message, LPARAM lParam) {
    platform::CResourceGuard ownResources;
    CKTDialog* dlg = CZuzororiApp::m_pMainDlg;
    if (!dlg) {
        return 0;
    }
    dlg->SendMessage(message, 0, lParam);
    return 1;
}

} // namespace

// The schematic selection reaches the dialog through the same road, and its
// remarks go to the dialog's status line.
void InstallHostSelectionSink() {
    xprobe::SelectionSink sink;
    sink.selectNet = [](const char* netName) { return ZuzororiSelectNet(netName); };
    sink.statusLine = [](const std::string& text) {
        if (auto* dlg = dynamic_cast<dialog::CZuzOroriDlg*>(CZuzororiApp::m_pMainDlg)) {
            dlg->SetStatusText(text);
        }
    };
    xprobe::SetSelectionSink(std::move(sink));
}

int ZuzororiSelectNet(const char* netName) {
    return SendToDialog(kFlatNetSelect, reinterpret_cast<LPARAM>(netName));
}

int ZuzororiSelectCDBNet(const char* netName) {
    return SendToDialog(kCdbNetSelect, reinterpret_cast<LPARAM>(netName));
}

int ZuzororiSelectCDBNet(int netNumber) {
    return SendToDialog(kCdbNetNumSelect, static_cast<LPARAM>(netNumber));
}

void ZuzororiSelectFromKTSW(const char* selectionText) {
    platform::CResourceGuard ownResources;
    xprobe::ZuzororiSelectFromKTSW(selectionText);
}

// A minimal host of libzuzorori.so: the calls a host makes with no dialog
// open, and each result printed, so that a test can read them back.
#include "zuzorori/Zuzorori.h"

#include <cstdio>
#include <string>

namespace {

int closeCalls = 0;
void OnClose() {
    ++closeCalls;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zuzorori_host_probe DBFILE\n");
        return 2;
    }
    CZuzororiApp app(nullptr);
    app.SetCloseFunc(&OnClose);
    std::printf("CheckArgs pcb %d\n", app.CheckArgs("C:\\d\\design.pcb", "-KTPCB"));
    std::printf("CheckArgs npr %d\n", app.CheckArgs(argv[1], "-KTSW"));
    std::printf("SelectNet %d\n", ZuzororiSelectNet("N1"));
    std::printf("SelectCDBNet name %d\n", ZuzororiSelectCDBNet("N1"));
    std::printf("SelectCDBNet number %d\n", ZuzororiSelectCDBNet(7));
    ZuzororiSelectFromKTSW("net=\\top\\N1(page=1)x");
    app.PopToFront();
    app.DestroyWindow();
    std::printf("main dialog %s\n", CZuzororiApp::m_pMainDlg ? "set" : "null");
    std::printf("DoModal %d\n", app.DoModal(argv[1], "-KTPCB", nullptr, nullptr, 0));
    std::printf("Create %s\n",
                app.Create(argv[1], "-KTPCB", nullptr, nullptr, 0) ? "dialog" : "null");
    std::printf("Close called %d\n", closeCalls);
    if (argc > 2) {
        // A database that loads: the modeless dialog takes the host's picks.
        CKTDialog* dlg = app.Create(argv[2], "-KTPCB", nullptr, nullptr, 0);
        std::printf("Create %s\n", dlg ? "dialog" : "null");
        std::printf("main dialog %s\n", CZuzororiApp::m_pMainDlg == dlg ? "is it" : "differs");
        std::printf("SelectNet %d\n", ZuzororiSelectNet("A0"));
        std::printf("SelectCDBNet number %d\n", ZuzororiSelectCDBNet(7));
        app.PopToFront();
        app.DestroyWindow();
        std::printf("main dialog %s\n", CZuzororiApp::m_pMainDlg ? "set" : "null");
        std::printf("SelectNet %d\n", ZuzororiSelectNet("A0"));
        std::printf("Close called %d\n", closeCalls);
    }
    return 0;
}

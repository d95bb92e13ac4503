// A host tool that knows only the installed public headers and libraries: it
// opens the dialog modeless on a design, picks a net in it and closes it,
// printing each result for the test to read; with the formula engine
// installed, it also makes and frees an engine (FormulaEngine.cpp).
#include <zuzorori/Zuzorori.h>

#include <cstdio>

#if defined(HOST_WITH_FDB)
bool TryFormulaEngine();
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: installed_host DBFILE\n");
        return 2;
    }
#if defined(HOST_WITH_FDB)
    std::printf("formula engine %s\n", TryFormulaEngine() ? "created" : "null");
#endif
    CZuzororiApp app(nullptr);
    std::printf("CheckArgs %d\n", app.CheckArgs(argv[1], "-KTPCB"));
    CKTDialog* dialog = app.Create(argv[1], "-KTPCB", nullptr, nullptr, 0);
    std::printf("Create %s\n", dialog ? "dialog" : "null");
    std::printf("main dialog %s\n",
                dialog && CZuzororiApp::m_pMainDlg == dialog ? "is it" : "differs");
    std::printf("SelectNet %d\n", ZuzororiSelectNet("GND"));
    app.DestroyWindow();
    std::printf("after DestroyWindow SelectNet %d\n", ZuzororiSelectNet("GND"));
    return dialog ? 0 : 1;
}

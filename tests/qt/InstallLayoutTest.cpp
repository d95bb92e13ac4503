// The Qt front end in an installed tree: help pages found in
// share/zuzorori/help from the programs' and the library's folders, and the
// file dialog netprops-qt opens when started without a design.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <filesystem>

#include "frontends/qt/QtFrontEnd.h"
#include "frontends/qt/QtServices.h"
#include "netprops/InstallLayout.h"
#include "support/TempDir.h"

namespace qt_test {
namespace {

namespace fs = std::filesystem;

std::string Canonical(const std::string& path) {
    return fs::weakly_canonical(path).string();
}

TEST(InstallLayout, HelpPagesAreFoundInTheSharedFolderOfAnInstalledTree) {
    testing_support::TempDir dir;
    for (const char* fromFolder : {netprops::kHelpFromBinDir, netprops::kHelpFromLibDir}) {
        // A folder deep enough for either relative path (bin/, lib/<arch>/).
        const std::string module = dir.Path() + "/root/usr/lib/x86_64-linux-gnu/";
        fs::create_directories(module);
        fs::create_directories(module + fromFolder);
        const std::string installed = Canonical(module + fromFolder + "zuzorori_nava.html");
        dir.Write(fs::relative(installed, dir.Path()).string(), "<html></html>");

        EXPECT_EQ(qtfrontend::CQtHelp::HtmlFileFor(module + "zuzorori_nava.hlp"), installed);
        // A page that is nowhere keeps the library's folder, for the message
        // that says it is missing.
        EXPECT_EQ(qtfrontend::CQtHelp::HtmlFileFor(module + "zuzorori_orma.hlp"),
                  module + "zuzorori_orma.html");
        // The build tree's page beside the binary comes first.
        dir.Write(fs::relative(module + "zuzorori_nava.html", dir.Path()).string(),
                  "<html></html>");
        EXPECT_EQ(qtfrontend::CQtHelp::HtmlFileFor(module + "zuzorori_nava.hlp"),
                  module + "zuzorori_nava.html");
        fs::remove_all(dir.Path() + "/root");
    }
}

// Answers the file dialog once it is up: picks `file`, or cancels when empty.
void AnswerFileDialog(const QString& file) {
    QTimer::singleShot(20, [file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            AnswerFileDialog(file);
            return;
        }
        EXPECT_EQ(dialog->objectName(), QStringLiteral("ChooseDesign"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    });
}

TEST(InstallLayout, WithoutADesignTheProgramAsksForOneInAFileDialog) {
    testing_support::TempDir dir;
    const std::string db = dir.Write("ZuzOroriDB.npr", "");
    qtfrontend::EnsureApplication();
    AnswerFileDialog(QString::fromStdString(db));
    EXPECT_EQ(Canonical(qtfrontend::ChooseDesign()), Canonical(db));
    AnswerFileDialog(QString());
    EXPECT_EQ(qtfrontend::ChooseDesign(), "");
}

} // namespace
} // namespace qt_test

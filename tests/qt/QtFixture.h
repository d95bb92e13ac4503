#pragma once
// Opens the demo design in the Qt front end as a host does (modeless, so the
// test keeps the thread) and gives the test a person's hands: clicks on grid
// cells with modifiers, typing, buttons, and answers to message boxes.
#include <gtest/gtest.h>

#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "frontends/qt/QtFrontEnd.h"
#include "support/TempDir.h"
#include "zuzorori/Zuzorori.h"

class CKTDialog;
class CKtGridCtrl;

namespace qt_test {

class QtTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the demo design (about `nets` nets) into the temporary folder.
    std::string WriteDemo(long nets = 60);
    // Opens the dialog modeless on the demo; false when it did not open.
    bool Open(const std::string& switches = "-KTPCB", long nets = 60, FormulaDB formulas = nullptr);
    // Delivers what the model posted and lets Qt paint.
    void Settle();

    QWidget* DialogWidget() const;
    template <class T> T* Find(unsigned controlId) const {
        QWidget* top = DialogWidget();
        if (!top) {
            return nullptr;
        }
        for (T* w : top->findChildren<T*>(QStringLiteral("wnd%1").arg(controlId))) {
            if (w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }
    CKtGridCtrl& Grid(int page) const;
    QTableView* GridView(unsigned controlId) const { return Find<QTableView>(controlId); }

    // A click on a grid cell (1-based row and column; row 0 is the heading).
    void ClickCell(QTableView* view, int row, int col, Qt::KeyboardModifiers mods = {});
    // Double-clicks the cell, types the text into its editor and presses Enter.
    void TypeIntoCell(QTableView* view, int row, int col, const QString& text);
    void PressButton(unsigned controlId);
    // Answers the next message box that opens with the button named (OK,
    // Cancel, Yes, No) and records its text.
    void AnswerNextBox(const QString& button, std::function<void(QWidget&)> look = {});
    std::vector<std::string> m_boxTexts;

    testing_support::TempDir m_dir;
    std::string m_dbPath;
    std::unique_ptr<qtfrontend::CQtSession> m_session;
    std::unique_ptr<CZuzororiApp> m_app;
    CKTDialog* m_dlg = nullptr;
};

} // namespace qt_test

// The design folders and the open "Net Properties" dialog the dialog benchmarks share.
#pragma once

#include <functional>
#include <string>

#include "interchange/DesignFiles.h"

class CZuzOroriDB;
namespace dialog {
class CZuzOroriDlg;
}

namespace benchsupport {

// Writes a design of `nets` nets into `dir`, or says in `error` why not.
using DesignWriter =
    std::function<interchange::DesignResult(const std::string& dir, int nets, std::string& error)>;

// The folder "netprops_bench_<tag>_<pid>_<nets>" under the temporary folder,
// written once per run by `write` (the demo design when none is given); its
// settings stay in its own config folder. Exits the run when it cannot be written.
const std::string& DesignFolder(const std::string& tag, int nets, const DesignWriter& write = {});

// Loads the design's three databases into the host state as the host does;
// `prepare` may change the net database before the net count is taken.
void LoadDatabases(const std::string& dir, const std::function<void(CZuzOroriDB&)>& prepare = {});

// The modeless dialog created on the loaded databases.
dialog::CZuzOroriDlg* OpenDialog();

// Closes the dialog and leaves the host state as before LoadDatabases.
void CloseDialog(dialog::CZuzOroriDlg* dlg);

} // namespace benchsupport

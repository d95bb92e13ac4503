#pragma once
// Where the dialog reopens. For the schematic-capture host the position is
// kept in the "Geometry" registry value (StoreGeometry, RestoreGeometry); for
// every other host the dialog library keeps the whole placement per
// application and template under its own key and offers it through
// CKTDialog::m_pLoadWindowPlacement.
#include <optional>
#include <string>
#include <vector>

#include "suite/dialoglib/Dialog.h"

namespace dialog {

// 1 when the value was written, 0 otherwise.
int StoreGeometry(const CKTDialog& wnd, const std::string& windowName, const char* secondName);
// 0 when nothing was read; otherwise the window was moved (and shown or
// hidden as it was when stored). keepSize keeps the window's own size.
int RestoreGeometry(CKTDialog& wnd, const std::string& windowName, const char* secondName,
                    bool keepSize);

// The dialog library's placement store.
std::string PlacementKey(int appId, UINT templateId);
int LoadStoredPlacement(UINT templateId, WINDOWPLACEMENT* placement, int appId);
bool StoreDialogPlacement(const CKTDialog& wnd);
// The column widths a person set on a grid, as percentages, kept in a value
// of their own (`valueName`) under the key of the window's placement: never
// inside "Geometry". A value that is damaged or holds another number of
// columns reads as none.
bool StoreColumnWidths(const std::string& key, const std::string& valueName,
                       const std::vector<int>& percents);
std::optional<std::vector<int>> LoadColumnWidths(const std::string& key,
                                                 const std::string& valueName, size_t columns);
// Installs LoadStoredPlacement as the hook unless a host gave its own.
void InstallPlacementStore();
bool PlacementStoreInstalled();

} // namespace dialog

#pragma once
// What the host's start-up switch decides about the dialog, worked out once
// when the dialog initialises: the help file, the icon, where the window's
// placement is kept, which grids are editable and which optional columns
// appear. The dialog and the pages read these fields instead of comparing
// switch strings.
#include <string>

#include "dialogs/NetPropertiesIds.h"
#include "suite/dialoglib/WinTypes.h"

namespace dialog {

struct CHostTraits {
    std::string helpFile = "zuzorori.hlp";
    UINT icon = ids::IDI_LAYOUT_EDITOR;
    // The schematic editor ("-KTSW"): keeps the window's geometry in its own
    // settings, is called back with Apply and Close on OK, and creates net
    // classes only while the class database does not follow the CAD side.
    bool schematicHost = false;
    // "-KTSW" and "-GENDB" let the start-up setting make net names editable.
    bool netNamesMayBeEditable = false;
    // "-KTSW" and "-GENDB": the Delay Formulas page numbers the formula
    // engine's nets itself, and the layout's logic database is found through
    // the project file; the other hosts' is at `logicDbPath` (from the
    // current folder).
    bool numbersFormulaNets = false;
    std::string logicDbPath = "Work\\Layout_Temp\\LogicDB.lgc";
    // "-NAVA" and "-ORMA": every grid but the Net Order grid is display-only.
    bool onlyNetOrderEditable = false;
    // "-TVR...": Net Order, Timing and Delay Formulas are display-only, and
    // the default-units box is disabled.
    bool tvrHost = false;
    // "-TVR_NLORDER": the Net Order page shows its "NetLine Order Dlg" button.
    bool netLineOrderButton = false;
    // "-NAVA" and "-NAVAPLUS": the Other grid's optional Jumpers column.
    bool jumpersColumn = false;
};

// The traits of a start-up switch.
CHostTraits HostTraitsFor(const std::string& hostMode);
// The traits of the switch in app::HostState().
CHostTraits TraitsForHost();

// Help file of a host: "zuzorori_nava.hlp", "zuzorori_orma.hlp" or "zuzorori.hlp".
std::string HelpFileForHost(const std::string& hostMode);
// Dialog icon of a host: 2164, 177, 178 or 128.
UINT IconForHost(const std::string& hostMode);

} // namespace dialog

/*
 * Maps the start-up switch to the dialog's traits by exact comparison with fixed strings, apart
 * from the TVR test. A switch that nothing matches keeps the struct's defaults, and the
 * single-value helpers build the full set to return one field.
 */
#include "dialog/HostTraits.h"

#include "app/HostState.h"
#include "dialogs/NetPropertiesIds.h"

namespace dialog {

CHostTraits HostTraitsFor(const std::string& hostMode) {
    CHostTraits t;
    const bool nava = hostMode == "-NAVA" || hostMode == "-NAVAPLUS";
    const bool orma = hostMode == "-ORMA" || hostMode == "-ORMAPLUS";
    if (nava) {
        t.helpFile = "zuzorori_nava.hlp";
        t.icon = ids::IDI_ROUTE_EDITOR_NAVA;
    } else if (orma) {
        t.helpFile = "zuzorori_orma.hlp";
        t.icon = ids::IDI_ROUTE_EDITOR_ORMA;
    } else if (hostMode == "-REPLAN") {
        t.icon = ids::IDI_RELAYOUT;
    }
    t.schematicHost = hostMode == "-KTSW";
    t.netNamesMayBeEditable = hostMode == "-KTSW" || hostMode == "-GENDB";
    t.numbersFormulaNets = t.netNamesMayBeEditable;
    if (hostMode == "-PEEK") {
        t.logicDbPath = "Layout\\LogicDB.lgc";
    }
    // Compares the plain switches, not the nava and orma flags: "-NAVAPLUS" shares the help file,
    // icon and Jumpers column of "-NAVA" but not this restriction.
    t.onlyNetOrderEditable = hostMode == "-NAVA" || hostMode == "-ORMA";
    t.tvrHost = app::HostModeIsTvr(hostMode);
    t.netLineOrderButton = hostMode == "-TVR_NLORDER";
    t.jumpersColumn = nava;
    return t;
}

CHostTraits TraitsForHost() {
    return HostTraitsFor(app::HostState().HostMode);
}

std::string HelpFileForHost(const std::string& hostMode) {
    return HostTraitsFor(hostMode).helpFile;
}

UINT IconForHost(const std::string& hostMode) {
    return HostTraitsFor(hostMode).icon;
}

} // namespace dialog

#!/bin/sh
# Runs one scenario script (a path below the source tree) in a fresh folder
# that holds the designs it opens, then removes the folder.
# Usage: run-scenario.sh NETPROPS SOURCE_DIR SCRIPT
#   design/     the example design (examples/small-design.json)
#   nonets/     a design whose database lists no nets
#   timing/     match sets, pairs and maxima for the Timing page
#               (tests/scenarios/designs/timing.json)
#   netorder/   custom nets with S/L/T and virtual pins, a pair, a branch,
#               nets of 100 and 101 pins and a plane net
#   invalid/    the design with a ZuzOroriDB.npr that is no database
#   missing/    a folder with no database at all
#   noprefs/    the design without its JobPrefsDB.jpf
#   noclasses/  the design without its NetClassDB.ncl
#   badclasses/ the design with a NetClassDB.ncl that cannot be read
#   readonly/   the design with a project whose back annotation may not run
#   names/      the design with a project that lets net names be edited
#   ktsw/       the design with a project and the schematic's generic.diz
#   cae/, cad/  the design with a project whose schematic (CAE) or layout
#               (CAD) net-class database is the newer one
#   rules/      the design with a project whose Config folder holds a
#               ParallelRules.txt
#   formulas/   custom, ordered nets with a branch and an inconsistent order
#               (designs/formulas.json), with a project whose logic database
#               (cdb/Layout/LogicDB.lgc) names a component "B"
set -eu
netprops=$1
source=$2
script=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/netprops-scenario.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
cd "$work"
# The registry of this run only: window placements stay out of the user's.
NETPROPS_CONFIG_HOME="$work/config"
export NETPROPS_CONFIG_HOME
"$netprops" import "$source/examples/small-design.json" design >/dev/null
"$netprops" import "$source/tests/scenarios/designs/nonets.json" nonets >/dev/null
"$netprops" import "$source/tests/scenarios/designs/timing.json" timing >/dev/null
"$netprops" import "$source/tests/scenarios/designs/netorder.json" netorder >/dev/null
for copy in invalid noprefs noclasses badclasses readonly names cae cad ktsw rules; do
    cp -R design "$copy"
done
mkdir missing
printf 'this is no database\n' >invalid/ZuzOroriDB.npr
rm noprefs/JobPrefsDB.jpf
rm noclasses/NetClassDB.ncl
printf 'this is no net-class database\n' >badclasses/NetClassDB.ncl
cp "$source/tests/scenarios/designs/readonly.prj" readonly/design.prj
cp "$source/tests/scenarios/designs/readonly.pcb" readonly/design.pcb
for project in names cae cad ktsw; do
    cp "$source/tests/scenarios/designs/$project.prj" "$project/design.prj"
    cp "$source/tests/scenarios/designs/readonly.pcb" "$project/design.pcb"
    mkdir "$project/cdb"
done
cp -R "$source/tests/scenarios/designs/generic.diz" ktsw/
cp "$source/tests/scenarios/designs/names.prj" rules/design.prj
cp "$source/tests/scenarios/designs/readonly.pcb" rules/design.pcb
mkdir rules/Config
printf '5th 100th\n' >rules/Config/ParallelRules.txt
"$netprops" import "$source/tests/scenarios/designs/formulas.json" formulas >/dev/null
cp "$source/tests/scenarios/designs/formulas.prj" formulas/design.prj
cp "$source/tests/scenarios/designs/readonly.pcb" formulas/design.pcb
mkdir -p formulas/cdb/Layout
mv formulas/Work/Layout_Temp/LogicDB.lgc formulas/cdb/Layout/
set +e
"$netprops" script "$source/$script"

#pragma once
// Demo designs: a realistic, deterministic design of any size, written as a
// complete design folder (databases, project file, standard folders).
#include "interchange/Design.h"
#include "interchange/DesignFiles.h"

#include <cstdint>
#include <string>

namespace interchange {

inline constexpr long kDemoDefaultNets = 60;
inline constexpr std::uint64_t kDemoDefaultSeed = 1;
inline constexpr const char* kDemoProjectFile = "Demo.prj";
inline constexpr const char* kDemoDesignFile = "Demo.pcb";

// About `nets` nets (exactly that many for 20 or more): buses, clocks, DDR
// byte lanes, USB and PCIe pairs, power and ground planes, with pins, pairs,
// matched groups, parallelism rules, variables and reference designators.
// The same arguments give the same design.
CDesign MakeDemoDesign(long nets, std::uint64_t seed);

// Writes the demo into `dir`: the design's database files (as ImportDesign),
// the project and design files and the design's standard folders.
DesignResult WriteDemo(const std::string& dir, long nets, std::uint64_t seed, std::string& error);

// The files other parts of the suite keep beside a design (the schematic's
// cross-probe tables): written last by WriteDemo.
bool WriteDemoSideFiles(const std::string& dir, const CDesign& design, std::string& error);

} // namespace interchange

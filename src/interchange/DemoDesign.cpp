/*
 * Builds a design model in memory from a net count and a seed, then writes it out as a folder.
 * CDemoBuilder adds nets block by block until the count is reached, then fills in the design-wide
 * tables from what the blocks left behind. Pin numbers, part counters and the random generator run
 * on from one block to the next, so reordering calls changes the design a seed gives. WriteDemo
 * hands the model to ImportDesign first, then creates the subfolders, the project and design files
 * and the cross-probe tables, and stops at the first step that fails.
 */
#include "interchange/DemoDesign.h"

#include "interchange/SplitMix64.h"
#include "platform/Files.h"
#include "xprobe/DemoDiz.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <sys/stat.h>
#include <unordered_map>

namespace interchange {

namespace {

constexpr int kThou = 3; // design unit "th"

CFormulaEngineRows FormulaEngineOf(const CDesign& design);

// Builds the demo one block of about 60 nets at a time. Block 0 uses plain
// names ("CLK0", "A3"); later blocks prefix theirs ("B2_CLK0") as if the
// board carried several copies of one circuit.
class CDemoBuilder {
public:
    // Holds a reference, so the design must outlive the builder. It should come in empty: Full
    // counts nets already in it, while Exists knows just the nets added through AddNet.
    CDemoBuilder(CDesign& design, long limit, std::uint64_t seed)
        : m_design(design), m_limit(limit), m_rng(seed) {}

    // Runs blocks until the limit is met; the last one may be cut short. A full block has 3 + 4 +
    // 2 + 4 + 11 + 16 + 16 + 4 = 60 nets, so a limit of 130 takes blocks 0 and 1 and the first 10
    // nets of block 2. Each pass adds at least the block's GND net, which is what ends the loop. A
    // limit of 0 or less leaves just the tables from Finish.
    void Build() {
        m_design.baseUnit = 0;
        for (long block = 0; !Full(); ++block) {
            Block(block);
        }
        Finish();
    }

private:
    bool Full() const { return static_cast<long>(m_design.nets.size()) >= m_limit; }

    // Returns null once the limit is reached, and callers must test for it. The pointer leads into
    // m_design.nets and may dangle after the next AddNet, because the vector can reallocate, so a
    // net is finished before another is added. The index is keyed by the prefixed name.
    CDesignNet* AddNet(const std::string& name, const char* className) {
        if (Full()) {
            return nullptr;
        }
        m_design.nets.emplace_back();
        CDesignNet& net = m_design.nets.back();
        net.name = m_prefix + name;
        net.className = className;
        m_index.emplace(net.name, m_design.nets.size() - 1);
        return &net;
    }

    bool Exists(const std::string& name) const { return m_index.count(m_prefix + name) != 0; }

    // Numbers pins per part over the whole design: the first call for a part gives pin 1, the next
    // pin 2, whatever net it is for, so no pin lands on two nets. A part's first pin also enters
    // it in m_refOrder, which thus lists each designator once, in order of first use.
    CDesignPin Pin(const std::string& ref, const char* type) {
        auto [it, added] = m_nextPin.emplace(ref, 0);
        if (added) {
            m_refOrder.push_back(ref);
        }
        CDesignPin pin;
        pin.ref = ref;
        pin.pin = std::to_string(++it->second);
        pin.type = type;
        return pin;
    }

    // Gives each block its own range of ten: number 3 in block 2 becomes U23. Numbers must stay
    // within 1 to 10, or they would run into the next block's parts.
    std::string Part(char letter, long number) const {
        return std::string(1, letter) + std::to_string(m_block * 10 + number);
    }
    std::string Resistor() { return "R" + std::to_string(++m_resistors); }
    std::string Capacitor() { return "C" + std::to_string(++m_capacitors); }

    // Gives the pins a custom order: 1..n along the list, each reached from
    // the one before, except that `branchAt` (when above 2) branches off the
    // source instead. The pins after the source get the delay formulas given
    // (in the canonical form the engine prints), as far as there are any.
    void Order(CDesignNet& net, long branchAt, std::initializer_list<std::string> formulas = {}) {
        // Numbers pins by their place in the list, so pins have to be added and inserted before
        // this call.
        net.topology = DesignTopology::Custom;
        net.ordered = true;
        auto formula = formulas.begin();
        for (size_t i = 0; i < net.pins.size(); ++i) {
            CDesignPin& pin = net.pins[i];
            pin.order = static_cast<long>(i) + 1;
            // With four pins and branchAt 3, the from values come out as 0, 1, 1, 3. A branchAt of
            // 0 matches no order and gives the plain sequence 0, 1, 2, 3.
            pin.from = pin.order == branchAt ? 1 : pin.order - 1;
            pin.formula = pin.order > 1 && formula != formulas.end() ? *formula++ : "";
        }
    }

    // A pin as formulas name it: "\U2\-\7\".
    static std::string Ref(const CDesignPin& pin) {
        return "\\" + pin.ref + "\\-\\" + pin.pin + "\\";
    }

    CDesignLength Thou(long value) const {
        return CDesignLength{static_cast<double>(value), kThou};
    }
    CDesignDelay Picoseconds(long value) const {
        return CDesignDelay{static_cast<double>(value) / 1e12, 9};
    }

    // The order of these calls is part of the result, as they share the random sequence and the
    // pin counters. When the limit is met partway, the remaining calls add no nets.
    void Block(long block) {
        m_block = block;
        m_prefix = block == 0 ? "" : "B" + std::to_string(block) + "_";
        Power();
        Clocks();
        Usb();
        Pcie();
        DdrLane();
        AddressBus();
        DataBus();
        Misc();
    }

    void Power() {
        const std::pair<const char*, double> rails[] = {
            {"GND", 0.0}, {"VCC_3V3", 3.3}, {"VCC_1V8", 1.8}};
        for (const auto& [name, volts] : rails) {
            CDesignNet* net = AddNet(name, "POWER");
            if (!net) {
                return;
            }
            if (m_block == 0 && volts == 3.3) {
                net->pins.push_back(Pin("B", "S")); // the backup battery
            }
            // The count is drawn once, before the loop. Every third pin goes to a U part, in block
            // 0 U1, U4, U2 and U5 for i = 0, 3, 6 and 9; the pins between get a new capacitor
            // each.
            for (long i = 0, n = m_rng.Between(10, 16); i < n; ++i) {
                net->pins.push_back(Pin(i % 3 == 0 ? Part('U', 1 + i % 5) : Capacitor(), "L"));
            }
            // Ground keeps its supply voltage unset, since CheckDesign refuses a voltage of 0.
            if (volts != 0.0) {
                net->supplyVoltage = CDesignVoltage{volts, 6};
            }
            m_design.planeNets.push_back(net->name);
        }
    }

    void Clocks() {
        for (int k = 0; k < 4; ++k) {
            CDesignNet* net = AddNet("CLK" + std::to_string(k), "CLK");
            if (!net) {
                return;
            }
            net->pins.push_back(Pin(m_block == 0 && k == 0 ? "X" : Part('U', 1), "S"));
            net->pins.push_back(Pin(Part('U', 2), "L"));
            net->pins.push_back(Pin(Part('U', 3), "L"));
            net->pins.push_back(Pin(Resistor(), "T"));
            net->maxDelay = Picoseconds(m_rng.Between(800, 2000));
            switch (k) {
            case 0: // U3 branches off the source
                Order(*net, 3, {"2*A + 0.1ns", "+0.3ns +/- 0.05ns", "<2ns"});
                break;
            case 1: {
                // The extra pin goes in between the U2 and U3 pins before Order numbers them,
                // giving five pins and four formulas. U2 stays at index 1, so the reference built
                // next names the pin that the VP and U3 formulas lean on.
                net->pins.insert(net->pins.begin() + 2,
                                 Pin("VP" + std::to_string(m_block + 1), "L"));
                const std::string u2 = Ref(net->pins[1]);
                Order(*net, 0, {"1.2ns", "=" + u2 + " + 0.2ns", "@" + u2 + " 0.5ns", ">1ns <3ns"});
                break;
            }
            case 2:
                net->topology = DesignTopology::Chained;
                break;
            default:
                net->percentManhattan = 120;
                break;
            }
        }
    }

    // Leaves the pair out when the limit cut off either net, as CheckDesign refuses unknown nets.
    // With a limit of 8, USB_D+ is the last net added, so USB_D- is missing and no pair is made.
    // Callers pass block * 10 plus 1 to 4, which keeps pair numbers unique.
    void Pair(long number, const std::string& first, const std::string& second) {
        if (Exists(first) && Exists(second)) {
            m_design.diffPairs.push_back(
                CDesignDiffPair{number, {m_prefix + first, m_prefix + second}});
        }
    }

    void Usb() {
        std::string positiveEnd; // D- arrives with D+ (the demo's reference to another net)
        for (const char* name : {"USB_D+", "USB_D-"}) {
            CDesignNet* net = AddNet(name, "USB");
            if (!net) {
                break;
            }
            net->pins.push_back(Pin(Part('U', 1), "S"));
            net->pins.push_back(Pin(Part('J', 1), "L"));
            // An empty positiveEnd marks the first pass. D+ has to come first, because the formula
            // of D- names the pin at D+'s far end.
            if (positiveEnd.empty()) {
                Order(*net, 0, {"(A + C)*2"});
                positiveEnd = Ref(net->pins[1]);
            } else {
                Order(*net, 0, {"=" + positiveEnd});
            }
            net->maxLength = Thou(m_rng.Between(2000, 4000));
            net->maxVias = 2;
        }
        Pair(m_block * 10 + 1, "USB_D+", "USB_D-");
    }

    void Pcie() {
        // Times on the transmit pair, lengths on the receive pair.
        const std::initializer_list<std::string> formulas[] = {{">=0.1ns", "<=0.6ns"},
                                                               {"0.3ns +/- 0.1ns", "+0.1ns"},
                                                               {"B/4", "+E"},
                                                               {"0.25in +/- 10th", "<1in"}};
        // Steps through the formula rows alongside the names, so both lists must keep the same
        // order and length. Each row holds two texts, for the second and third pins.
        int k = 0;
        for (const char* name : {"PCIE_TX0_P", "PCIE_TX0_N", "PCIE_RX0_P", "PCIE_RX0_N"}) {
            CDesignNet* net = AddNet(name, "PCIE");
            if (!net) {
                break;
            }
            net->pins.push_back(Pin(Part('U', 1), "S"));
            net->pins.push_back(Pin(Capacitor(), "L"));
            net->pins.push_back(Pin(Part('J', 2), "L"));
            Order(*net, 0, formulas[k++]);
            net->maxDelay = Picoseconds(m_rng.Between(300, 600));
            net->parallelFactor = 2.5;
        }
        Pair(m_block * 10 + 2, "PCIE_TX0_P", "PCIE_TX0_N");
        Pair(m_block * 10 + 3, "PCIE_RX0_P", "PCIE_RX0_N");
    }

    // Collects the names that made it into the design and drops the group if fewer than two are
    // left. With a limit of 14, DDR_DQ0 is the only lane net, so the lane gets no group. One
    // tolerance is set, never both, which CheckDesign would refuse.
    void Group(long number, const std::vector<std::string>& names, bool byLength) {
        CDesignMatchedGroup group;
        group.number = number;
        for (const auto& name : names) {
            if (Exists(name)) {
                group.nets.push_back(m_prefix + name);
            }
        }
        if (group.nets.size() < 2) {
            return;
        }
        if (byLength) {
            group.lengthTolerance = Thou(25);
        } else {
            group.delayTolerance = CDesignDelay{1e-11, 9};
        }
        m_design.matchedGroups.push_back(std::move(group));
    }

    void DdrLane() {
        std::vector<std::string> lane;
        // Adds a net with the pins and limits the lane's nets share, and notes its name without
        // prefix, since Group adds that itself. It passes on AddNet's null, which the callers that
        // set more must test.
        auto ddrNet = [&](const std::string& name) {
            CDesignNet* net = AddNet(name, "DDR");
            if (net) {
                net->pins.push_back(Pin(Part('U', 1), "S"));
                net->pins.push_back(Pin(Part('U', 2), "L"));
                net->pins.push_back(Pin(Part('U', 3), "L"));
                net->pins.push_back(Pin(Resistor(), "T"));
                net->maxStub = Thou(50);
                net->maxCrosstalk = CDesignVoltage{0.15, 6};
                lane.push_back(name);
            }
            return net;
        };
        for (int bit = 0; bit < 8; ++bit) {
            if (CDesignNet* net = ddrNet("DDR_DQ" + std::to_string(bit))) {
                net->topology = DesignTopology::Chained;
            }
        }
        if (CDesignNet* net = ddrNet("DDR_DQS0_P")) {
            Order(*net, 0, {"1.5", "+C", "+0.05ns"}); // a bare number is in nanoseconds
        }
        if (CDesignNet* net = ddrNet("DDR_DQS0_N")) {
            Order(*net, 0, {"D - C", "+C +/- 10ps", "<+0.5ns"});
        }
        ddrNet("DDR_DM0");
        Pair(m_block * 10 + 4, "DDR_DQS0_P", "DDR_DQS0_N");
        Group(m_block * 10 + 1, lane, false);
    }

    void AddressBus() {
        std::vector<std::string> bus;
        const long maxLength = m_rng.Between(1500, 2500);
        for (int bit = 0; bit < 16; ++bit) {
            const std::string name = "A" + std::to_string(bit);
            CDesignNet* net = AddNet(name, "ADDR");
            if (!net) {
                break;
            }
            net->pins.push_back(Pin(Part('U', 1), "S"));
            net->pins.push_back(Pin(Part('U', 2), "L"));
            net->pins.push_back(Pin(Part('U', 4), "L"));
            net->pins.push_back(Pin(Resistor(), "T"));
            net->topology = DesignTopology::Chained;
            net->maxLength = Thou(maxLength + m_rng.Between(-20, 20));
            bus.push_back(name);
        }
        Group(m_block * 10 + 2, bus, true);
    }

    void DataBus() {
        for (int bit = 0; bit < 16; ++bit) {
            CDesignNet* net = AddNet("D" + std::to_string(bit), "DATA");
            if (!net) {
                return;
            }
            net->pins.push_back(Pin(Part('U', 1), "S"));
            net->pins.push_back(Pin(Part('U', 4), "L"));
            net->pins.push_back(Pin(Part('U', 5), "L"));
            // The lower eight bits get a parallel factor and the upper eight a crosstalk limit,
            // because CheckDesign allows a net one of them at most.
            if (bit < 8) {
                net->parallelFactor = 1.5;
            } else {
                net->maxCrosstalk = CDesignVoltage{0.2, 6};
            }
            net->maxVias = m_rng.Between(2, 4);
        }
    }

    void Misc() {
        for (const char* name : {"RESET_N", "I2C_SCL", "I2C_SDA", "UART_TX"}) {
            CDesignNet* net = AddNet(name, "(Default)");
            if (!net) {
                return;
            }
            net->pins.push_back(Pin(Part('U', 1), "S"));
            net->pins.push_back(Pin(Part('U', 5), "L"));
            net->pins.push_back(Pin(Resistor(), "T"));
            net->jumpers = m_rng.Percent(50);
        }
    }

    // Has to run after the last block, when m_refOrder is complete and the nets have their final
    // pins and formulas for FormulaEngineOf to read.
    void Finish() {
        m_design.sameLayerRules = {
            {Thou(5), Thou(100)}, {Thou(10), Thou(500)}, {Thou(20), Thou(2000)}};
        m_design.adjacentLayerRules = {{Thou(5), Thou(200)}, {Thou(10), Thou(1000)}};
        m_design.variables = {
            {"A", "0.15ns"}, {"B", "1.6in"}, {"C", "0.08ns"}, {"D", "1ns"}, {"E", "0.5in"}};
        m_design.tolerances.timeNs = 0.2;
        // In base units of 1 nm, as Build sets baseUnit to 0: 12700 nm is 0.5 th.
        m_design.tolerances.distanceBaseUnits = 12700;
        m_design.netClasses = {
            {"(Master)", {"(Default)", "ADDR", "CLK", "DATA", "DDR", "PCIE", "POWER", "USB"}}};
        m_design.referenceDesignators = m_refOrder;
        m_design.formulaEngine = FormulaEngineOf(m_design);
    }

    CDesign& m_design;
    long m_limit;
    CSplitMix64 m_rng;
    long m_block = 0;
    std::string m_prefix;
    long m_resistors = 0;
    long m_capacitors = 0;
    std::unordered_map<std::string, size_t> m_index;
    std::unordered_map<std::string, long> m_nextPin;
    std::vector<std::string> m_refOrder;
};

// What the engine holds after the Delay Formulas page has stored the pins'
// formulas: the custom, ordered nets in design order, their pin entries, and
// their formulas in the pins' columns (a branch column before a branching pin).
CFormulaEngineRows FormulaEngineOf(const CDesign& design) {
    CFormulaEngineRows engine;
    for (const CDesignNet& net : design.nets) {
        if (net.topology != DesignTopology::Custom || !net.ordered) {
            continue;
        }
        std::vector<zdbformula::COrderedPin> pins;
        for (const CDesignPin& p : net.pins) {
            pins.push_back({p.type, p.ref, p.pin, p.order, p.from});
        }
        CFormulaEngineNet out{net.name, zdbformula::PinEntries(pins), {}};
        // Slot 0 stays null, as orders start at 1. Orders outside 1 to n are skipped, and a
        // repeated order keeps the later pin.
        std::vector<const CDesignPin*> byOrder(net.pins.size() + 1, nullptr);
        for (const CDesignPin& p : net.pins) {
            if (p.order >= 1 && static_cast<size_t>(p.order) < byOrder.size()) {
                byOrder[static_cast<size_t>(p.order)] = &p;
            }
        }
        long column = 0;
        for (size_t order = 1; order < byOrder.size(); ++order) {
            const CDesignPin* p = byOrder[order];
            if (p == nullptr) {
                continue;
            }
            // A pin branches when it is reached from something earlier than its direct
            // predecessor. In CLK0 the third pin comes from pin 1, so it takes a branch column at
            // 3 and itself sits in 4; the fourth pin moves to 5, and the formulas land in columns
            // 2, 4 and 5.
            if (p->from < p->order - 1 && p->from >= 1 && byOrder[static_cast<size_t>(p->from)]) {
                ++column; // the branch column
            }
            ++column;
            if (!p->formula.empty()) {
                out.cells.push_back({column, p->formula});
            }
        }
        // Keeps design order, while the nets are sorted by name below: B1_CLK0 follows CLK0 here
        // but comes before it there.
        engine.netOrder.push_back(net.name);
        engine.nets.push_back(std::move(out));
    }
    std::sort(
        engine.nets.begin(), engine.nets.end(),
        [](const CFormulaEngineNet& a, const CFormulaEngineNet& b) { return a.name < b.name; });
    return engine;
}

// Makes one level, so the parent must exist. A path that is already there counts as success, so
// this step can be repeated.
bool MakeFolder(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "Could not create the folder " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The project file in the form the project-file library writes: sections in
// order, keys with quoted values, paths relative to the project's folder.
std::string ProjectFileText() {
    std::string text;
    auto section = [&](const char* name,
                       std::initializer_list<std::pair<const char*, const char*>> keys) {
        text += std::string("SECTION ") + name + "\n";
        for (const auto& [key, value] : keys) {
            text += std::string("KEY ") + key + " \"" + value + "\"\n";
        }
        text += "ENDSECTION\n";
    };
    section("KTPCBDesignData", {{"KTPCBDesignPath", kDemoDesignFile},
                                {"KTPCBForeignNetlist", "Logic\\Demo.cae"},
                                {"KTPCBForeignNetlistFormat", "CAE"}});
    section("KTPCBIndicators", {{"SchematicDesignStatus", "1"},
                                {"KTPCBForwardAnno", "0"},
                                {"SchematicDesignBackAnno", "0"},
                                {"CADBackAnno", "0"},
                                {"FLATNETNAMEs", "1"},
                                {"AllowAlphaRefDes", "1"},
                                {"FwdAnnoExtractFlag", "0"},
                                {"FwdAnnoRebuildFlag", "0"},
                                {"FwdAnnoReplaceFlag", "0"},
                                {"UnusedPartsFlag", "0"},
                                {"DisableBackAnnoChanges", "0"},
                                {"FanoutSinglePinNets", "0"},
                                {"FwdAnnoRemoveTraces", "0"},
                                {"FwdAnnoRemoveHangers", "0"},
                                {"FwdAnnoCleanBuildFlag", "0"},
                                {"UpdateNetClassDB", "Sync"}});
    section("VaelElecDesignInfo", {{"CDBDir", "Logic"}});
    return text;
}

std::string DesignFileText() {
    return std::string("SECTION Integration\nKEY ProjectFile \"") + kDemoProjectFile +
           "\"\nENDSECTION\n";
}

} // namespace

// Touches no files. A count below 1 gives a design with no nets but with its rules, variables and
// net class scheme.
CDesign MakeDemoDesign(long nets, std::uint64_t seed) {
    CDesign design;
    CDemoBuilder(design, nets, seed).Build();
    return design;
}

bool WriteDemoSideFiles(const std::string& dir, const CDesign& design, std::string& error) {
    // The schematic's cross-probe tables ("generic.diz" beside the project
    // file), so that every demo net has aliases on the schematic's sheets.
    std::vector<std::string> names;
    names.reserve(design.nets.size());
    for (const auto& net : design.nets) {
        names.push_back(net.name);
    }
    if (auto st = xprobe::WriteDemoDiz(platform::NativePath(dir), names); !st) {
        error = st.error;
        return false;
    }
    return true;
}

// A failure leaves behind what earlier steps wrote. The result of ImportDesign is passed on as it
// is; later failures come back as Failed with the reason in error.
DesignResult WriteDemo(const std::string& dir, long nets, std::uint64_t seed, std::string& error) {
    if (nets < 1) {
        error = "a demo design has at least one net";
        return DesignResult::BadInput;
    }
    const CDesign design = MakeDemoDesign(nets, seed);
    if (DesignResult result = ImportDesign(design, dir, error); result != DesignResult::Ok) {
        return result;
    }
    const std::string folder = platform::NativePath(dir) + "/";
    // A parent is listed ahead of its child: MakeFolder could not make Work/Layout_Temp without
    // Work.
    for (const char* sub :
         {"Config", "Layout", "LogFiles", "Logic", "Output", "Work", "Work/Layout_Temp"}) {
        if (!MakeFolder(folder + sub, error)) {
            return DesignResult::Failed;
        }
    }
    const std::pair<const char*, std::string> files[] = {{kDemoProjectFile, ProjectFileText()},
                                                         {kDemoDesignFile, DesignFileText()}};
    for (const auto& [name, text] : files) {
        if (auto st = platform::WriteFileAtomic(folder + name, text); !st) {
            error = st.error;
            return DesignResult::Failed;
        }
    }
    if (!WriteDemoSideFiles(dir, design, error)) {
        return DesignResult::Failed;
    }
    return DesignResult::Ok;
}

} // namespace interchange

// Solving: every formula becomes a difference constraint between two arrivals;
// each group of nets joined by pin references is one system, solved by
// shortest paths from the source time (a negative cycle is a conflict). After
// a change only the groups of the changed nets are solved again.
#include "suite/formula/FormulaEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

using formula::CCell;
using formula::CExpr;
using formula::CFormula;
using formula::CNet;
using formula::CProblem;
using formula::CTarget;
using formula::CWindow;
using formula::EBase;
using formula::EUnit;

namespace {

// Largest value a formula may give, in base units (1 s, or 1000 km).
constexpr double kMaxMagnitude = 1e15;
// Half the range of the type, so that the sum of two clamped values still fits. As a distance it
// means that the node was not reached.
constexpr std::int64_t kInfinity = std::numeric_limits<std::int64_t>::max() / 2;
// Formulas a conflict message quotes at most.
constexpr std::size_t kMaxQuoted = 8;

// Plain is a bare number that has not taken a unit yet. Arrival is a pin reference or a missing
// offset, which fits a time as well as a length.
enum class EKind : unsigned char { Plain, Time, Length, Arrival };

EKind KindOf(EUnit unit) {
    return formula::IsTimeUnit(unit)     ? EKind::Time
           : formula::IsLengthUnit(unit) ? EKind::Length
                                         : EKind::Plain;
}

const char* KindName(EKind kind) {
    return kind == EKind::Length ? "a length" : "a time";
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    const std::int64_t sum = a + b; // both stay within +-kInfinity, so this cannot overflow
    // The clamp brings the result back into the range the next addition relies on, so sums can be
    // chained along a path.
    return std::clamp(sum, -kInfinity, kInfinity);
}

// "1.2 ns" (spaced) or "1.2ns".
std::string FormatValue(std::int64_t base, EUnit unit, bool spaced) {
    char digits[48];
    // Shown with at most nine significant digits: 1200000 in ns becomes 1.2.
    const double value = static_cast<double>(base) / formula::UnitScale(unit);
    // to_chars writes the same whatever the process's locale.
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 9).ptr;
    std::string text(digits, end);
    if (text == "-0") {
        text = "0";
    }
    return text + (spaced ? " " : "") + formula::UnitName(unit);
}

// The number is in base units once kind is Time or Length; while kind is Plain it is still the
// number as written.
struct CValue {
    double v = 0;
    EKind kind = EKind::Plain;
};

using CVariableValue = CFormulaEngine::CVariableValue;
using VariableLookup = std::function<const CVariableValue*(char)>;

// The formula's own unit, None when it names none (directly or by a variable).
EUnit ExplicitUnit(const CFormula& f, const VariableLookup& lookup) {
    // A unit written in the formula wins over the one its leading variable would bring.
    if (f.leadUnit != EUnit::None || !f.leadVariable) {
        return f.leadUnit;
    }
    const CVariableValue* value = lookup(f.leadVariable);
    // A variable that is undefined, broken or still being evaluated lends no unit; Eval reports
    // that trouble when it meets the variable.
    return value && value->state == CVariableValue::EState::Ok ? value->unit : EUnit::None;
}

// The unit the formula's bare numbers take: its own, else nanoseconds.
EUnit FormulaUnit(const CFormula& f, const VariableLookup& lookup) {
    const EUnit unit = ExplicitUnit(f, lookup);
    return unit == EUnit::None ? EUnit::Ns : unit;
}

// Evaluates the constant part of an expression (pins count 0), in base units.
class CEvaluator {
public:
    CEvaluator(const VariableLookup& lookup, EUnit unit) : m_lookup(lookup), m_unit(unit) {}

    // Works bottom up through the tree. On false, error says why and out must not be used.
    bool Eval(const CExpr& expr, CValue& out) {
        switch (expr.op) {
        // A number without a unit stays Plain instead of taking the formula's unit at once, so
        // that it can still serve as a factor, as in 2*3ns.
        case CExpr::EOp::Number:
            out.v = expr.unit == EUnit::None ? expr.number
                                             : expr.number * formula::UnitScale(expr.unit);
            out.kind = KindOf(expr.unit);
            return true;
        case CExpr::EOp::Pin:
            out = CValue{0, EKind::Arrival};
            return true;
        case CExpr::EOp::Variable: {
            // While the variables themselves are being solved, this lookup evaluates the named
            // variable first, so Eval can be entered again for another formula.
            const CVariableValue* value = m_lookup(expr.variable);
            const std::string name(1, expr.variable);
            if (!value || value->state == CVariableValue::EState::Undefined) {
                return Fail("uses the variable " + name + ", which is not defined");
            }
            if (value->state != CVariableValue::EState::Ok) {
                return Fail("uses the variable " + name + ", which " +
                            (value->state == CVariableValue::EState::Busy
                                 ? "is defined through itself"
                                 : "has a problem of its own"));
            }
            // A solved variable is already in base units and has a kind, even if its own text was
            // a bare number.
            out = CValue{value->value, value->lengths ? EKind::Length : EKind::Time};
            return true;
        }
        case CExpr::EOp::Negate:
            if (!Eval(*expr.left, out)) {
                return false;
            }
            out.v = -out.v;
            return true;
        default:
            break;
        }
        CValue a, b;
        if (!Eval(*expr.left, a) || !Eval(*expr.right, b)) {
            return false;
        }
        switch (expr.op) {
        case CExpr::EOp::Add:
        case CExpr::EOp::Subtract: {
            const double sign = expr.op == CExpr::EOp::Add ? 1 : -1;
            // Two bare numbers give another bare number, so 2*(1 + 2) is still a plain 6 and takes
            // its unit once, at the end.
            if (a.kind == EKind::Plain && b.kind == EKind::Plain) {
                out = CValue{a.v + sign * b.v, EKind::Plain};
                return true;
            }
            // Next to a value with a kind, a bare number takes the formula's unit: in ns, 1ns + 2
            // becomes 1e6 + 2e6.
            Dimension(a);
            Dimension(b);
            if (a.kind != EKind::Arrival && b.kind != EKind::Arrival && a.kind != b.kind) {
                return Fail("mixes a length with a time");
            }
            // An Arrival side leaves the choice to the other one, so a pin plus 2ns counts as a
            // time of 2e6.
            out = CValue{a.v + sign * b.v, a.kind == EKind::Arrival ? b.kind : a.kind};
            return true;
        }
        case CExpr::EOp::Multiply:
            // A plain factor passes on the other side's kind: 3*2ns is 3 times 2e6, a time of 6e6.
            out = CValue{a.v * b.v, a.kind == EKind::Plain ? b.kind : a.kind};
            return true;
        default:
            // Tested before dividing, so that the message names the cause; otherwise the formula
            // would only be reported as out of range.
            if (b.v == 0) {
                return Fail("divides by zero");
            }
            out = CValue{a.v / b.v, a.kind};
            return true;
        }
    }

    // A value the formula states: bare numbers take the formula's unit.
    bool Final(const CExpr* expr, CValue& out) {
        // A target without an expression, such as a pin named alone, is an offset of 0 that fits
        // either kind.
        out = CValue{0, EKind::Arrival};
        if (expr && !Eval(*expr, out)) {
            return false;
        }
        // A result that is still plain takes the formula's unit here, so a lone 5 in ns becomes
        // 5e6.
        Dimension(out);
        // Catches an overflow from any earlier step as well. NaN needs the isfinite test because
        // it compares false with the limit. Staying within 1e15 lets callers round the value to 64
        // bits.
        if (!std::isfinite(out.v) || std::fabs(out.v) > kMaxMagnitude) {
            return Fail("gives a value out of range");
        }
        return true;
    }

    // Written without a subject, since callers put the quoted formula in front of it. It is
    // meaningful only after Eval or Final returned false.
    std::string error;

private:
    // Gives a bare number its unit, once; a value that already has a kind is left alone. The unit
    // passed to the constructor must not be None, or the value would stay plain.
    void Dimension(CValue& value) const {
        if (value.kind == EKind::Plain) {
            value.v *= formula::UnitScale(m_unit);
            value.kind = KindOf(m_unit);
        }
    }

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // Held by reference, so the lookup must outlive the evaluator.
    const VariableLookup& m_lookup;
    EUnit m_unit;
};

// One edge of the constraint graph: x[to] - x[from] <= w.
struct CEdge {
    std::uint32_t from, to;
    std::int64_t w;
    // Why the edge exists. The paths depend only on the weights; ReportConflict reads this to word
    // the message and to quote formulas only for edges that came from one.
    enum class EWhy : unsigned char { Source, Order, Branch, Formula } why;
    std::uint32_t node; // Order: the later pin; Formula: the cell's pin
};

// A formula's constraint before the group's kind is known: lo <= x[self] -
// x[anchor] <= hi, with the default tolerance still to add where asked.
struct CPending {
    // Both are node numbers of the current group, with anchor 0 for the source.
    std::uint32_t self, anchor;
    // A side whose flag is false puts no limit on the arrival, and its number is not read into an
    // edge.
    bool hasLo, hasHi, defaultTolerance;
    // Kept as doubles in base units until ApplyKinds rounds them.
    double lo, hi;
    EKind kind;
};

// Reused buffers of one solve.
struct CScratch {
    // Input of CGroupSolver: the engine fills it with net ids before each group, and the solver
    // sorts it.
    std::vector<std::size_t> groupNets;
    // Together with nodeColumn, leads from a node back to its net and 1-based column. Node 0 is
    // the source and has only placeholders in both.
    std::vector<std::size_t> nodeNet;
    std::vector<long> nodeColumn;
    std::vector<CEdge> edges;
    std::vector<CPending> pending;
    // The edges leaving node u are order[offsets[u]] up to order[offsets[u + 1] - 1]. parent holds
    // an edge index rather than a node, and length counts the edges of the path found so far.
    std::vector<std::uint32_t> offsets, order, parent, length, queue;
    std::vector<std::int64_t> distForward, distBackward;
    std::vector<char> queued;
    std::vector<std::uint32_t> mark;
    // By net id: visitStamp once the net was reached in the current engine solve.
    std::vector<unsigned> visited;
    unsigned visitStamp = 0;
    std::vector<std::uint32_t> base; // by net id: node of its column 1 in the group solved
    std::vector<unsigned> member;    // by net id: groupStamp while in the group solved
    unsigned groupStamp = 0;
    // Next free slot of each node while order is being built.
    std::vector<std::uint32_t> fill;
};

// Shortest paths from node 0 over the edges (backwards when `reverse`).
// Returns a node on a negative cycle, or -1.
// A node on a cycle of the parent pointers (each such cycle is negative), or -1.
long FindParentCycle(CScratch& s, std::uint32_t nodes, bool reverse) {
    constexpr std::uint32_t kDone = 0xffffffffu;
    // A mark is 0 for a node not looked at, start + 1 for one on the current walk, and kDone for
    // one known not to lead into a cycle.
    s.mark.assign(nodes, 0);
    for (std::uint32_t start = 0; start < nodes; ++start) {
        std::uint32_t v = start;
        // Walk towards the root, marking the walk with start + 1.
        while (s.mark[v] == 0 && s.length[v] > 0) {
            s.mark[v] = start + 1;
            const CEdge& e = s.edges[s.parent[v]];
            v = reverse ? e.to : e.from;
        }
        // The walk met its own mark, so it has closed a cycle. If it stopped at a node of length 0
        // or at one already done, there is none on this way.
        if (s.mark[v] == start + 1) {
            return v;
        }
        // Retires the walk just made, so that later walks stop when they reach it and the whole
        // search stays linear in the number of nodes.
        for (std::uint32_t w = start; s.mark[w] == start + 1;) {
            s.mark[w] = kDone;
            const CEdge& e = s.edges[s.parent[w]];
            w = reverse ? e.to : e.from;
        }
        s.mark[start] = kDone;
    }
    return -1;
}

// Relaxes edges from a queue until no distance can be lowered. With `reverse`, dist[v] is the
// length of the path from v to node 0 instead of from it. When a cycle is reported, dist is
// unfinished, but parent is left as it stands for ReportConflict to follow.
long ShortestPaths(CScratch& s, std::uint32_t nodes, bool reverse,
                   std::vector<std::int64_t>& dist) {
    s.offsets.assign(nodes + 1, 0);
    for (const CEdge& e : s.edges) {
        // Counted one slot up, so that the running sum below turns the counts into starts: two
        // edges at node 0 and one at node 1 give 0, 2, 1 and then 0, 2, 3.
        ++s.offsets[(reverse ? e.to : e.from) + 1];
    }
    for (std::uint32_t i = 0; i < nodes; ++i) {
        s.offsets[i + 1] += s.offsets[i];
    }
    s.order.resize(s.edges.size());
    s.fill.assign(s.offsets.begin(), s.offsets.end() - 1);
    for (std::uint32_t i = 0; i < s.edges.size(); ++i) {
        s.order[s.fill[reverse ? s.edges[i].to : s.edges[i].from]++] = i;
    }
    dist.assign(nodes, kInfinity);
    s.parent.assign(nodes, 0);
    s.length.assign(nodes, 0);
    s.queued.assign(nodes, 0);
    // A ring with one slot per node is enough, because queued keeps a node from being in it twice.
    s.queue.resize(nodes);
    std::size_t head = 0, size = 0, relaxed = 0;
    dist[0] = 0;
    s.queue[0] = 0;
    s.queued[0] = 1;
    size = 1;
    while (size > 0) {
        const std::uint32_t u = s.queue[head];
        head = (head + 1) % nodes;
        --size;
        s.queued[u] = 0;
        for (std::uint32_t k = s.offsets[u]; k < s.offsets[u + 1]; ++k) {
            const CEdge& e = s.edges[s.order[k]];
            const std::uint32_t v = reverse ? e.from : e.to;
            const std::int64_t candidate = SaturatingAdd(dist[u], e.w);
            if (candidate >= dist[v]) {
                continue;
            }
            dist[v] = candidate;
            s.parent[v] = s.order[k];
            // Taken from the path that u has now, and later changes to that path do not update it.
            s.length[v] = s.length[u] + 1;
            // A path of `nodes` edges passes more nodes than there are, so it repeats one; a path
            // that still got shorter that way has gone round a negative cycle.
            if (s.length[v] >= nodes) {
                return v;
            }
            // A cycle shows in the parent pointers long before a path grows
            // to the node count; looking after every `nodes` relaxations
            // keeps a conflict in a large group from taking quadratic time.
            if (++relaxed >= nodes) {
                relaxed = 0;
                const long cycle = FindParentCycle(s, nodes, reverse);
                if (cycle >= 0) {
                    return cycle;
                }
            }
            if (!s.queued[v]) {
                s.queued[v] = 1;
                s.queue[(head + size) % nodes] = v;
                ++size;
            }
        }
    }
    return -1;
}

} // namespace

// ---- The solve of one group of nets
namespace {

// Solves the nets in groupNets as one system and writes their windows, problems and display units.
// One object serves one group, because the kind and unit it settles on belong to that group alone.
class CGroupSolver {
public:
    CGroupSolver(CFormulaEngine& engine, CScratch& scratch, const VariableLookup& lookup)
        : m_engine(engine), m_s(scratch), m_lookup(lookup) {}

    // Numbers the pins as nodes, collects the constraints, settles on times or lengths, then runs
    // the paths. A problem found on the way ends the solve with the windows of the whole group
    // still reset, since one bad formula could affect any of them.
    void Solve() {
        // Node numbers, and so the order in which problems are found, follow the nets' numbers and
        // not the order in which the engine reached them.
        std::sort(m_s.groupNets.begin(), m_s.groupNets.end(),
                  [&](std::size_t a, std::size_t b) { return Net(a).number < Net(b).number; });
        m_s.nodeNet.assign(1, 0);
        m_s.nodeColumn.assign(1, 0);
        m_s.edges.clear();
        m_s.pending.clear();
        // Stamps start at 1, so the zeros filled in here never match. groupStamp itself is not
        // reset, which also keeps apart groups of different engines that share this thread's
        // buffers.
        if (m_s.base.size() < m_engine.nets.size()) {
            m_s.base.assign(m_engine.nets.size(), 0);
            m_s.member.assign(m_engine.nets.size(), 0);
        }
        ++m_s.groupStamp;
        for (std::size_t id : m_s.groupNets) {
            CNet& net = Net(id);
            net.problems.clear();
            // Gives each ordered pin a cell, so that the code below can index cells by a node's
            // column.
            if (net.cells.size() < net.entries.size()) {
                net.cells.resize(net.entries.size());
            }
            for (CCell& cell : net.cells) {
                cell.window = CWindow();
            }
            net.displayUnit = EUnit::None;
            // The net's columns take consecutive nodes from here on, which Node relies on. All
            // bases must be set before AddNet runs, because a formula may name a pin of a later
            // net.
            m_s.base[id] = static_cast<std::uint32_t>(m_s.nodeNet.size());
            m_s.member[id] = m_s.groupStamp;
            for (std::size_t c = 0; c < net.entries.size(); ++c) {
                m_s.nodeNet.push_back(id);
                m_s.nodeColumn.push_back(static_cast<long>(c + 1));
            }
        }
        m_failed = false;
        for (std::size_t id : m_s.groupNets) {
            AddNet(id);
        }
        if (!m_failed) {
            ApplyKinds();
        }
        const auto nodes = static_cast<std::uint32_t>(m_s.nodeNet.size());
        // Tested again because ApplyKinds can fail as well.
        if (!m_failed) {
            // The backward run comes first because Order and Source edges lead from the pins
            // towards node 0. It can therefore reach pins that have no upper bound, and find
            // conflicts among them that a forward run would miss.
            const long cycle = ShortestPaths(m_s, nodes, true, m_s.distBackward);
            if (cycle >= 0) {
                ReportConflict(static_cast<std::uint32_t>(cycle), nodes);
            }
        }
        if (m_failed) {
            return;
        }
        // The result is not needed: conflicts were looked for in the backward run.
        ShortestPaths(m_s, nodes, false, m_s.distForward);
        for (std::uint32_t v = 1; v < nodes; ++v) {
            CWindow& window = Net(m_s.nodeNet[v]).cells[m_s.nodeColumn[v] - 1].window;
            window.known = true;
            // A backward path of length d says x[0] - x[v] <= d, so the earliest arrival is -d: a
            // lower bound of 1900000 is an edge of -1900000 and comes back as 1900000.
            window.lo = m_s.distBackward[v] >= kInfinity ? 0 : -m_s.distBackward[v];
            window.bounded = m_s.distForward[v] < kInfinity;
            // Without a forward path there is no latest arrival; hi is then 0 and means nothing
            // while bounded is false.
            window.hi = window.bounded ? m_s.distForward[v] : 0;
        }
        for (std::size_t id : m_s.groupNets) {
            CNet& net = Net(id);
            net.lengths = m_kind == EKind::Length;
            // A net whose formulas name no unit is shown in the unit of its group.
            if (net.displayUnit == EUnit::None) {
                net.displayUnit = m_unit != EUnit::None ? m_unit : EUnit::Ns;
            }
        }
    }

private:
    CNet& Net(std::size_t id) { return *m_engine.nets[id]; }

    // Valid only for nets of the current group, since base keeps stale numbers for the others;
    // check InGroup first when the net comes from the pin index.
    std::uint32_t Node(std::size_t id, long column) const {
        return m_s.base[id] + static_cast<std::uint32_t>(column - 1);
    }

    bool InGroup(std::size_t id) const { return m_s.member[id] == m_s.groupStamp; }

    // How a designer names a column: its pin, or the branch point.
    std::string NodeName(std::uint32_t node) {
        if (node == 0) {
            return "the source";
        }
        const CNet& net = Net(m_s.nodeNet[node]);
        const formula::CPinEntry& entry = net.entries[m_s.nodeColumn[node] - 1];
        return entry.branch ? "the branch point at " + entry.pin : entry.pin;
    }

    // Needs the node of a pin, not the source, which has no cell.
    std::string Quoted(std::uint32_t node) {
        const CNet& net = Net(m_s.nodeNet[node]);
        return NodeName(node) + " \"" + net.cells[m_s.nodeColumn[node] - 1].text + "\"";
    }

    // Files the text under the pin's column and fails the whole group. Collection goes on after
    // it, so one solve can report several problems.
    void Problem(std::uint32_t node, const std::string& what) {
        CNet& net = Net(m_s.nodeNet[node]);
        net.problems.push_back(CProblem{m_s.nodeColumn[node], net.name + ": " + what});
        m_failed = true;
    }

    void AddEdge(std::uint32_t from, std::uint32_t to, std::int64_t w, CEdge::EWhy why,
                 std::uint32_t node) {
        m_s.edges.push_back(CEdge{from, to, w, why, node});
    }

    // Adds the edges that follow from the pin order alone, then those of the formulas. Unlike a
    // formula's constraint, an order edge does not depend on whether the group is in times or
    // lengths, so it can be added at once.
    void AddNet(std::size_t id) {
        CNet& net = Net(id);
        // Cells kept by column until the net gets a pin order (older files).
        for (std::size_t c = net.entries.size(); c < net.cells.size(); ++c) {
            const CCell& cell = net.cells[c];
            if (!cell.text.empty() && !cell.parsed) {
                // Pushed directly rather than through Problem, because a column past the pin order
                // has no node. Such a cell is checked for its syntax but sets no constraint.
                net.problems.push_back(CProblem{static_cast<long>(c + 1),
                                                net.name + ": column " + std::to_string(c + 1) +
                                                    ": the formula \"" + cell.text +
                                                    "\" does not parse: " + cell.error});
                m_failed = true;
            }
        }
        for (std::size_t c = 0; c < net.entries.size(); ++c) {
            const auto column = static_cast<long>(c + 1);
            const std::uint32_t self = Node(id, column);
            const std::uint32_t pred = Predecessor(id, column);
            const bool hasCell = c < net.cells.size() && !net.cells[c].text.empty();
            // The flag saves a lookup for every pin in the usual case of no duplicates. A branch
            // point is left out, as it repeats the name of its pin on purpose.
            if (m_engine.pinDuplicates && !net.entries[c].branch) {
                // A pin belongs to one net: references could not tell which is meant.
                const auto* owner = m_engine.pinIndex.Find(net.entries[c].pin);
                // The net that the index resolves to counts as the owner, and the problem goes to
                // the other one. An owner with number 0 is not held against this net.
                if (owner && owner->net != id && Net(owner->net).number != 0) {
                    Problem(self, net.entries[c].pin + " is also in the pin order of " +
                                      Net(owner->net).name);
                }
            }
            if (c == 0) {
                // The two zero edges together fix the first pin at exactly 0, the source time.
                AddEdge(0, self, 0, CEdge::EWhy::Source, self);
                AddEdge(self, 0, 0, CEdge::EWhy::Source, self);
            } else {
                AddEdge(self, pred, 0, CEdge::EWhy::Order, self); // reached after pred
                // A branch point without a usable formula of its own arrives exactly when its pin
                // does: this edge and the order edge allow no difference either way.
                if (net.entries[c].branch && (!hasCell || !net.cells[c].parsed)) {
                    AddEdge(pred, self, 0, CEdge::EWhy::Branch, self);
                }
            }
            if (!hasCell) {
                continue;
            }
            const CCell& cell = net.cells[c];
            if (!cell.parsed) {
                // Reported, then skipped, so that the remaining cells of the net are still
                // checked.
                Problem(self, NodeName(self) + ": the formula \"" + cell.text +
                                  "\" does not parse: " + cell.error);
                continue;
            }
            AddFormula(*cell.parsed, self, pred);
        }
    }

    // Finds the node a column is reached from: the source for the first column, the column before
    // for a plain pin, and for a branch point the pin it names, since the path leaves from there.
    std::uint32_t Predecessor(std::size_t id, long column) {
        if (column == 1) {
            return 0;
        }
        const CNet& net = Net(id);
        const formula::CPinEntry& entry = net.entries[column - 1];
        if (!entry.branch) {
            return Node(id, column - 1);
        }
        const auto* found = m_engine.pinIndex.Find(entry.pin);
        if (found && found->net == id) {
            return Node(id, found->column);
        }
        // Needed when the index resolves the pin to another net: the nearest earlier entry with
        // that name in this net is used instead.
        for (long k = column - 1; k >= 1; --k) {
            if (!net.entries[k - 1].branch && net.entries[k - 1].pin == entry.pin) {
                return Node(id, k);
            }
        }
        return Node(id, column - 1);
    }

    // The node a target is measured from; false (with a problem) when the pin is unknown.
    bool Anchor(const CTarget& target, std::uint32_t self, std::uint32_t pred,
                std::uint32_t& anchor) {
        if (target.base == EBase::Previous) {
            anchor = pred;
            return true;
        }
        // No pin named means that the target is measured from the source.
        if (target.other.empty()) {
            anchor = 0;
            return true;
        }
        const auto* found = m_engine.pinIndex.Find(target.other);
        // The group test guards Node, whose base numbers hold only for nets being solved now. An
        // indexed net with number 0 is never in a group and is refused here.
        if (!found || !InGroup(found->net)) {
            Problem(self, Quoted(self) + " refers to " + target.other +
                              ", which is not a pin of any ordered net");
            return false;
        }
        anchor = Node(found->net, found->column);
        return true;
    }

    // Turns a formula into one pending constraint for a value, or one for each bound. They wait
    // because the default tolerance depends on the kind of the whole group.
    void AddFormula(const CFormula& f, std::uint32_t self, std::uint32_t pred) {
        const EUnit own = ExplicitUnit(f, m_lookup);
        const EUnit unit = own == EUnit::None ? EUnit::Ns : own;
        CNet& net = Net(m_s.nodeNet[self]);
        // The first formula that names a unit decides how the net is shown, and the first in the
        // group does so for nets that name none.
        if (net.displayUnit == EUnit::None) {
            net.displayUnit = own;
        }
        if (m_unit == EUnit::None) {
            m_unit = own;
        }
        CEvaluator eval(m_lookup, unit);
        auto fail = [&] { Problem(self, Quoted(self) + " " + eval.error); };
        if (f.form == CFormula::EForm::Value) {
            CPending p{self, 0, true, true, false, 0, 0, EKind::Arrival};
            CValue center;
            if (!Anchor(f.value, self, pred, p.anchor)) {
                return;
            }
            if (!eval.Final(f.value.expr.get(), center)) {
                return fail();
            }
            p.kind = center.kind;
            // Both sides start at the centre and the tolerance moves them apart: 2ns +/- 0.1ns
            // gives 1900000 to 2100000.
            p.lo = p.hi = center.v;
            if (f.tolerance) {
                CValue tolerance;
                if (!eval.Final(f.tolerance.get(), tolerance)) {
                    return fail();
                }
                // A negative one would put lo above hi, and the formula would then be reported as
                // contradicting itself.
                if (tolerance.v < 0) {
                    return Problem(self, Quoted(self) + " has a negative tolerance");
                }
                // If the centre has no kind, as with a pin named alone, the tolerance supplies it.
                if (!Merge(p.kind, tolerance.kind)) {
                    return Problem(self, Quoted(self) + " mixes a length with a time");
                }
                p.lo -= tolerance.v;
                p.hi += tolerance.v;
            } else {
                p.defaultTolerance = true;
            }
            m_s.pending.push_back(p);
            return;
        }
        // The remaining forms say nothing about arrivals.
        if (f.form != CFormula::EForm::Bounds) {
            return;
        }
        auto bound = [&](const CTarget& target, bool lower) {
            // Only the side asked for is switched on, so a bound limits one direction and gets no
            // default tolerance.
            CPending p{self, 0, lower, !lower, false, 0, 0, EKind::Arrival};
            CValue value;
            if (!Anchor(target, self, pred, p.anchor)) {
                return;
            }
            if (!eval.Final(target.expr.get(), value)) {
                return fail();
            }
            p.kind = value.kind;
            p.lo = p.hi = value.v;
            m_s.pending.push_back(p);
        };
        if (f.hasLower) {
            bound(f.lower, true);
        }
        if (f.hasUpper) {
            bound(f.upper, false);
        }
    }

    // Arrival and Plain agree with anything and give way to a definite kind. False means a time
    // met a length, and into is then unchanged.
    static bool Merge(EKind& into, EKind other) {
        if (other == EKind::Arrival || other == EKind::Plain) {
            return true;
        }
        if (into == EKind::Arrival || into == EKind::Plain) {
            into = other;
            return true;
        }
        return into == other;
    }

    // One kind for the whole group; then the constraints become edges.
    void ApplyKinds() {
        m_kind = EKind::Arrival;
        // Remembered so that the message can quote both sides of a clash. Only the first clash is
        // reported.
        const CPending* first = nullptr;
        for (const CPending& p : m_s.pending) {
            if (p.kind != EKind::Time && p.kind != EKind::Length) {
                continue;
            }
            if (!first) {
                first = &p;
                m_kind = p.kind;
            } else if (p.kind != m_kind) {
                const CNet& other = Net(m_s.nodeNet[first->self]);
                return Problem(p.self, Quoted(p.self) + " gives " + KindName(p.kind) + ", but " +
                                           Quoted(first->self) + " of " + other.name + " gives " +
                                           KindName(m_kind) +
                                           ": a length cannot be mixed with a time");
            }
        }
        // No formula has decided on a kind, for example because they only name pins; times are
        // assumed.
        if (m_kind == EKind::Arrival) {
            m_kind = EKind::Time;
        }
        // The first unit named can be of another kind than the values it led to, so it is checked
        // before it is used for display.
        if (m_unit == EUnit::None || KindOf(m_unit) != m_kind) {
            m_unit = m_kind == EKind::Length ? EUnit::Mm : EUnit::Ns;
        }
        const std::int64_t tolerance =
            m_kind == EKind::Length ? m_engine.lengthTolerance : m_engine.timeTolerance;
        for (const CPending& p : m_s.pending) {
            // Rounded to whole base units here, so that path sums are exact and a cycle of weight
            // 0 is not mistaken for a negative one.
            std::int64_t lo = std::llround(p.lo), hi = std::llround(p.hi);
            if (p.defaultTolerance) {
                lo -= tolerance;
                hi += tolerance;
            }
            if (p.hasHi) {
                // A pin at 2ns with a default tolerance of 100000 gets an edge of 2100000 from its
                // anchor and one of -1900000 back to it.
                AddEdge(p.anchor, p.self, hi, CEdge::EWhy::Formula, p.self);
            }
            if (p.hasLo) {
                AddEdge(p.self, p.anchor, -lo, CEdge::EWhy::Formula, p.self);
            }
        }
    }

    // Names a negative cycle in designer terms.
    void ReportConflict(std::uint32_t start, std::uint32_t nodes) {
        std::uint32_t x = start;
        // The start may lie on a tail that only leads into the cycle. A tail is shorter than the
        // node count, so this many steps get past it, and a node already on the cycle stays on it.
        for (std::uint32_t i = 0; i < nodes; ++i) {
            x = m_s.edges[m_s.parent[x]].to;
        }
        std::vector<const CEdge*> cycle; // in the graph's direction
        std::uint32_t y = x;
        do {
            // The backward run stored for each node the edge leaving it, so following to walks the
            // graph in its own direction. The size limit keeps the loop finite.
            const CEdge& e = m_s.edges[m_s.parent[y]];
            cycle.push_back(&e);
            y = e.to;
        } while (y != x && cycle.size() <= nodes);
        // Start at the source when the cycle passes it.
        const auto atSource =
            std::find_if(cycle.begin(), cycle.end(), [](const CEdge* e) { return e->from == 0; });
        if (atSource != cycle.end()) {
            // The edges from the source onward then read as an upper bound, and the ones leading
            // back to it as a lower bound.
            std::rotate(cycle.begin(), atSource, cycle.end());
        }
        const EUnit unit = m_unit;
        std::uint32_t named = cycle.front()->to;
        std::string sentence;
        if (atSource != cycle.end()) {
            std::size_t split = 0;
            // The first Order edge is where the conflict crosses from a pin to the one it is
            // reached from, and the sentence is split there.
            for (std::size_t i = 0; i < cycle.size(); ++i) {
                if (cycle[i]->why == CEdge::EWhy::Order) {
                    split = i;
                    break;
                }
            }
            // Say B follows A, B has <=1ns and A has >=2ns. The cycle is 1000000, 0, -2000000:
            // upper is 1000000 and later is 2000000, so B must arrive by 1 ns but is reached from
            // A, which arrives at 2 ns or later.
            std::int64_t upper = 0, later = 0;
            if (cycle[split]->why == CEdge::EWhy::Order && split > 0) {
                for (std::size_t i = 0; i < split; ++i) {
                    upper = SaturatingAdd(upper, cycle[i]->w);
                }
                for (std::size_t i = split + 1; i < cycle.size(); ++i) {
                    later = SaturatingAdd(later, -cycle[i]->w);
                }
                named = cycle[split]->from;
                sentence = NodeName(named) + " must arrive by " + FormatValue(upper, unit, true) +
                           " but is reached from " + NodeName(cycle[split]->to) +
                           ", which arrives at " + FormatValue(later, unit, true) + " or later";
            } else {
                // No pin order is involved, so the first edge is the upper bound and the rest make
                // the lower one. A first pin with >=1ns must arrive by 0 ns, from its Source edge,
                // but arrives at 1 ns or later.
                upper = cycle[0]->w;
                for (std::size_t i = 1; i < cycle.size(); ++i) {
                    later = SaturatingAdd(later, -cycle[i]->w);
                }
                named = cycle[0]->to;
                sentence = NodeName(named) + " must arrive by " + FormatValue(upper, unit, true) +
                           " but arrives at " + FormatValue(later, unit, true) + " or later";
            }
        } else {
            // The cycle never touches the source, so no absolute times can be given; the pins are
            // listed instead.
            std::string pins, reached;
            std::vector<std::uint32_t> seen;
            for (const CEdge* e : cycle) {
                if (e->why == CEdge::EWhy::Order) {
                    reached += (reached.empty() ? ", with " : " and ") + NodeName(e->from) +
                               " reached from " + NodeName(e->to);
                } else if (std::find(seen.begin(), seen.end(), e->node) == seen.end()) {
                    seen.push_back(e->node);
                    pins += (pins.empty() ? "" : ", ") + NodeName(e->node);
                }
            }
            sentence = "the formulas of " + pins + " contradict each other" + reached;
        }
        std::string quoted;
        std::vector<std::uint32_t> cells;
        std::size_t more = 0;
        for (const CEdge* e : cycle) {
            if (e->why != CEdge::EWhy::Formula ||
                std::find(cells.begin(), cells.end(), e->node) != cells.end()) {
                continue;
            }
            cells.push_back(e->node);
            // With ten formulas, eight are quoted and the text ends in "and 2 more".
            if (cells.size() > kMaxQuoted) {
                ++more;
                continue;
            }
            quoted += (quoted.empty() ? "" : "; ") + Quoted(e->node);
        }
        if (more) {
            quoted += "; and " + std::to_string(more) + " more";
        }
        if (!quoted.empty()) {
            sentence += " (formulas: " + quoted + ")";
        }
        // Problem needs a net and a column, which the source does not have.
        if (named == 0) {
            named = cycle.front()->node;
        }
        Problem(named, sentence);
    }

    CFormulaEngine& m_engine;
    CScratch& m_s;
    const VariableLookup& m_lookup;
    // Once set it stays set, and no windows are written.
    bool m_failed = false;
    // Arrival while ApplyKinds has not found a definite kind, then Time or Length.
    EKind m_kind = EKind::Time;
    EUnit m_unit = EUnit::None;
};

} // namespace

// ---- The engine's solve
namespace {

// Evaluates the variables, each once, finding those defined through themselves.
class CVariableSolver {
public:
    explicit CVariableSolver(CFormulaEngine& engine) : m_engine(engine) {
        // This lookup evaluates a variable when it is first asked for, so variables may use each
        // other in any order. It captures this, so the solver must stay where it was built.
        m_lookup = [this](char letter) -> const CVariableValue* { return Value(letter); };
    }

    void SolveAll() {
        // Value takes a state other than Undefined for a finished result, so old results must be
        // cleared first.
        for (auto& value : m_engine.variableValues) {
            value = CVariableValue();
        }
        m_engine.variableProblems.clear();
        for (int i = 0; i < 26; ++i) {
            Value(static_cast<char>('A' + i));
        }
        // Collected in a pass of its own, because evaluation follows the references and not the
        // alphabet; problems come out from A to Z.
        for (int i = 0; i < 26; ++i) {
            const CVariableValue& value = m_engine.variableValues[i];
            if (value.state == CVariableValue::EState::Broken) {
                m_engine.variableProblems.push_back(value.why);
            }
        }
    }

    const VariableLookup& Lookup() const { return m_lookup; }

private:
    // Returns the stored result, working it out on the first request. Null means that the
    // character is not a letter from A to Z.
    const CVariableValue* Value(char letter) {
        if (letter < 'A' || letter > 'Z') {
            return nullptr;
        }
        CVariableValue& value = m_engine.variableValues[letter - 'A'];
        const CCell& cell = m_engine.variables[letter - 'A'];
        // A state already set also covers Busy, which ends the recursion on a cycle. An empty cell
        // stays Undefined, and its users report it as not defined.
        if (value.state != CVariableValue::EState::Undefined || cell.text.empty()) {
            return &value;
        }
        const std::string name = "The variable " + std::string(1, letter);
        if (!cell.parsed) {
            value.state = CVariableValue::EState::Broken;
            value.why =
                name + ": the stored text \"" + cell.text + "\" does not parse: " + cell.error;
            return &value;
        }
        // Marked before anything is evaluated, so that a formula further down the stack can
        // recognise this variable, or this formula itself.
        value.state = CVariableValue::EState::Busy;
        m_stack.push_back(letter);
        const CFormula& f = *cell.parsed;
        // A variable that names a variable still being evaluated closes a cycle.
        std::string cycle;
        // Looks at the names used directly before evaluating them. With A using B and B using A,
        // solving A leads to B, which finds A busy and quotes the texts of both.
        ForEachVariable(f.value.expr.get(), [&](char used) {
            if (cycle.empty() && used >= 'A' && used <= 'Z' &&
                m_engine.variableValues[used - 'A'].state == CVariableValue::EState::Busy) {
                const auto from = std::find(m_stack.begin(), m_stack.end(), used);
                for (auto it = from; it != m_stack.end(); ++it) {
                    cycle += (cycle.empty() ? "" : ", ") + m_engine.variables[*it - 'A'].text;
                }
            }
        });
        if (!cycle.empty()) {
            // Every member of the cycle is reported with the cycle itself.
            m_stack.pop_back();
            // FirstBusy must run while this variable is still Busy, to find the same name as the
            // scan above. A variable that names itself has just left the stack, so the loop does
            // nothing and its own message is set below.
            const auto from = std::find(m_stack.begin(), m_stack.end(), FirstBusy(f));
            for (auto it = from; it != m_stack.end(); ++it) {
                m_cycleWhy[*it - 'A'] = "The variable " + std::string(1, *it) +
                                        " is defined through itself (" + cycle + ")";
            }
            value.state = CVariableValue::EState::Broken;
            value.why = name + " is defined through itself (" + cycle + ")";
            return &value;
        }
        // Comes after the cycle check, because asking for the unit may already evaluate the
        // leading variable.
        value.unit = FormulaUnit(f, m_lookup);
        CEvaluator eval(m_lookup, value.unit);
        CValue result;
        const bool ok = eval.Final(f.value.expr.get(), result);
        m_stack.pop_back();
        if (!ok) {
            value.state = CVariableValue::EState::Broken;
            // A member of a cycle fails only because the next one is broken, so the stored cycle
            // message replaces that. A variable that merely uses a member has none stored and
            // reports its own error.
            value.why = m_cycleWhy[letter - 'A'].empty()
                            ? name + " \"" + cell.text + "\" " + eval.error
                            : m_cycleWhy[letter - 'A'];
            return &value;
        }
        value.state = CVariableValue::EState::Ok;
        value.value = result.v;
        value.lengths = result.kind == EKind::Length;
        // The result can be of another kind than the unit named, and is then shown in the default
        // unit of its kind.
        if (KindOf(value.unit) != result.kind) {
            value.unit = result.kind == EKind::Length ? EUnit::Mm : EUnit::Ns;
        }
        return &value;
    }

    // Must visit the names in the same order as the scan in Value, so that both settle on the same
    // one.
    char FirstBusy(const CFormula& f) const {
        char busy = 0;
        ForEachVariable(f.value.expr.get(), [&](char used) {
            if (!busy && used >= 'A' && used <= 'Z' &&
                m_engine.variableValues[used - 'A'].state == CVariableValue::EState::Busy) {
                busy = used;
            }
        });
        return busy;
    }

    // Visits left before right, and visits a name again each time it is used.
    template <class Visit> static void ForEachVariable(const CExpr* expr, Visit&& visit) {
        if (!expr) {
            return;
        }
        if (expr->op == CExpr::EOp::Variable) {
            visit(expr->variable);
        }
        ForEachVariable(expr->left.get(), visit);
        ForEachVariable(expr->right.get(), visit);
    }

    CFormulaEngine& m_engine;
    VariableLookup m_lookup;
    std::vector<char> m_stack;
    // By letter: the message for a variable found on a cycle while its own evaluation was still
    // running.
    std::array<std::string, 26> m_cycleWhy;
};

// The nets a net's formulas name, by the pin index.
std::vector<std::size_t> ReferencedNets(const CFormulaEngine& engine, std::size_t id) {
    std::vector<std::size_t> refs;
    const CNet& net = *engine.nets[id];
    for (const CCell& cell : net.cells) {
        if (!cell.parsed) {
            continue;
        }
        const CFormula& f = *cell.parsed;
        const std::string* others[] = {&f.value.other, &f.lower.other, &f.upper.other};
        for (const std::string* pin : others) {
            if (pin->empty()) {
                continue;
            }
            const auto* found = engine.pinIndex.Find(*pin);
            // A net's references to itself join nothing, and nets with number 0 are not solved.
            // Keeping each target once means that a net adds one to a target's count.
            if (found && found->net != id && engine.nets[found->net]->number != 0 &&
                std::find(refs.begin(), refs.end(), found->net) == refs.end()) {
                refs.push_back(found->net);
            }
        }
    }
    return refs;
}

// Replaces the outgoing references and keeps refsIn of the targets in step. The old ones must be
// taken back while refsOut still lists them.
void SetReferences(CFormulaEngine& engine, std::size_t id, std::vector<std::size_t> refs) {
    CNet& net = *engine.nets[id];
    for (std::size_t old : net.refsOut) {
        auto& in = engine.nets[old]->refsIn;
        const auto found = std::find_if(in.begin(), in.end(),
                                        [&](const auto& entry) { return entry.first == id; });
        // The entry goes when its count reaches 0, so refsIn names only nets that still refer
        // here.
        if (found != in.end() && --found->second == 0) {
            in.erase(found);
        }
    }
    net.refsOut = std::move(refs);
    for (std::size_t target : net.refsOut) {
        auto& in = engine.nets[target]->refsIn;
        const auto found = std::find_if(in.begin(), in.end(),
                                        [&](const auto& entry) { return entry.first == id; });
        if (found != in.end()) {
            ++found->second;
        } else {
            in.emplace_back(id, 1);
        }
    }
}

} // namespace

// Brings the index, variables and windows up to date and returns true when there are no problems.
// A first pass or a changed index solves everything; otherwise only the groups around dirtyNets
// are redone.
bool CFormulaEngine::Solve() {
    if (solved) {
        message = allProblems.empty() ? "OK" : allProblems.front();
        return allProblems.empty();
    }
    // Kept between calls to reuse its memory, and separate for each thread.
    static thread_local CScratch scratch;
    CScratch& s = scratch;
    CVariableSolver variablesSolver(*this);
    std::vector<std::size_t> seeds;
    if (pinIndexDirty) {
        // Every net with a pin order, the listed ones first, so that a pin
        // named by two nets resolves to a listed one where it can.
        std::size_t pins = 0;
        for (const auto& net : nets) {
            pins += net->entries.size();
        }
        pinIndex.Clear(pins);
        std::vector<formula::CPinIndex::CEntry> all;
        all.reserve(pins);
        auto add = [&](std::size_t id) {
            const CNet& net = *nets[id];
            for (std::size_t c = 0; c < net.entries.size(); ++c) {
                // A branch point carries the name of a pin and would otherwise count as a
                // duplicate of it.
                if (!net.entries[c].branch) {
                    all.push_back({&net.entries[c].pin, static_cast<std::uint32_t>(id),
                                   static_cast<std::uint32_t>(c + 1)});
                }
            }
        };
        for (std::size_t id : order) {
            add(id);
        }
        for (std::size_t id = 0; id < nets.size(); ++id) {
            if (nets[id]->alive && nets[id]->number == 0) {
                add(id);
            }
        }
        pinDuplicates = pinIndex.InsertAll(all) > 0;
        pinIndexDirty = false;
        // References may now resolve to other nets, so the groups have to be found again.
        allDirty = true;
    }
    if (allDirty) {
        variablesSolver.SolveAll();
        for (auto& net : nets) {
            net->refsOut.clear();
            net->refsIn.clear();
            net->problems.clear();
        }
        troubledNets.clear();
        // The lists were all cleared first, because a target's refsIn is filled from other nets
        // and may not be emptied once this loop has begun.
        for (std::size_t id : order) {
            SetReferences(*this, id, ReferencedNets(*this, id));
        }
        seeds = order;
    } else {
        // Variables are as the last full solve left them.
        for (std::size_t id : dirtyNets) {
            if (nets[id]->number == 0) {
                continue;
            }
            seeds.push_back(id);
            // Seeds are taken both before and after the references change. If a net named net 2
            // and now names net 3, net 2 has left the group and must be solved without it, and net
            // 3 has joined.
            seeds.insert(seeds.end(), nets[id]->refsOut.begin(), nets[id]->refsOut.end());
            SetReferences(*this, id, ReferencedNets(*this, id));
            seeds.insert(seeds.end(), nets[id]->refsOut.begin(), nets[id]->refsOut.end());
        }
    }
    const VariableLookup lookup = [this](char letter) -> const CVariableValue* {
        // The variables are settled by now, so reading them is enough and nothing is evaluated.
        return letter >= 'A' && letter <= 'Z' ? &variableValues[letter - 'A'] : nullptr;
    };
    // Each seed's group: the nets reachable through references either way.
    if (s.visited.size() < nets.size()) {
        // Runs when nets were added. Clearing the stamps together with the counter keeps the two
        // consistent.
        s.visited.assign(nets.size(), 0);
        s.visitStamp = 0;
    }
    // A new stamp makes old marks invalid without clearing them, and limits each net to one group
    // in this solve.
    ++s.visitStamp;
    std::vector<std::size_t> stack;
    for (std::size_t seed : seeds) {
        if (s.visited[seed] == s.visitStamp || nets[seed]->number == 0) {
            continue;
        }
        s.groupNets.clear();
        stack.assign(1, seed);
        s.visited[seed] = s.visitStamp;
        while (!stack.empty()) {
            const std::size_t id = stack.back();
            stack.pop_back();
            s.groupNets.push_back(id);
            auto visit = [&](std::size_t next) {
                if (s.visited[next] != s.visitStamp && nets[next]->number != 0) {
                    s.visited[next] = s.visitStamp;
                    stack.push_back(next);
                }
            };
            for (std::size_t next : nets[id]->refsOut) {
                visit(next);
            }
            // References are followed backwards as well, because a constraint between two pins
            // limits both of them.
            for (const auto& in : nets[id]->refsIn) {
                visit(in.first);
            }
        }
        // A new solver for each group, so one group may be in lengths while another is in times.
        CGroupSolver group(*this, s, lookup);
        group.Solve();
        // Only nets just solved are updated; the others keep the verdict and the messages of their
        // last solve.
        for (std::size_t id : s.groupNets) {
            if (nets[id]->problems.empty()) {
                troubledNets.erase(id);
            } else {
                troubledNets.insert(id);
            }
        }
    }
    allDirty = false;
    dirtyNets.clear();
    // Variable problems come first, ahead of the formulas that may fail because of them.
    allProblems = variableProblems;
    std::vector<std::size_t> troubled;
    for (std::size_t id : troubledNets) {
        if (nets[id]->number != 0) {
            troubled.push_back(id);
        }
    }
    std::sort(troubled.begin(), troubled.end(),
              [&](std::size_t a, std::size_t b) { return nets[a]->number < nets[b]->number; });
    for (std::size_t id : troubled) {
        CNet& net = *nets[id];
        // Stable, so problems of one column stay in the order they were found.
        std::stable_sort(net.problems.begin(), net.problems.end(),
                         [](const CProblem& a, const CProblem& b) { return a.column < b.column; });
        for (const CProblem& problem : net.problems) {
            allProblems.push_back(problem.message);
        }
    }
    // Further calls return the stored verdict until this is cleared.
    solved = true;
    message = allProblems.empty() ? "OK" : allProblems.front();
    return allProblems.empty();
}

// Gives the window as 1.9ns..2.1ns, or 1.9ns.. when there is no latest arrival. The text is empty
// for a column without a pin or when the group could not be solved.
std::string CFormulaEngine::WindowText(const CNet& net, long column) const {
    if (column < 1 || column > static_cast<long>(net.entries.size()) ||
        column > static_cast<long>(net.cells.size())) {
        return "";
    }
    const CWindow& window = net.cells[column - 1].window;
    if (!window.known) {
        return "";
    }
    const EUnit unit = net.displayUnit == EUnit::None ? EUnit::Ns : net.displayUnit;
    std::string text = FormatValue(window.lo, unit, false) + "..";
    if (window.bounded) {
        text += FormatValue(window.hi, unit, false);
    }
    return text;
}

// Columns 1 to 26 stand for A to Z. An undefined or broken variable gives an empty text.
std::string CFormulaEngine::VariableText(long column) const {
    if (column < 1 || column > 26) {
        return "";
    }
    const CVariableValue& value = variableValues[column - 1];
    if (value.state != CVariableValue::EState::Ok) {
        return "";
    }
    // Final has limited the value to 1e15, so rounding it to 64 bits cannot overflow.
    return FormatValue(std::llround(value.value), value.unit, false);
}

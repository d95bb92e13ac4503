/*
 * Builds a small known net database and turns any database into text, so that tests can compare
 * two of them as strings. BuildSmallDesign fills the database it is given through net and pin
 * handles; SaveSmallDesign does the same on a local one and leaves only the file behind. Dump
 * prints nets with their pins, then pairs, groups, rules, variables and formula rows; its GetNext
 * walks start with first = 1 and go on with 0 until the status is no longer kOk.
 * CountTempFilesBeside looks at the folder instead, for temporary files named after the database.
 */
#include "NetDbFixture.h"

#include <dirent.h>
#include <sstream>

namespace netdb_test {

// A failed ASSERT returns from this function only, so the caller carries on with a half-built
// design. ASSERT also needs the void return type.
void BuildSmallDesign(CZuzOroriDB& db) {
    ASSERT_EQ(db.NewDatabase(0), zdb::kOk);
    CZuzOroriDBNet net;
    CZuzOroriDBPin pin;
    for (int i = 0; i < 4; ++i) {
        const std::string name = "A" + std::to_string(i);
        ASSERT_EQ(db.NewNet(net, name, "DDR"), zdb::kOk);
        net.NewPin(pin, "U1", std::to_string(10 + i), "S");
        net.NewPin(pin, "U2", std::to_string(20 + i), "L");
    }
    db.GetNetByPCBNetName("A3", net);
    // Third pin of A3. Pairing A3 removes it again, and the pair tests count on 3 pins before and
    // 2 after.
    net.NewPin(pin, "VP1", "1", "L");
    ASSERT_EQ(db.NewNet(net, "CLK", "CLK"), zdb::kOk);
    net.NewPin(pin, "U1", "3", "S", 1, 0, "");
    net.NewPin(pin, "R1", "1", "L", 2, 1, "@U1-3+0.1ns");
    net.NewPin(pin, "R2", "1", "T", 3, 1, "");
    net.SetOrderTypeForce();
    net.SetOrderTypeOrdered(1);
    net.SetMaxDelay(1.5e-9, 9);
    ASSERT_EQ(db.NewNet(net, "D+", "USB"), zdb::kOk);
    net.NewPin(pin, "J1", "2", "S");
    net.NewPin(pin, "U3", "7", "L");
    ASSERT_EQ(db.NewNet(net, "D-", "USB"), zdb::kOk);
    net.NewPin(pin, "J1", "3", "S");
    net.NewPin(pin, "U3", "8", "L");
}

std::string Dump(CZuzOroriDB& db) {
    std::ostringstream out;
    // 17 significant digits tell any two different doubles apart, so a delay that changed in its
    // last bit shows.
    out.precision(17);
    int base = -1;
    db.GetZuzOroriDBBaseUnit(base);
    out << "base " << base << " nets " << db.GetNetCount() << "\n";
    CZuzOroriDBNet net;
    for (int first = 1; db.GetNextNet(net, first) == zdb::kOk; first = 0) {
        // Zeroed for each net, so a getter that writes nothing cannot show the previous net's
        // value.
        double d = 0, l = 0, pct = 0, xt = 0, f = 0, stub = 0, sv = 0;
        int du = 0, lu = 0, xn = 0, su = 0, sn = 0;
        long vias = 0;
        // The status is printed beside each limit, so a failed read and a stored 0 can be told
        // apart. Values are printed in the same chain as the calls that fill them, which relies on
        // << running left to right, as C++17 guarantees.
        out << net.GetId() << " " << net.GetPCBNetName() << " [" << net.GetNetClass() << "] "
            << static_cast<int>(net.GetOrderType()) << net.IsOrderTypeOrdered() << " "
            << net.GetMaxDelay(d, du) << ":" << d << "/" << du << " "
            << net.GetMaxTraceLength(l, lu) << ":" << l << "/" << lu << " "
            << net.GetPercentManhattan(pct) << ":" << pct << " " << net.GetMaxCrosstalk(xt, xn)
            << ":" << xt << "/" << xn << " " << net.GetParallelRulesFactor(f) << ":" << f << " "
            << net.GetMaxStubLength(stub, su) << ":" << stub << "/" << su << " "
            << net.GetMaxNumVias(vias) << ":" << vias << " " << net.GetSupplyVoltage(sv, sn) << ":"
            << sv << "/" << sn << " j" << net.JumpersAllowed() << " p" << net.GetDiffPairNumber()
            << " g" << net.GetMatchedNetNumber() << "\n";
        CZuzOroriDBPin pin;
        std::string ref, num, type, formula;
        long order = 0, from = 0;
        for (int fp = 1; net.GetNextPin(pin, ref, num, type, order, from, formula, fp) == zdb::kOk;
             fp = 0) {
            out << "  " << ref << "-" << num << " " << type << " " << order << "<" << from << " '"
                << formula << "'\n";
        }
    }
    CZuzOroriDBDiffPair pair;
    long number = 0;
    std::string a, b;
    for (int first = 1; db.GetNextDiffPair(pair, number, a, b, first) == zdb::kOk; first = 0) {
        out << "pair " << number << " " << a << "," << b << "\n";
    }
    CZuzOroriDBMatchedNet group;
    double lt = 0, dt = 0;
    int lu = 0, du = 0;
    long count = 0;
    for (int first = 1;
         db.GetNextMatchedNet(group, number, lt, lu, dt, du, count, first) == zdb::kOk; first = 0) {
        std::vector<std::string> names;
        group.GetNets(names);
        out << "group " << number << " " << lt << "/" << lu << " " << dt << "/" << du << " "
            << count << ":";
        for (auto& n : names) {
            out << " " << n;
        }
        out << "\n";
    }
    std::int32_t gap = 0, len = 0;
    int unit = 0;
    CZuzOroriDBParallelRulesSameNet same;
    for (int first = 1; db.GetNextParallelRulesSameNet(same, gap, len, unit, first) == zdb::kOk;
         first = 0) {
        out << "same " << gap << " " << len << " " << unit << "\n";
    }
    CZuzOroriDBParallelRulesAdjacentNet adj;
    for (int first = 1; db.GetNextParallelRulesAdjacentNet(adj, gap, len, unit, first) == zdb::kOk;
         first = 0) {
        out << "adjacent " << gap << " " << len << " " << unit << "\n";
    }
    CZuzOroriDBDelayFormulaVariable var;
    std::string name, value;
    for (int first = 1; db.GetNextDelayFormulaVariable(var, name, value, first) == zdb::kOk;
         first = 0) {
        out << "var " << name << "=" << value << "\n";
    }
    double tol = 0;
    int tolUnit = 0;
    std::int32_t dist = 0;
    db.GetDelayFormulaToleranceDelay(tol, tolUnit);
    db.GetDelayFormulaToleranceDistInUnits(dist);
    out << "tolerances " << tol << "/" << tolUnit << " " << dist << "\n";
    const CFormulaEngineRows& engine = db.GetFormulaEngineRows();
    // The order list and the nets are printed apart, so a change in either alone shows.
    for (const std::string& ordered : engine.netOrder) {
        out << "formula order " << ordered << "\n";
    }
    for (const CFormulaEngineNet& n : engine.nets) {
        out << "formula net " << n.name;
        for (const std::string& entry : n.pinEntries) {
            // Brackets keep the bounds visible: one entry "a b" reads [a b], two entries read [a]
            // [b].
            out << " [" << entry << "]";
        }
        out << "\n";
        for (const CFormulaEngineCell& c : n.cells) {
            out << "cell " << n.name << " " << c.column << " " << c.text << "\n";
        }
    }
    return out.str();
}

std::string SaveSmallDesign(const testing_support::TempDir& dir, const std::string& name) {
    CZuzOroriDB db;
    BuildSmallDesign(db);
    const std::string path = dir.File(name);
    // EXPECT, because ASSERT returns without a value and cannot be used in a function returning a
    // string. The path comes back even if the save failed.
    EXPECT_EQ(db.Save(path.c_str()), zdb::kOk) << db.GetLastErrorText();
    return path;
}

int CountTempFilesBeside(const std::string& path) {
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const std::string base = path.substr(path.find_last_of('/') + 1);
    int count = 0;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // The size test before the last compare keeps n.size() - 4 from wrapping below zero.
            // With base "a.npr", "a.npr.1.tmp" counts, while "a.npr" and "b.npr.tmp" do not.
            if (n.size() > base.size() && n.compare(0, base.size(), base) == 0 && n.size() >= 4 &&
                n.compare(n.size() - 4, 4, ".tmp") == 0) {
                ++count;
            }
        }
        ::closedir(d);
    }
    return count;
}

} // namespace netdb_test

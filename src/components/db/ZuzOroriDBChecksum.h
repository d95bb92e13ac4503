#pragma once
// The content checksum of "ZuzOroriDB.npr": a 64-bit FNV-1a hash of every
// value of every table, as the program reads it (integers as 64-bit numbers,
// reals as doubles, texts as their bytes), table by table and row by row in
// the order Load reads them. Save hashes the values it binds, Load the values
// it reads; a file whose values differ from those it was saved with (a flipped
// bit in a number or a text that SQLite's own checks cannot see) is refused.
// It guards against damage, not against a deliberate edit.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zdbchecksum {

// The stored checksum names its algorithm, so that a later one can be told apart.
inline constexpr const char* kAlgorithm = "fnv1a-64";

// The tables the checksum covers, with the kind of each column in table order:
// I integer, R real, T text.
enum Table {
    kSettings,
    kNets,
    kPins,
    kDiffPairs,
    kMatchedGroups,
    kMatchedMembers,
    kParallelRules,
    kVariables,
    kFormulaCells,
    kFormulaNetOrder,
    kFormulaPinEntries,
    kTableCount
};
inline constexpr std::array<const char*, kTableCount> kTableNames = {
    "settings",        "nets",           "pins",      "diff_pairs",    "matched_groups",
    "matched_members", "parallel_rules", "variables", "formula_cells", "fdb_net_order",
    "fdb_pin_entries"};
inline constexpr std::array<const char*, kTableCount> kColumnKinds = {
    "IRII", "ITTIIIIRIRRIRIIIRII", "ITTTIIT", "III", "IRIRI", "II", "IIII", "TT", "TIT", "IT",
    "TIT"};

class CHash {
public:
    void Int(std::int64_t v) {
        Byte('I');
        Word(static_cast<std::uint64_t>(v));
    }
    void Real(double v) {
        // SQLite stores no NaN (it reads back as 0.0) and keeps no negative zero.
        if (std::isnan(v) || v == 0.0) {
            v = 0.0;
        }
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Byte('R');
        Word(bits);
    }
    void Text(std::string_view v) {
        Byte('T');
        Word(v.size());
        for (char c : v) {
            Byte(static_cast<unsigned char>(c));
        }
    }
    void EndRow() {
        Byte('\n');
        ++m_rows;
    }
    std::uint64_t Value() const { return m_h; }
    std::uint64_t Rows() const { return m_rows; }

private:
    void Byte(unsigned char b) {
        m_h ^= b;
        m_h *= 0x100000001b3ULL;
    }
    void Word(std::uint64_t w) {
        for (int i = 0; i < 8; ++i) {
            Byte(static_cast<unsigned char>(w >> (8 * i)));
        }
    }
    std::uint64_t m_h = 0xcbf29ce484222325ULL;
    std::uint64_t m_rows = 0;
};

// Adds the current row of a statement that selects every column of a table
// in table order.
template <class Statement> void HashRow(const Statement& st, std::string_view kinds, CHash& hash) {
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        switch (kinds[i]) {
        case 'I':
            hash.Int(st.Int(i));
            break;
        case 'R':
            hash.Real(st.Real(i));
            break;
        default:
            hash.Text(st.TextView(i));
            break;
        }
    }
    hash.EndRow();
}

// The hashes of all tables, combined into the stored text.
class CContentChecksum {
public:
    CHash& Of(Table table) { return m_tables[table]; }
    std::string Text() const {
        CHash all;
        for (const CHash& t : m_tables) {
            all.Int(static_cast<std::int64_t>(t.Rows()));
            all.Int(static_cast<std::int64_t>(t.Value()));
        }
        static constexpr char kHex[] = "0123456789abcdef";
        std::string text(16, '0');
        for (int i = 0; i < 16; ++i) {
            text[15 - i] = kHex[(all.Value() >> (4 * i)) & 0xF];
        }
        return text;
    }

private:
    std::array<CHash, kTableCount> m_tables;
};

} // namespace zdbchecksum

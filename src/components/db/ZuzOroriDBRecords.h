#pragma once
// Record classes of the net-properties database. A record is a small value
// object: constructed empty, filled by the database to denote one item, and
// valid while the database that filled it stays loaded (a later Load or Close
// makes every record empty again). Getters return 0 when the value is set.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CZuzOroriDB;
struct ZdbNet;
struct ZdbPin;

// Order types of a net's topology.
enum class ZdbOrderType : int { Free = 0, Chain = 1, Force = 2 };

class CZuzOroriDBPin {
public:
    CZuzOroriDBPin() = default;

    bool IsValid() const;
    // Reference designator and pin number ("U1", "3").
    long GetRefPin(std::string& ref, std::string& pin) const;
    // "%s-%s" of reference designator and pin number: the pin's name.
    std::string GetPinName() const;
    // "S" source, "L" load, "T" terminator.
    std::string GetPinType() const;
    long SetPinType(const std::string& type);
    // Position 1..n in the forced order, 0 when unordered.
    long GetPinOrder() const;
    // Order of the pin this one is reached from (order - 1 on a chain).
    long GetFromOrder() const;
    long SetPinOrder(long order, long fromOrder);
    long GetDelayFormula(std::string& formula) const;
    long SetDelayFormula(const std::string& formula);
    // True when the reference designator contains "VP".
    bool IsVirtual() const;

private:
    friend class CZuzOroriDB;
    friend class CZuzOroriDBNet;
    const ZdbPin* Data() const; // null when the record is empty or stale
    ZdbPin* Changing() const;   // likewise; the net takes a new change stamp
    CZuzOroriDB* m_pDB = nullptr;
    std::uint64_t m_generation = 0;
    long m_netId = 0;
    long m_index = -1; // position in the net's pin list
};

// A pin's stored texts and orders as views into the database, for passes
// over many nets that read pins without keeping them; valid until the net's
// pins change or the database is loaded or closed.
struct CZuzOroriDBPinView {
    std::string_view ref, pin, type, formula;
    long order = 0, fromOrder = 0;
};

class CZuzOroriDBNet {
public:
    CZuzOroriDBNet() = default;

    bool IsValid() const;
    // Equal ids denote the same net; 0 for an empty record.
    long GetId() const { return m_id; }
    CZuzOroriDB* GetDB() const { return m_pDB; }
    // Asks the processor for the net's data ahead of use: passes over many
    // records in an order of their own (sorted grid rows) call it a few
    // records ahead so that memory waits overlap.
    void Prefetch() const;
    // The same for the net's pins, once its data is at hand (a few records
    // after Prefetch asked for it).
    void PrefetchPins() const;

    // A number that moves whenever anything of the net changes (its name,
    // class, order, rules, membership or any of its pins) and is never given
    // to other data, so that a reader who kept it knows whether what it read
    // is still what the net holds. 0 for an empty or stale record.
    std::uint64_t GetChangeStamp() const;
    std::string GetPCBNetName() const;
    // The stored name without a copy, for scans over many nets; valid until
    // the net is renamed or the database is loaded or closed.
    std::string_view GetPCBNetNameView() const;
    // Refused (kInvalidArg) when another net has the name or it is empty.
    long SetPCBNetName(const std::string& name);
    std::string GetNetClass() const;
    long SetNetClass(const std::string& className);

    // Pins in database order.
    long GetPinCount() const;
    long GetNextPin(CZuzOroriDBPin& pin, std::string& ref, std::string& pinNumber,
                    std::string& type, long& order, long& fromOrder, int first);
    long GetNextPin(CZuzOroriDBPin& pin, std::string& ref, std::string& pinNumber,
                    std::string& type, long& order, long& fromOrder, std::string& formula,
                    int first);
    // Every pin in database order as views, into `pins` (cleared first, its
    // capacity kept from call to call).
    long GetPinViews(std::vector<CZuzOroriDBPinView>& pins) const;
    // The pin with the given order: its name and type. kNotFound when none.
    long FindPin(long order, std::string& pinName, std::string& type) const;
    // Order and from-order of the pin named "%s-%s". kNotFound when none.
    long FindPinOrder(const std::string& pinName, long& order, long& fromOrder) const;
    long GetPin(const std::string& pinName, CZuzOroriDBPin& pin) const;
    // Appends a pin (used when a design is built or imported).
    long NewPin(CZuzOroriDBPin& pin, const std::string& ref, const std::string& pinNumber,
                const std::string& type, long order = 0, long fromOrder = 0,
                const std::string& formula = "");

    // Topology. Leaving the forced type removes the net's virtual pins.
    bool IsOrderTypeFree() const;
    bool IsOrderTypeChain() const;
    bool IsOrderTypeForce() const;
    bool IsOrderTypeOrdered() const;
    ZdbOrderType GetOrderType() const;
    long SetOrderTypeFree();
    long SetOrderTypeChain();
    long SetOrderTypeForce();
    long SetOrderTypeOrdered(int ordered);

    // Maximum delay in seconds with its time unit code; set when above 0.
    // (0, 13) or any zero delay clears it.
    long GetMaxDelay(double& seconds, int& unitCode) const;
    long SetMaxDelay(double seconds, int unitCode);
    // Maximum length in a design unit (0 "in", 1 "mm", 2 "um", 3 "th", 4 base
    // units); stored as a count of base units. Set when the count is above 0.
    long GetMaxTraceLength(double& length, int& designUnit) const;
    long SetMaxTraceLength(double length, int designUnit);
    // Percentage of the Manhattan distance (120 = 120 %); set when above 0.
    long GetPercentManhattan(double& percent) const;
    long SetPercentManhattan(double percent);
    // Maximum crosstalk in volts with a notation code; -1.0 (13) is none.
    long GetMaxCrosstalk(double& volts, int& notation) const;
    long SetMaxCrosstalk(double volts, int notation);
    // Parallel rules factor; 0 is none.
    long GetParallelRulesFactor(double& factor) const;
    long SetParallelRulesFactor(double factor);
    // Maximum stub length in a design unit; a negative length is none.
    long GetMaxStubLength(double& length, int& designUnit) const;
    long SetMaxStubLength(double length, int designUnit);
    // Maximum via count; -1 is none.
    long GetMaxNumVias(long& vias) const;
    long SetMaxNumVias(long vias);
    // Supply voltage in volts with a notation code; (0.0, 13) is none.
    long GetSupplyVoltage(double& volts, int& notation) const;
    long SetSupplyVoltage(double volts, int notation);
    bool JumpersAllowed() const;
    long AllowJumpers(int allowed);

    // The differential pair and matched group the net belongs to; 0 for none.
    long GetDiffPairNumber() const;
    long GetMatchedNetNumber() const;

    bool operator==(const CZuzOroriDBNet& other) const {
        return m_pDB == other.m_pDB && m_id == other.m_id;
    }

private:
    friend class CZuzOroriDB;
    friend class CZuzOroriDBPin;
    const ZdbNet* Data() const; // null when the record is empty or stale
    ZdbNet* Changing() const;   // likewise; the net takes a new change stamp
    CZuzOroriDB* m_pDB = nullptr;
    std::uint64_t m_generation = 0;
    long m_id = 0;
    long m_pinCursor = 0; // next pin index for GetNextPin
};

class CZuzOroriDBDiffPair {
public:
    CZuzOroriDBDiffPair() = default;
    long GetNumber() const { return m_number; }

private:
    friend class CZuzOroriDB;
    long m_number = 0;
};

class CZuzOroriDBMatchedNet {
public:
    CZuzOroriDBMatchedNet() = default;
    long GetNumber() const { return m_number; }
    // Names of the member nets in the order they joined the group.
    long GetNets(std::vector<std::string>& names) const;

private:
    friend class CZuzOroriDB;
    CZuzOroriDB* m_pDB = nullptr;
    std::uint64_t m_generation = 0;
    long m_number = 0;
};

class CZuzOroriDBDelayFormulaVariable {
public:
    CZuzOroriDBDelayFormulaVariable() = default;
    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }

private:
    friend class CZuzOroriDB;
    std::string m_name;
    std::string m_value;
};

// An accumulative parallelism rule: gap and length in base units, with the
// design unit the user typed the length in.
struct CZuzOroriDBParallelRule {
    std::int32_t gap = 0;
    std::int32_t length = 0;
    int designUnit = 4;
};

class CZuzOroriDBParallelRulesSameNet {
public:
    CZuzOroriDBParallelRulesSameNet() = default;
    const CZuzOroriDBParallelRule& GetRule() const { return m_rule; }

private:
    friend class CZuzOroriDB;
    CZuzOroriDBParallelRule m_rule;
};

class CZuzOroriDBParallelRulesAdjacentNet {
public:
    CZuzOroriDBParallelRulesAdjacentNet() = default;
    const CZuzOroriDBParallelRule& GetRule() const { return m_rule; }

private:
    friend class CZuzOroriDB;
    CZuzOroriDBParallelRule m_rule;
};

// Net and pin records: each operation reaches the net's data by its id.
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBData.h"
#include "units/UConvert.h"

namespace {

// A length in a design unit (4: already base units) to a base-unit count.
bool LengthToCount(double length, int designUnit, int baseUnit, std::int32_t& count) {
    // The range check runs before the zero shortcut, so a zero length with unit 7 is still refused
    // here.
    if (designUnit < 0 || designUnit > 4) {
        return false;
    }
    // Zero is zero in each accepted unit, so no conversion is needed. SetMaxStubLength gets here
    // with 0.0, whereas SetMaxTraceLength handles zero itself before calling.
    if (length == 0.0) {
        count = 0;
        return true;
    }
    // A conversion that fails becomes false. The callers turn that into kInvalidArg and leave the
    // stored count as it was.
    return units::ToBase(length, designUnit, count, baseUnit) == units::kStatusOk;
}

// The one spelling of a pin's name: ref "U1" and pin "3" give "U1-3". GetPin compares against this
// text, so a change here changes which names it finds.
std::string PinName(const ZdbPin& p) {
    return p.ref + "-" + p.pin;
}

// Getters of optional limits write their outputs first and then return this status, so a caller
// also receives the stored value and unit when the answer is kNotFound.
long SetStatus(bool set) {
    return set ? zdb::kOk : zdb::kNotFound;
}

} // namespace

// ---- CZuzOroriDBNet

const ZdbNet* CZuzOroriDBNet::Data() const {
    // The record keeps a net id, not a pointer, and resolves it on each call. The generation must
    // match because after another Load or NewDatabase the same id can denote a different net.
    if (m_pDB == nullptr || !m_pDB->m_data || m_generation != m_pDB->m_generation) {
        return nullptr;
    }
    // The result points into the vector of nets, which moves its elements when it grows. Use it
    // within the current operation and do not keep it.
    return m_pDB->m_data->Net(m_id);
}

// Setters fetch the net here and getters use Data, so a write also gives the net a new change
// stamp. Writing through any other route would leave holders of an old stamp believing that their
// copy is current.
ZdbNet* CZuzOroriDBNet::Changing() const {
    return Data() ? m_pDB->m_data->ChangingNet(m_id) : nullptr;
}

std::uint64_t CZuzOroriDBNet::GetChangeStamp() const {
    const ZdbNet* n = Data();
    // 0 is free to mean "no net": the stamp counter is incremented before it is returned, so real
    // stamps start at 1.
    return n ? n->changeStamp : 0;
}

void CZuzOroriDBNet::Prefetch() const {
    if (const ZdbNet* n = Data()) {
        const char* bytes = reinterpret_cast<const char*>(n);
        // One hint for each 64 bytes of the net structure, so 200 bytes would give offsets 0, 64,
        // 128 and 192. The pins are in the vector's own storage and are not reached here;
        // PrefetchPins covers them.
        for (std::size_t at = 0; at < sizeof(ZdbNet); at += 64) {
            __builtin_prefetch(bytes + at);
        }
    }
}

void CZuzOroriDBNet::PrefetchPins() const {
    if (const ZdbNet* n = Data()) {
        // This reads the vector's fields inside the net itself, so it gains most when Prefetch has
        // already brought the net in. With no pins the size is 0 and the loop does not run,
        // whatever data() returns.
        const char* bytes = reinterpret_cast<const char*>(n->pins.data());
        const std::size_t size = n->pins.size() * sizeof(ZdbPin);
        for (std::size_t at = 0; at < size; at += 64) {
            __builtin_prefetch(bytes + at);
        }
    }
}

bool CZuzOroriDBNet::IsValid() const {
    return Data() != nullptr;
}

std::string CZuzOroriDBNet::GetPCBNetName() const {
    const ZdbNet* n = Data();
    return n ? n->name : std::string();
}

std::string_view CZuzOroriDBNet::GetPCBNetNameView() const {
    const ZdbNet* n = Data();
    // The view borrows the net's own string. It must not be used after the net is renamed, the
    // list of nets grows or the database is closed.
    return n ? std::string_view(n->name) : std::string_view();
}

long CZuzOroriDBNet::SetPCBNetName(const std::string& name) {
    // Renaming goes through the database and not through Changing, because names must stay unique
    // among all nets and the name look-up and names generation belong to the database.
    return Data() ? m_pDB->RenameNet(m_id, name) : zdb::kUnexpected;
}

std::string CZuzOroriDBNet::GetNetClass() const {
    const ZdbNet* n = Data();
    return n ? n->className : std::string();
}

long CZuzOroriDBNet::SetNetClass(const std::string& className) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->className = className;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetPinCount() const {
    const ZdbNet* n = Data();
    return n ? static_cast<long>(n->pins.size()) : 0;
}

long CZuzOroriDBNet::GetNextPin(CZuzOroriDBPin& pin, std::string& ref, std::string& pinNumber,
                                std::string& type, long& order, long& fromOrder, int first) {
    // The formula is read and dropped. Both overloads advance the same cursor, so calls to them
    // can be mixed within one iteration.
    std::string formula;
    return GetNextPin(pin, ref, pinNumber, type, order, fromOrder, formula, first);
}

long CZuzOroriDBNet::GetNextPin(CZuzOroriDBPin& pin, std::string& ref, std::string& pinNumber,
                                std::string& type, long& order, long& fromOrder,
                                std::string& formula, int first) {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    // The cursor belongs to this net record, so two records of the same net iterate independently.
    if (first) {
        m_pinCursor = 0;
    }
    // With three pins the calls deliver indexes 0, 1 and 2, then kNotFound. The end leaves the
    // cursor and the outputs alone, so a pin appended afterwards is delivered by the next call
    // with first = 0.
    if (m_pinCursor < 0 || static_cast<std::size_t>(m_pinCursor) >= n->pins.size()) {
        return zdb::kNotFound;
    }
    const ZdbPin& p = n->pins[static_cast<std::size_t>(m_pinCursor)];
    // The pin record takes over this record's generation along with the net id and the pin's
    // position, so it goes stale together with the net record.
    pin = CZuzOroriDBPin();
    pin.m_pDB = m_pDB;
    pin.m_generation = m_generation;
    pin.m_netId = m_id;
    pin.m_index = m_pinCursor;
    ref = p.ref;
    pinNumber = p.pin;
    type = p.type;
    order = p.order;
    fromOrder = p.fromOrder;
    formula = p.formula;
    ++m_pinCursor;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetPinViews(std::vector<CZuzOroriDBPinView>& pins) const {
    // Cleared before the validity check, so a stale record leaves an empty list and not the pins
    // of an earlier call.
    pins.clear();
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    for (const ZdbPin& p : n->pins) {
        pins.push_back({p.ref, p.pin, p.type, p.formula, p.order, p.fromOrder});
    }
    return zdb::kOk;
}

long CZuzOroriDBNet::FindPin(long order, std::string& pinName, std::string& type) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    // The search follows storage order, so if several pins carry the same order number the first
    // one stored is returned.
    for (const ZdbPin& p : n->pins) {
        if (p.order == order) {
            pinName = PinName(p);
            type = p.type;
            return zdb::kOk;
        }
    }
    return zdb::kNotFound;
}

long CZuzOroriDBNet::FindPinOrder(const std::string& pinName, long& order, long& fromOrder) const {
    CZuzOroriDBPin pin;
    // The outputs are assigned only after the pin is found; on failure order and fromOrder keep
    // the caller's values.
    if (long st = GetPin(pinName, pin); st != zdb::kOk) {
        return st;
    }
    order = pin.GetPinOrder();
    fromOrder = pin.GetFromOrder();
    return zdb::kOk;
}

long CZuzOroriDBNet::GetPin(const std::string& pinName, CZuzOroriDBPin& pin) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    for (std::size_t i = 0; i < n->pins.size(); ++i) {
        const ZdbPin& p = n->pins[i];
        // The size test avoids building a string for most mismatches: "U1-3" needs 2 + 1 + 1
        // characters. The whole name is compared and not split at the hyphen, because a reference
        // may contain one itself.
        if (pinName.size() == p.ref.size() + 1 + p.pin.size() && PinName(p) == pinName) {
            pin = CZuzOroriDBPin();
            pin.m_pDB = m_pDB;
            pin.m_generation = m_generation;
            pin.m_netId = m_id;
            pin.m_index = static_cast<long>(i);
            return zdb::kOk;
        }
    }
    return zdb::kNotFound;
}

long CZuzOroriDBNet::NewPin(CZuzOroriDBPin& pin, const std::string& ref,
                            const std::string& pinNumber, const std::string& type, long order,
                            long fromOrder, const std::string& formula) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    // Appending leaves the positions of the existing pins unchanged, so pin records handed out
    // earlier still refer to the same pins. The values are stored as given.
    n->pins.push_back(ZdbPin{ref, pinNumber, type, formula, order, fromOrder});
    pin = CZuzOroriDBPin();
    pin.m_pDB = m_pDB;
    pin.m_generation = m_generation;
    pin.m_netId = m_id;
    pin.m_index = static_cast<long>(n->pins.size() - 1);
    return zdb::kOk;
}

bool CZuzOroriDBNet::IsOrderTypeFree() const {
    // A stale record also answers true here, since GetOrderType falls back to Free. Use IsValid to
    // tell the two apart.
    return GetOrderType() == ZdbOrderType::Free;
}
bool CZuzOroriDBNet::IsOrderTypeChain() const {
    return GetOrderType() == ZdbOrderType::Chain;
}
bool CZuzOroriDBNet::IsOrderTypeForce() const {
    return GetOrderType() == ZdbOrderType::Force;
}

bool CZuzOroriDBNet::IsOrderTypeOrdered() const {
    const ZdbNet* n = Data();
    // This flag is stored apart from the order type; setting one does not alter the other.
    return n != nullptr && n->ordered;
}

ZdbOrderType CZuzOroriDBNet::GetOrderType() const {
    const ZdbNet* n = Data();
    return n ? n->orderType : ZdbOrderType::Free;
}

namespace {
long SetOrderType(ZdbNet* n, ZdbOrderType type) {
    // The callers pass the result of Changing directly, so null stands for a stale record.
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    // Virtual pins only make sense in a custom order; the user was warned
    // (message 10082) before the topology changes.
    if (n->orderType == ZdbOrderType::Force && type != ZdbOrderType::Force) {
        // Setting Force on a net that already has it keeps the virtual pins. Removal closes the
        // gaps: if index 1 of 0..3 goes, the old 2 and 3 become 1 and 2. Pin records and
        // iterations from before the change must therefore be started again.
        RemoveVirtualPins(*n);
    }
    n->orderType = type;
    return zdb::kOk;
}
} // namespace

long CZuzOroriDBNet::SetOrderTypeFree() {
    return SetOrderType(Changing(), ZdbOrderType::Free);
}
long CZuzOroriDBNet::SetOrderTypeChain() {
    return SetOrderType(Changing(), ZdbOrderType::Chain);
}
long CZuzOroriDBNet::SetOrderTypeForce() {
    return SetOrderType(Changing(), ZdbOrderType::Force);
}

long CZuzOroriDBNet::SetOrderTypeOrdered(int ordered) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->ordered = ordered != 0;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetMaxDelay(double& seconds, int& unitCode) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    seconds = n->maxDelay;
    unitCode = n->maxDelayUnit;
    // Zero stands for "no limit", so a new net yields 0.0 seconds, unit code 13 and kNotFound.
    return SetStatus(n->maxDelay > 0.0);
}

long CZuzOroriDBNet::SetMaxDelay(double seconds, int unitCode) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->maxDelay = seconds;
    n->maxDelayUnit = unitCode;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetMaxTraceLength(double& length, int& designUnit) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    designUnit = n->maxLengthUnit;
    // The stored count is converted back to the unit the limit was set in, using the database's
    // own base unit; the same count means ten times the length at 10 nm as at 1 nm.
    length = units::FromBase(n->maxLength, designUnit, m_pDB->m_data->baseUnit);
    return SetStatus(n->maxLength > 0);
}

long CZuzOroriDBNet::SetMaxTraceLength(double length, int designUnit) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    if (length == 0.0) {
        // A clearing may name any unit.
        n->maxLength = 0;
        // Clearing must not fail over the unit, so this path bypasses LengthToCount: unit 2 is
        // kept, while 7 or -1 is stored as 4.
        n->maxLengthUnit = designUnit >= 0 && designUnit <= 4 ? designUnit : 4;
        return zdb::kOk;
    }
    std::int32_t count = 0;
    // Converting into a local count keeps the old limit and unit intact when the length is
    // refused. The change stamp has already moved by then, so a new stamp does not prove that a
    // value differs.
    if (!LengthToCount(length, designUnit, m_pDB->m_data->baseUnit, count)) {
        return zdb::kInvalidArg;
    }
    n->maxLength = count;
    n->maxLengthUnit = designUnit;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetPercentManhattan(double& percent) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    percent = n->percentManhattan;
    return SetStatus(n->percentManhattan > 0.0);
}

long CZuzOroriDBNet::SetPercentManhattan(double percent) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->percentManhattan = percent;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetMaxCrosstalk(double& volts, int& notation) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    volts = n->maxCrosstalk;
    notation = n->crosstalkNotation;
    // Zero volts is a real limit here, unlike in GetMaxDelay; a negative value, such as the
    // initial -1.0, means none.
    return SetStatus(n->maxCrosstalk >= 0.0);
}

long CZuzOroriDBNet::SetMaxCrosstalk(double volts, int notation) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->maxCrosstalk = volts;
    n->crosstalkNotation = notation;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetParallelRulesFactor(double& factor) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    factor = n->parallelFactor;
    // Any nonzero factor counts as set, a negative one included.
    return SetStatus(n->parallelFactor != 0.0);
}

long CZuzOroriDBNet::SetParallelRulesFactor(double factor) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->parallelFactor = factor;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetMaxStubLength(double& length, int& designUnit) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    designUnit = n->maxStubUnit;
    // The negative marker is not a length, so it is reported as -1.0 without being converted.
    if (n->maxStub < 0) {
        length = -1.0;
        return zdb::kNotFound;
    }
    length = units::FromBase(n->maxStub, designUnit, m_pDB->m_data->baseUnit);
    return zdb::kOk;
}

long CZuzOroriDBNet::SetMaxStubLength(double length, int designUnit) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    // Only a negative length clears the limit. 0.0 goes on to LengthToCount and is stored as a
    // limit of zero, whereas SetMaxTraceLength treats 0.0 as clearing.
    if (length < 0.0) {
        n->maxStub = -1;
        n->maxStubUnit = designUnit >= 0 && designUnit <= 4 ? designUnit : 4;
        return zdb::kOk;
    }
    std::int32_t count = 0;
    if (!LengthToCount(length, designUnit, m_pDB->m_data->baseUnit, count)) {
        return zdb::kInvalidArg;
    }
    n->maxStub = count;
    n->maxStubUnit = designUnit;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetMaxNumVias(long& vias) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    vias = n->maxVias;
    // Zero is a valid limit that forbids vias, so only negative values read as not set.
    return SetStatus(n->maxVias >= 0);
}

long CZuzOroriDBNet::SetMaxNumVias(long vias) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    // All negative inputs collapse to the single marker: -5 is stored as -1.
    n->maxVias = vias < 0 ? -1 : vias;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetSupplyVoltage(double& volts, int& notation) const {
    const ZdbNet* n = Data();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    volts = n->supplyVoltage;
    notation = n->supplyNotation;
    // Negative supplies such as -5.0 count as set; only exactly 0.0 means none.
    return SetStatus(n->supplyVoltage != 0.0);
}

long CZuzOroriDBNet::SetSupplyVoltage(double volts, int notation) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->supplyVoltage = volts;
    n->supplyNotation = notation;
    return zdb::kOk;
}

bool CZuzOroriDBNet::JumpersAllowed() const {
    const ZdbNet* n = Data();
    // A stale record answers true, which matches the default of a new net.
    return n == nullptr || n->jumpers;
}

long CZuzOroriDBNet::AllowJumpers(int allowed) {
    ZdbNet* n = Changing();
    if (n == nullptr) {
        return zdb::kUnexpected;
    }
    n->jumpers = allowed != 0;
    return zdb::kOk;
}

long CZuzOroriDBNet::GetDiffPairNumber() const {
    const ZdbNet* n = Data();
    // 0 means either no pair or a stale record. The number mirrors the database's table of pairs,
    // so membership is changed through CZuzOroriDB, which holds both sides.
    return n ? n->pairNumber : 0;
}

long CZuzOroriDBNet::GetMatchedNetNumber() const {
    const ZdbNet* n = Data();
    return n ? n->groupNumber : 0;
}

// ---- CZuzOroriDBPin

const ZdbPin* CZuzOroriDBPin::Data() const {
    if (m_pDB == nullptr || !m_pDB->m_data || m_generation != m_pDB->m_generation) {
        return nullptr;
    }
    const ZdbNet* n = m_pDB->m_data->Net(m_netId);
    // The generation does not move when pins are removed, so the position is checked on each
    // access as well. A record whose index now lies past the end becomes invalid.
    if (n == nullptr || m_index < 0 || static_cast<std::size_t>(m_index) >= n->pins.size()) {
        return nullptr;
    }
    return &n->pins[static_cast<std::size_t>(m_index)];
}

ZdbPin* CZuzOroriDBPin::Changing() const {
    if (Data() == nullptr) {
        return nullptr;
    }
    // The pointer needs no further check: Data has just proved that both net and index exist, and
    // taking a stamp does not touch the pin list. Pins have no stamp of their own, so a pin edit
    // marks the whole net as changed.
    return &m_pDB->m_data->ChangingNet(m_netId)->pins[static_cast<std::size_t>(m_index)];
}

bool CZuzOroriDBPin::IsValid() const {
    return Data() != nullptr;
}

long CZuzOroriDBPin::GetRefPin(std::string& ref, std::string& pin) const {
    const ZdbPin* p = Data();
    if (p == nullptr) {
        return zdb::kUnexpected;
    }
    ref = p->ref;
    pin = p->pin;
    return zdb::kOk;
}

std::string CZuzOroriDBPin::GetPinName() const {
    const ZdbPin* p = Data();
    return p ? PinName(*p) : std::string();
}

std::string CZuzOroriDBPin::GetPinType() const {
    const ZdbPin* p = Data();
    return p ? p->type : std::string();
}

long CZuzOroriDBPin::SetPinType(const std::string& type) {
    ZdbPin* p = Changing();
    if (p == nullptr) {
        return zdb::kUnexpected;
    }
    p->type = type;
    return zdb::kOk;
}

long CZuzOroriDBPin::GetPinOrder() const {
    const ZdbPin* p = Data();
    // 0 is also what a stale record gives, so the value alone does not show that the pin exists.
    return p ? p->order : 0;
}

long CZuzOroriDBPin::GetFromOrder() const {
    const ZdbPin* p = Data();
    return p ? p->fromOrder : 0;
}

long CZuzOroriDBPin::SetPinOrder(long order, long fromOrder) {
    ZdbPin* p = Changing();
    if (p == nullptr) {
        return zdb::kUnexpected;
    }
    // Only the numbers change. The pin keeps its place in the list, so indexes and a running
    // GetNextPin iteration are unaffected.
    p->order = order;
    p->fromOrder = fromOrder;
    return zdb::kOk;
}

long CZuzOroriDBPin::GetDelayFormula(std::string& formula) const {
    const ZdbPin* p = Data();
    if (p == nullptr) {
        return zdb::kUnexpected;
    }
    formula = p->formula;
    return zdb::kOk;
}

long CZuzOroriDBPin::SetDelayFormula(const std::string& formula) {
    ZdbPin* p = Changing();
    if (p == nullptr) {
        return zdb::kUnexpected;
    }
    // The text is stored without being parsed, so a malformed formula is accepted here.
    p->formula = formula;
    return zdb::kOk;
}

bool CZuzOroriDBPin::IsVirtual() const {
    const ZdbPin* p = Data();
    // Tests the reference alone, for capital "VP" at any position: "VP3" and "XVP1" are virtual,
    // "vp3" is not. RemoveVirtualPins uses the same test.
    return p != nullptr && IsVirtualRef(p->ref);
}

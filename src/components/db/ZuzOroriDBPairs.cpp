// Differential pairs and matched-net groups. A net belongs to at most one of
// each; assigning it elsewhere moves it, and a pair or group left without
// nets is deleted.
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBData.h"

#include <algorithm>

namespace {

// Resolves the non-empty names to distinct net ids; false when one is unknown.
bool ResolveNames(const ZdbData& data, const std::vector<std::string>& names,
                  std::vector<long>& ids) {
    // Ids keep the order in which the names first appear. On an unknown name the loop stops at
    // once and leaves the ids found so far in `ids`, so callers drop the list when this returns
    // false.
    for (const std::string& name : names) {
        if (name.empty()) {
            continue;
        }
        long id = data.IdOf(name);
        if (id == 0) {
            return false;
        }
        // Naming the same net twice counts once: a pair made from "A" and "A" gets one id and so
        // fills one slot.
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    return true;
}

// Takes the net out of its pair, clearing both sides of the link: the number kept in the net and
// the slot kept in the pair. The pair is erased once both slots are 0, so a caller must not rely
// on an iterator or reference to that pair afterwards. A net that is unknown or in no pair is left
// alone.
void LeavePair(ZdbData& data, long netId) {
    ZdbNet* net = data.ChangingNet(netId);
    if (net == nullptr || net->pairNumber == 0) {
        return;
    }
    // The lookup has to come before the reset below, since the net's own number is the key.
    auto it = data.pairs.find(net->pairNumber);
    net->pairNumber = 0;
    if (it == data.pairs.end()) {
        return;
    }
    if (it->second.net1 == netId) {
        it->second.net1 = 0;
    }
    if (it->second.net2 == netId) {
        it->second.net2 = 0;
    }
    if (it->second.net1 == 0 && it->second.net2 == 0) {
        data.pairs.erase(it);
    }
}

// The group counterpart of LeavePair: unlinks the net on both sides and erases the group,
// tolerances included, when its last member goes.
void LeaveGroup(ZdbData& data, long netId) {
    ZdbNet* net = data.ChangingNet(netId);
    if (net == nullptr || net->groupNumber == 0) {
        return;
    }
    auto it = data.groups.find(net->groupNumber);
    net->groupNumber = 0;
    if (it == data.groups.end()) {
        return;
    }
    std::erase(it->second.members, netId);
    if (it->second.members.empty()) {
        data.groups.erase(it);
    }
}

} // namespace

// ---- Differential pairs

long CZuzOroriDB::NewDiffPair(CZuzOroriDBDiffPair& pair, long number, const std::string& firstNet,
                              const std::string& secondNet, int /*reserved*/) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (number < 0) {
        return zdb::kInvalidArg;
    }
    ZdbData& data = *m_data;
    std::vector<long> ids;
    if (!ResolveNames(data, {firstNet, secondNet}, ids)) {
        return zdb::kUnexpected;
    }
    // Number 0 means "no pair": the named nets are released from whatever pairs they are in. This
    // succeeds even when both names are empty.
    if (number == 0) {
        for (long id : ids) {
            LeavePair(data, id);
        }
        pair.m_number = 0;
        return zdb::kOk;
    }
    if (ids.empty()) {
        return zdb::kUnexpected;
    }
    // Collects everything the pair would hold afterwards, the nets already in it included. If pair
    // 5 holds A and B, a call with A and C gives A, C, B: three nets, so it is refused below. If
    // it holds only A, a call with B gives two and goes through.
    std::vector<long> members = ids;
    if (auto it = data.pairs.find(number); it != data.pairs.end()) {
        for (long id : {it->second.net1, it->second.net2}) {
            if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) {
                members.push_back(id);
            }
        }
    }
    if (members.size() > 2) {
        return zdb::kNotFound;
    }
    // The first member's class is the yardstick for the rest, including a net already in the pair.
    // All refusals come before the first change, so a failed call leaves every pair as it was.
    const std::string& className = data.Net(members[0])->className;
    for (long id : members) {
        if (data.Net(id)->className != className) {
            return zdb::kFail;
        }
    }
    // Nets already in this pair stay where they are; only those in another pair, or in none, pass
    // through LeavePair. This may delete the pair they came from.
    for (long id : ids) {
        if (data.Net(id)->pairNumber != number) {
            LeavePair(data, id);
        }
    }
    ZdbPair& p = data.pairs[number];
    // The size check above guarantees a free slot for each net still to be placed. With A in the
    // first slot and a call for A and B, A is skipped and B goes into the second.
    for (long id : ids) {
        if (p.net1 == id || p.net2 == id) {
            continue;
        }
        (p.net1 == 0 ? p.net1 : p.net2) = id;
        data.ChangingNet(id)->pairNumber = number;
    }
    // Covers both slots, so a net that was in the pair before this call loses its virtual pins
    // too. An empty slot yields no net and is passed over.
    for (long id : {p.net1, p.net2}) {
        if (ZdbNet* net = data.ChangingNet(id)) {
            RemoveVirtualPins(*net);
        }
    }
    pair.m_number = number;
    return zdb::kOk;
}

// Looks the pair up from the net's side. `slot` is 1 or 2, and `otherNetId` is 0 when the net is
// alone in its pair. The outputs are written only on success.
long CZuzOroriDB::FindDiffPair(CZuzOroriDBDiffPair& pair, long& number, long& slot, long netId,
                               long& otherNetId) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    const ZdbNet* net = m_data->Net(netId);
    if (net == nullptr || net->pairNumber == 0) {
        return zdb::kNotFound;
    }
    // `at` throws for a missing key, so this relies on the rule that a nonzero pairNumber has an
    // entry in `pairs`.
    const ZdbPair& p = m_data->pairs.at(net->pairNumber);
    number = net->pairNumber;
    slot = p.net1 == netId ? 1 : 2;
    otherNetId = slot == 1 ? p.net2 : p.net1;
    pair.m_number = number;
    return zdb::kOk;
}

long CZuzOroriDB::FindDiffPairOtherNet(long netId, CZuzOroriDBNet& otherNet) {
    CZuzOroriDBDiffPair pair;
    long number = 0, slot = 0, other = 0;
    if (long st = FindDiffPair(pair, number, slot, netId, other); st != zdb::kOk) {
        return st;
    }
    // A pair with one slot empty is reported the same way as a net without a pair.
    return other == 0 ? zdb::kNotFound : GetNetById(other, otherNet);
}

long CZuzOroriDB::GetNextDiffPair(CZuzOroriDBDiffPair& pair, long& number, std::string& firstNet,
                                  std::string& secondNet, int first, int /*reserved*/) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // Starting from 0 reaches every pair, because NewDiffPair creates only numbers above 0. The
    // cursor belongs to the database object, so two interleaved walks over pairs would move each
    // other's position.
    if (first) {
        m_pairCursor = 0;
    }
    // From the last number delivered, so that deleting pairs while walking
    // neither skips nor repeats one.
    auto it = m_data->pairs.upper_bound(m_pairCursor);
    if (it == m_data->pairs.end()) {
        return zdb::kNotFound;
    }
    // With pairs 2, 5 and 9, delivering 2 sets the cursor to 2; even if pair 2 is then deleted,
    // the next call finds 5.
    m_pairCursor = it->first;
    number = it->first;
    const ZdbNet* a = m_data->Net(it->second.net1);
    const ZdbNet* b = m_data->Net(it->second.net2);
    // An empty slot gives an empty name, so a caller must expect pairs with only one name set.
    firstNet = a ? a->name : std::string();
    secondNet = b ? b->name : std::string();
    pair.m_number = number;
    return zdb::kOk;
}

// Dissolves the pair but keeps its nets, whose numbers are reset before the entry holding their
// ids is erased.
long CZuzOroriDB::DeleteDiffPair(long number) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    auto it = m_data->pairs.find(number);
    if (it == m_data->pairs.end()) {
        return zdb::kNotFound;
    }
    for (long id : {it->second.net1, it->second.net2}) {
        if (ZdbNet* net = m_data->ChangingNet(id)) {
            net->pairNumber = 0;
        }
    }
    m_data->pairs.erase(it);
    return zdb::kOk;
}

// An existing pair whose first slot is empty still returns kOk, with `netId` 0; kNotFound means
// there is no such pair.
long CZuzOroriDB::GetDiffPairFirstNetId(long number, long& netId) const {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    auto it = m_data->pairs.find(number);
    if (it == m_data->pairs.end()) {
        return zdb::kNotFound;
    }
    netId = it->second.net1;
    return zdb::kOk;
}

long CZuzOroriDB::GetDiffPairSecondNetId(long number, long& netId) const {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    auto it = m_data->pairs.find(number);
    if (it == m_data->pairs.end()) {
        return zdb::kNotFound;
    }
    netId = it->second.net2;
    return zdb::kOk;
}

namespace {

// Puts a net into one slot of an existing pair, or empties the slot when `netId` is 0. Unlike
// NewDiffPair it never creates a pair, and it replaces the slot's net instead of refusing a full
// pair.
long SetPairSlot(ZdbData& data, long number, int slot, long netId) {
    auto it = data.pairs.find(number);
    if (it == data.pairs.end()) {
        return zdb::kNotFound;
    }
    long& mine = slot == 1 ? it->second.net1 : it->second.net2;
    long& other = slot == 1 ? it->second.net2 : it->second.net1;
    if (mine == netId) {
        return zdb::kOk;
    }
    if (netId != 0) {
        ZdbNet* net = data.Net(netId);
        if (net == nullptr) {
            return zdb::kUnexpected;
        }
        // The class is compared only with a net that will remain as partner. When the net comes
        // from the other slot, that slot becomes empty and there is nothing to compare.
        const ZdbNet* partner = other == netId ? nullptr : data.Net(other);
        if (partner != nullptr && partner->className != net->className) {
            return zdb::kFail;
        }
        // With A and B in the slots, setting the first to B empties the second here, then releases
        // A below, leaving B alone in the first.
        if (other == netId) {
            other = 0; // moves to the other slot of the same pair
        } else if (net->pairNumber != 0) {
            LeavePair(data, netId);
        }
    }
    // The displaced net must forget its number before the slot is overwritten, as the slot is what
    // still identifies it.
    if (ZdbNet* old = data.ChangingNet(mine)) {
        old->pairNumber = 0;
    }
    mine = netId;
    if (ZdbNet* net = data.ChangingNet(netId)) {
        net->pairNumber = number;
    }
    // Emptying the last occupied slot deletes the pair, so a later call with the same number
    // returns kNotFound.
    if (it->second.net1 == 0 && it->second.net2 == 0) {
        data.pairs.erase(it);
    }
    return zdb::kOk;
}

} // namespace

long CZuzOroriDB::SetDiffPairFirstNetId(long number, long netId) {
    return m_data ? SetPairSlot(*m_data, number, 1, netId) : zdb::kUnexpected;
}

long CZuzOroriDB::SetDiffPairSecondNetId(long number, long netId) {
    return m_data ? SetPairSlot(*m_data, number, 2, netId) : zdb::kUnexpected;
}

// ---- Matched-net groups

long CZuzOroriDB::NewMatchedNet(CZuzOroriDBMatchedNet& group, long number, double lengthTolerance,
                                int lengthUnit, double delayTolerance, int delayUnit,
                                const std::vector<std::string>& netNames, int n) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (number < 0) {
        return zdb::kInvalidArg;
    }
    ZdbData& data = *m_data;
    std::vector<std::string> names = netNames;
    // `n` limits how many names are used: 2 of three names takes the first two. A negative `n`, or
    // one beyond the list, takes them all.
    if (n >= 0 && static_cast<std::size_t>(n) < names.size()) {
        names.resize(static_cast<std::size_t>(n));
    }
    std::vector<long> ids;
    if (!ResolveNames(data, names, ids)) {
        return zdb::kUnexpected;
    }
    if (number == 0) {
        for (long id : ids) {
            LeaveGroup(data, id);
        }
        group.m_number = 0;
        return zdb::kOk;
    }
    if (ids.empty()) {
        return zdb::kInvalidArg;
    }
    // Members of this very group are not taken out, so they keep their place in the member order
    // and the group cannot be erased midway.
    for (long id : ids) {
        if (data.Net(id)->groupNumber != number) {
            LeaveGroup(data, id);
        }
    }
    // Creates the group or reuses the existing one. The tolerances are overwritten either way,
    // while members not named in this call stay in.
    ZdbGroup& g = data.groups[number];
    g.lengthTolerance = lengthTolerance;
    g.lengthUnit = lengthUnit;
    g.delayTolerance = delayTolerance;
    g.delayUnit = delayUnit;
    for (long id : ids) {
        ZdbNet* net = data.ChangingNet(id);
        // Tells newcomers from existing members, which keeps an id from being listed twice.
        if (net->groupNumber != number) {
            g.members.push_back(id);
            net->groupNumber = number;
        }
    }
    group.m_pDB = this;
    group.m_generation = m_generation;
    group.m_number = number;
    return zdb::kOk;
}

// `index` simply receives the group number again. `memberIds` is a copy in joining order, so later
// changes to the group do not show in it.
long CZuzOroriDB::FindMatchedNets(long& index, long number, double& lengthTolerance,
                                  int& lengthUnit, double& delayTolerance, int& delayUnit,
                                  std::vector<long>& memberIds, long& memberCount) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    auto it = m_data->groups.find(number);
    if (it == m_data->groups.end()) {
        return zdb::kNotFound;
    }
    const ZdbGroup& g = it->second;
    index = number;
    lengthTolerance = g.lengthTolerance;
    lengthUnit = g.lengthUnit;
    delayTolerance = g.delayTolerance;
    delayUnit = g.delayUnit;
    memberIds = g.members;
    memberCount = static_cast<long>(g.members.size());
    return zdb::kOk;
}

long CZuzOroriDB::GetMatchedNetTolerances(long number, double& lengthTolerance, int& lengthUnit,
                                          double& delayTolerance, int& delayUnit) const {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    auto it = m_data->groups.find(number);
    if (it == m_data->groups.end()) {
        return zdb::kNotFound;
    }
    lengthTolerance = it->second.lengthTolerance;
    lengthUnit = it->second.lengthUnit;
    delayTolerance = it->second.delayTolerance;
    delayUnit = it->second.delayUnit;
    return zdb::kOk;
}

// Changes an existing group only and stores the values as given; membership is not touched.
long CZuzOroriDB::SetMatchedNetTolerances(long number, double lengthTolerance, int lengthUnit,
                                          double delayTolerance, int delayUnit) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    auto it = m_data->groups.find(number);
    if (it == m_data->groups.end()) {
        return zdb::kNotFound;
    }
    it->second.lengthTolerance = lengthTolerance;
    it->second.lengthUnit = lengthUnit;
    it->second.delayTolerance = delayTolerance;
    it->second.delayUnit = delayUnit;
    return zdb::kOk;
}

// Walks groups in ascending number like GetNextDiffPair, but with a cursor of its own, so a walk
// over pairs and one over groups can overlap. The filled record carries the current generation,
// which GetNets checks.
long CZuzOroriDB::GetNextMatchedNet(CZuzOroriDBMatchedNet& group, long& number,
                                    double& lengthTolerance, int& lengthUnit,
                                    double& delayTolerance, int& delayUnit, long& memberCount,
                                    int first) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (first) {
        m_groupCursor = 0;
    }
    auto it = m_data->groups.upper_bound(m_groupCursor);
    if (it == m_data->groups.end()) {
        return zdb::kNotFound;
    }
    m_groupCursor = it->first;
    number = it->first;
    lengthTolerance = it->second.lengthTolerance;
    lengthUnit = it->second.lengthUnit;
    delayTolerance = it->second.delayTolerance;
    delayUnit = it->second.delayUnit;
    memberCount = static_cast<long>(it->second.members.size());
    group.m_pDB = this;
    group.m_generation = m_generation;
    group.m_number = number;
    return zdb::kOk;
}

// The record holds only a number, so the members are looked up afresh on each call and reflect
// later joins and departures. `names` is cleared first and stays empty on failure: kUnexpected for
// an empty or stale record, kNotFound once the group is gone.
long CZuzOroriDBMatchedNet::GetNets(std::vector<std::string>& names) const {
    names.clear();
    if (m_pDB == nullptr || !m_pDB->m_data || m_generation != m_pDB->m_generation) {
        return zdb::kUnexpected;
    }
    auto it = m_pDB->m_data->groups.find(m_number);
    if (it == m_pDB->m_data->groups.end()) {
        return zdb::kNotFound;
    }
    // Dereferences each net unchecked, relying on member lists holding only ids of existing nets.
    for (long id : it->second.members) {
        names.push_back(m_pDB->m_data->Net(id)->name);
    }
    return zdb::kOk;
}

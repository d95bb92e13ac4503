#pragma once
// The "Net Rules" page: a find field with its button above an inner sheet of
// the four net-rules sub-pages. It finds a net in the grid of the sub-page
// shown, and before the user leaves it for the "Delay Formulas" page it
// stores pending formula data and checks that formulas can be edited at all.
#include <string>

#include "pages/rules/CrosstalkPage.h"
#include "pages/rules/NetOrderPage.h"
#include "pages/rules/OtherPage.h"
#include "pages/rules/TimingPage.h"

namespace pages {

using ids::IDC_FIND_BUTTON;
using ids::IDC_FIND_FIELD;
using ids::IDC_RULES_SHEET;

class CNetRulesPage : public CKtNVTabCtrlPage {
public:
    explicit CNetRulesPage(dialog::CNetGridState& state);

    CKtNVTabCtrlSheet& GetInnerSheet() { return m_sheet; }
    CNetOrderPage& GetNetOrderPage() { return m_netOrder; }
    CTimingPage& GetTimingPage() { return m_timing; }
    CCrosstalkPage& GetCrosstalkPage() { return m_crosstalk; }
    COtherPage& GetOtherPage() { return m_other; }
    const std::string& GetFindText() const { return m_findText; }

    bool OnSetActive() override;
    int OnPreKillActive() override;
    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;
    bool DoDataExchange(bool save) override;

private:
    void OnFind();

    dialog::CNetGridState& m_state;
    std::string m_findText;
    CKtNVTabCtrlSheet m_sheet;
    CNetOrderPage m_netOrder;
    CTimingPage m_timing;
    CCrosstalkPage m_crosstalk;
    COtherPage m_other;
    HWND m_initialisedFor = 0;
};

} // namespace pages

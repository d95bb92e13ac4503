// The selection splitter and the translation behind it over arbitrary
// selection text, with a small generic database loaded. Every item must be a
// piece of the text that starts with a key, and the selection must only
// ever name flat nets of the database.
#include "FuzzFolder.h"
#include "xprobe/CrossProbe.h"
#include "xprobe/DemoDiz.h"
#include "xprobe/SelectFromKTSW.h"
#include "xprobe/SelectionText.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const std::set<std::string>& Nets() {
    static const std::set<std::string> nets = {"CLK", "clk", "DATA/0", "D(3)", "A\\B", "N1"};
    return nets;
}

// An item starts at a key; the last item of a text may lose the key's "="
// when the text ends right after it (the final character is dropped).
bool StartsWithKey(const std::string& item) {
    for (std::string key :
         {"design=", "inst=", "net=", "port=", "portinst=", "waveform=", "path="}) {
        key.pop_back();
        if (item.rfind(key, 0) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = xprobe_fuzz::ScratchFolder();
    std::vector<std::string> nets(Nets().begin(), Nets().end());
    xprobe_fuzz::InScratch scratch;
    if (!xprobe::WriteDemoDiz(folder, nets) ||
        xprobe::InitforXProbe((folder + "/board.prj").c_str()) != 0) {
        std::abort();
    }
    xprobe::SetSelectionSink({[](const char* net) {
                                  if (!net || !Nets().count(net)) {
                                      __builtin_trap();
                                  }
                                  return 1;
                              },
                              [](const std::string&) {}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The host passes a zero-terminated text: it ends at the first zero byte.
    std::string text(reinterpret_cast<const char*>(data),
                     ::strnlen(reinterpret_cast<const char*>(data), size));
    std::string item;
    for (bool more = xprobe::NextSelectionItem(text.c_str(), &item); more;
         more = xprobe::NextSelectionItem(nullptr, &item)) {
        if (!StartsWithKey(item) || text.find(item) == std::string::npos) {
            __builtin_trap();
        }
        xprobe::SelectionItem parsed = xprobe::ParseSelectionItem(item);
        xprobe::HierPath(parsed.hierPrefix);
        xprobe::SheetName(parsed.hierPrefix, parsed.page);
    }
    xprobe::ZuzororiSelectFromKTSW(text.c_str());
    return 0;
}

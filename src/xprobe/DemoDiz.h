#pragma once
// Writes a small generic schematic database for a list of flat nets, in the
// format the cross-probe loader reads: a top sheet on two pages and two
// blocks, "cpu" and "mem". Every net has an alias on a top page; two nets in
// three have another in one of the blocks.
#include "platform/Files.h"

#include <string>
#include <vector>

namespace xprobe {

struct DemoAlias {
    std::string flatNet;
    // The schematic tool's selection item for this alias, e.g.
    // "net=\top\cpu\CLK(page=1)".
    std::string selectionItem;
};

// Writes "<folder>/generic.diz/generic.tpa", ".tsh", ".tfn" and ".tna"
// (creating the generic.diz folder). A net whose name the tables or the
// selection text cannot carry as it is gets the alias "N<number>". Fails
// without writing when a name holds a tab or line feed, is empty, is longer
// than 200 characters or has leading or trailing blanks.
platform::FileStatus WriteDemoDiz(const std::string& folder,
                                  const std::vector<std::string>& flatNets,
                                  std::vector<DemoAlias>* aliases = nullptr);

} // namespace xprobe

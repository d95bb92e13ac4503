// The table reader over arbitrary file text: first the reader alone, over the
// whole input with a line size taken from its first byte and every field
// reader in turn; then the loader over four table files cut from the input at
// form feeds. Neither may read or write outside its buffers, and a load that
// succeeds must translate without fault, only to nets its flat-net table has.
#include "FuzzFolder.h"
#include "xprobe/CrossProbe.h"
#include "xprobe/RecordPool.h"
#include "xprobe/TableReader.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void ReadWithEveryReader(const std::string& text, int lineSize) {
    xprobe::CRecordPool pool(32u << 20);
    int errors = 0;
    std::ostringstream report;
    if (!xprobe::TableReaderInit(&pool, lineSize, "fuzz", &errors, &report)) {
        return;
    }
    std::FILE* file =
        text.empty() ? nullptr : ::fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    xprobe::DizTable* table = nullptr;
    int row = 0;
    auto handler = [&] {
        std::int32_t value = 0;
        void** slot = nullptr;
        char* string = nullptr;
        if (xprobe::ReadIndex(&value, &slot) && slot) {
            *slot = &table; // any non-null record
        }
        switch (row++ % 4) {
        case 0:
            xprobe::ReadRef(table, &value);
            break;
        case 1:
            xprobe::ReadOptionalRef(table, &value);
            break;
        case 2:
            xprobe::ReadInt(&value);
            break;
        default:
            xprobe::ReadString(&string);
        }
        xprobe::ReadString(&string);
        return row % 97 == 96 ? 0 : 1;
    };
    xprobe::ReadTableFromStream("TFuzz", "tfz", file, &table, handler);
    if (file) {
        std::fclose(file);
    }
    if (table) {
        void* record;
        for (std::int32_t i = 0; i <= 300; ++i) {
            xprobe::FindRow(table, i, &record);
        }
        xprobe::FindRow(table, table->highestIndex, &record);
        xprobe::FindRow(table, table->highestIndex + 1, &record);
        xprobe::FreeTable(table);
    }
}

void LoadFromParts(const std::string& text) {
    const char* extensions[] = {"tpa", "tsh", "tfn", "tna"};
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (parts.size() < 4) {
        auto cut = text.find('\f', start);
        parts.push_back(text.substr(start, cut == std::string::npos ? cut : cut - start));
        if (cut == std::string::npos) {
            break;
        }
        start = cut + 1;
    }
    std::filesystem::create_directories("generic.diz");
    for (std::size_t i = 0; i < 4; ++i) {
        std::string path = std::string("generic.diz/generic.") + extensions[i];
        if (i < parts.size()) {
            std::ofstream(path, std::ios::binary) << parts[i];
        } else {
            std::filesystem::remove(path);
        }
    }
    if (xprobe::LoadDiz("") != 0) {
        return;
    }
    // Translate the last field of each alias line on a few paths and sheets.
    std::istringstream lines(parts.size() == 4 ? parts[3] : std::string());
    std::string line, flat;
    for (int n = 0; n < 64 && std::getline(lines, line); ++n) {
        std::string alias = line.substr(line.rfind('\t') + 1);
        for (const char* path : {static_cast<const char*>(nullptr), "", "top", "1"}) {
            // A translation names a flat net of the design's flat-net table.
            if (xprobe::TranslateNet(alias.c_str(), path, path, &flat) == 0 &&
                (flat.empty() || parts[2].find(flat) == std::string::npos)) {
                __builtin_trap();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xprobe_fuzz::ScratchFolder();
    xprobe::CRecordPool::SetDefaultLimit(32u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    int lineSize = size ? 2 + data[0] % 300 : 256;
    ReadWithEveryReader(text, lineSize);
    xprobe_fuzz::InScratch scratch;
    LoadFromParts(text);
    return 0;
}

// The project-file parser over arbitrary bytes: it accepts or names a line,
// never reads outside its input, and whatever it accepts is written back in a
// form that reads back to the same tree.
#include "project/SetupTree.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    project::_SetupFile* tree = project::setup_new_file();
    int line = 0;
    const int status = project::setup_parse_text(text, tree, line);
    if (status == project::kSetupSyntaxError) {
        if (line < 1) {
            __builtin_trap();
        }
    } else if (status == project::kSetupOk) {
        const std::string written = project::setup_write_text(tree);
        project::_SetupFile* again = project::setup_new_file();
        if (project::setup_parse_text(written, again, line) != project::kSetupOk ||
            project::setup_write_text(again) != written) {
            __builtin_trap();
        }
        project::setup_delete_file(again);
    } else {
        __builtin_trap();
    }
    project::setup_delete_file(tree);
    return 0;
}

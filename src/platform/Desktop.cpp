#include "platform/Desktop.h"

#include "platform/Files.h"

#include <cstdlib>
#include <dlfcn.h>

namespace platform {
namespace {
IDesktop* g_desktop = nullptr;
std::string g_folderOverride;
} // namespace

CHeadlessDesktop& HeadlessDesktop() {
    static CHeadlessDesktop desktop;
    return desktop;
}
IDesktop& Desktop() {
    return g_desktop ? *g_desktop : HeadlessDesktop();
}
void InstallDesktop(IDesktop* desktop) {
    g_desktop = desktop;
}

namespace {
std::string ModuleFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname ||
        !*info.dli_fname) {
        return "./";
    }
    // The loader may report the name as it was given (a relative path for a
    // program started as "build/x"), so it is made absolute while the
    // current folder is still the one it is relative to.
    std::string path = info.dli_fname;
    if (char* real = ::realpath(info.dli_fname, nullptr)) {
        path = real;
        std::free(real);
    }
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Worked out when the module is loaded, before anyone changes folder.
const std::string g_moduleFolder = ModuleFolder();
} // namespace

std::string LibraryFolder() {
    if (!g_folderOverride.empty()) {
        return g_folderOverride;
    }
    return g_moduleFolder;
}

void SetLibraryFolderOverride(const std::string& folder) {
    g_folderOverride = NativePath(folder);
    if (!g_folderOverride.empty() && g_folderOverride.back() != '/') {
        g_folderOverride += '/';
    }
}

} // namespace platform

#include "platform/Desktop.h"

#include "platform/Files.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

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
// The file this code was loaded from: the shared library, or the program when
// it is linked in. For the program the loader reports only argv[0], which is
// a bare name for a program found on PATH, so the kernel's link is asked.
std::string ModuleFile() {
    Dl_info info{};
    void* extra = nullptr;
    if (::dladdr1(reinterpret_cast<void*>(&LibraryFolder), &info, &extra, RTLD_DL_LINKMAP) == 0) {
        return {};
    }
    const auto* map = static_cast<const link_map*>(extra);
    if (map && (!map->l_name || !*map->l_name)) {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (length > 0) {
            return std::string(buffer, static_cast<size_t>(length));
        }
    }
    return info.dli_fname ? info.dli_fname : "";
}

std::string ModuleFolder() {
    std::string path = ModuleFile();
    if (path.empty()) {
        return "./";
    }
    // The loader may report the name as it was given (a relative path for a
    // library loaded as "build/x.so"), so it is made absolute while the
    // current folder is still the one it is relative to.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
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

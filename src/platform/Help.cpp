/*
 * Turns help calls into requests for the installed service, or for a headless one that logs them
 * when none is installed.
 */
#include "platform/Help.h"

namespace platform {
namespace {
IHelpService* g_help = nullptr;
}

CHeadlessHelp& HeadlessHelp() {
    static CHeadlessHelp help;
    return help;
}
IHelpService& HelpService() {
    return g_help ? *g_help : HeadlessHelp();
}
void InstallHelpService(IHelpService* service) {
    // The pointer is not owned; the service must outlive its installation.
    g_help = service;
}

void HelpOpenContext(const std::string& file, unsigned long context) {
    HelpService().Request({HelpRequest::Kind::Context, file, context});
}
void HelpOpenTopic(const std::string& file, unsigned long topic) {
    HelpService().Request({HelpRequest::Kind::Topic, file, topic});
}
void HelpQuit(const std::string& file) {
    HelpService().Request({HelpRequest::Kind::Quit, file, 0});
}

} // namespace platform

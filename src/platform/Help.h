#pragma once
// The help engine: open a help file at a context number or a topic, or quit.
#include <string>
#include <vector>

namespace platform {

struct HelpRequest {
    enum class Kind { Context, Topic, Quit } kind = Kind::Context;
    std::string file;        // full path of the help file
    unsigned long value = 0; // context number or topic
};

class IHelpService {
public:
    virtual ~IHelpService() = default;
    virtual void Request(const HelpRequest& request) = 0;
};

IHelpService& HelpService();
void InstallHelpService(IHelpService* service); // null reinstates the headless one

void HelpOpenContext(const std::string& file, unsigned long context);
void HelpOpenTopic(const std::string& file, unsigned long topic);
void HelpQuit(const std::string& file);

// Headless: logs each request.
class CHeadlessHelp : public IHelpService {
public:
    void Request(const HelpRequest& request) override { m_log.push_back(request); }
    const std::vector<HelpRequest>& Log() const { return m_log; }
    void Clear() { m_log.clear(); }

private:
    std::vector<HelpRequest> m_log;
};
CHeadlessHelp& HeadlessHelp();

} // namespace platform

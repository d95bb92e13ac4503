#pragma once
// The desktop work area and window metrics, and the library's own folder.
#include <string>

namespace platform {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct WindowMetrics {
    int captionHeight = 23;
    int sizingFrameHeight = 4;
    int dialogFrameHeight = 3;
};

class IDesktop {
public:
    virtual ~IDesktop() = default;
    virtual Rect WorkArea() const = 0;
    virtual WindowMetrics Metrics() const = 0;
};

IDesktop& Desktop();
void InstallDesktop(IDesktop* desktop); // null reinstates the headless one

// Headless: a configurable 1920x1040 work area and classic metrics.
class CHeadlessDesktop : public IDesktop {
public:
    Rect WorkArea() const override { return m_workArea; }
    WindowMetrics Metrics() const override { return m_metrics; }
    void SetWorkArea(Rect r) { m_workArea = r; }
    void SetMetrics(WindowMetrics m) { m_metrics = m; }

private:
    Rect m_workArea{0, 0, 1920, 1040};
    WindowMetrics m_metrics;
};
CHeadlessDesktop& HeadlessDesktop();

// The folder of the loaded module that holds this code, ending in '/'.
// Overridable for tests and for a tool that runs the library from a build tree.
std::string LibraryFolder();
void SetLibraryFolderOverride(const std::string& folder); // "" clears

} // namespace platform

// Net names too long for their column are drawn elided in the middle, both
// ends kept, and the cell's tool tip gives the whole name; what the delegate
// draws is recorded by a paint device of the test's own.
#include <QAbstractItemDelegate>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionViewItem>

#include "QtFixture.h"
#include "components/grid/GridCtrl.h"

namespace qt_test {
namespace {

constexpr unsigned kNetOrderGrid = 186;
constexpr int kNetOrderPage = 0;
constexpr int kNameColumn = 2;

// A paint engine that draws nothing and keeps every text it is given.
class CTextRecordingEngine : public QPaintEngine {
public:
    CTextRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override {
        texts.push_back(item.text());
    }
    Type type() const override { return QPaintEngine::User; }
    QStringList texts;
};

class CTextRecorder : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return 2000;
        case PdmHeight:
            return 200;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    mutable CTextRecordingEngine m_engine;
};

class ElidedNames : public QtTest {
protected:
    // The texts the view's delegate draws for one cell at the view's width.
    QStringList DrawnTexts(QTableView* view, int row, int col) {
        const QModelIndex index = view->model()->index(row - 1, col - 1);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        option.font = view->font();
        option.fontMetrics = view->fontMetrics();
        CTextRecorder device;
        {
            QPainter painter(&device);
            view->itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        return device.Texts();
    }
};

TEST_F(ElidedNames, LongNameKeepsBothEndsAndTheToolTipIsWhole) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    ASSERT_NE(view, nullptr);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    const QString name = QStringLiteral("/Debugger and FPGA/FPGA_D+");
    grid.SetItem(name.toStdString(), 1, kNameColumn);
    const QString shortName = QString::fromStdString(grid.GetItemString(2, kNameColumn));
    ASSERT_FALSE(shortName.isEmpty());
    // Room for about two thirds of the long name, and for the short one.
    const int fullWidth = view->fontMetrics().horizontalAdvance(name);
    ASSERT_GT(fullWidth * 2 / 3, view->fontMetrics().horizontalAdvance(shortName) + 8);
    view->setColumnWidth(kNameColumn - 1, fullWidth * 2 / 3);
    Settle();

    const QStringList drawn = DrawnTexts(view, 1, kNameColumn);
    ASSERT_EQ(drawn.size(), 1) << drawn.join(QStringLiteral(" | ")).toStdString();
    const QString shown = drawn.front();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/Deb"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("_D+"))) << shown.toStdString();
    EXPECT_LT(shown.size(), name.size());
    EXPECT_LE(view->fontMetrics().horizontalAdvance(shown), view->columnWidth(kNameColumn - 1));

    // A name that fits is drawn as it is.
    EXPECT_EQ(DrawnTexts(view, 2, kNameColumn), QStringList{shortName});

    // The tool tip of the elided cell is the whole name.
    const QModelIndex index = view->model()->index(0, kNameColumn - 1);
    EXPECT_EQ(view->model()->data(index, Qt::ToolTipRole).toString(), name);
}

} // namespace
} // namespace qt_test

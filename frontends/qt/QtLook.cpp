/*
 * Turns the dialog library's pixel measures into screen pixels and back, and picks the fonts and
 * icons that go with them. The link between the two is a pair of factors measured from a real
 * font: ScaleFor compares that font's average letter with the template's base unit, and the CScale
 * conversions multiply or divide by the result. A scale therefore belongs to the font it was
 * measured from, and changing the font means measuring again. FitFont works afterwards on single
 * widgets and leaves the scale alone.
 */
#include "frontends/qt/QtLook.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QWidget>
#include <cmath>

#include "suite/dialoglib/DialogTemplate.h"

namespace qtfrontend {

namespace {

int Round(double v) {
    return static_cast<int>(std::lround(v));
}

QString IconPath(UINT iconId) {
    // Buttons that do the same job on another grid share one drawing.
    switch (iconId) {
    case 1061:
        iconId = 1060;
        break;
    case 1062:
        iconId = 1059;
        break;
    case 1063:
        iconId = 1058;
        break;
    default:
        break;
    }
    // HasIcon and IconById both build their path here, so an aliased ID such as 1061 is tested and
    // loaded as the same file, 1060.svg.
    return QStringLiteral(":/icons/%1.svg").arg(iconId);
}

} // namespace

// Scales the edges, not the width, so controls that touch in the template still touch on screen.
// With x = 1.25, left 10 and right 21 become 13 and 26, a width of 13; scaling the width 11 by
// itself would give 14 and overlap the neighbour.
QRect CScale::ToScreen(const CRect& r) const {
    const int left = ToScreenX(r.left);
    const int top = ToScreenY(r.top);
    return QRect(left, top, ToScreenX(r.right) - left, ToScreenY(r.bottom) - top);
}

// Adds width and height to the origin because QRect::right() and bottom() lie one pixel inside the
// edge, while CRect's right and bottom are the edge itself.
CRect CScale::FromScreen(const QRect& r) const {
    return CRect{FromScreenX(r.left()), FromScreenY(r.top()), FromScreenX(r.left() + r.width()),
                 FromScreenY(r.top() + r.height())};
}

int CScale::ToScreenX(int v) const {
    return Round(v * x);
}
int CScale::ToScreenY(int v) const {
    return Round(v * y);
}
int CScale::FromScreenX(int v) const {
    return Round(v / x);
}
int CScale::FromScreenY(int v) const {
    return Round(v / y);
}

int TemplatePoints(platform::Language language) {
    return language == platform::Language::Japanese ? 9 : 8;
}

QFont DialogFont(platform::Language language) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (language == platform::Language::Japanese) {
        // A Debian CJK font; the family list lets Qt fall back in order.
        font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                          QStringLiteral("IPAGothic"), QStringLiteral("VL Gothic")});
    } else {
        font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), font.family(),
                          QStringLiteral("Noto Sans CJK JP")});
    }
    font.setPointSize(TemplatePoints(language));
    return font;
}

CScale ScaleFor(const QFont& font, int templatePoints) {
    CDialogTemplate probe;
    probe.fontSize = templatePoints;
    const QFontMetricsF metrics(font);
    // The classic base units: the average width of the Latin letters and the
    // height of a line.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double bx = metrics.horizontalAdvance(letters) / letters.size();
    const double by = metrics.height();
    CScale scale;
    // An average letter 7.5 wide against a base unit of 6 gives 1.25. The floor of 0.5 also keeps
    // the factors above zero, which FromScreenX and FromScreenY need as they divide by them.
    scale.x = std::max(0.5, bx / probe.BaseUnitX());
    scale.y = std::max(0.5, by / probe.BaseUnitY());
    return scale;
}

// Starts from the parent's font, not the widget's own, so a size shrunk for an earlier text does
// not stick. A 9 point base tries 9, 8.5, 8, 7.5 and 7. A base below 6 points skips the loop and
// returns false with the base font set.
bool FitFont(QWidget& widget, const QString& text, const QSize& room, bool wrap) {
    const QFont base = widget.parentWidget() ? widget.parentWidget()->font() : widget.font();
    QFont font = base;
    // pointSizeF() is -1 for a font sized in pixels; 8 points stand in for it then.
    const double largest = base.pointSizeF() > 0 ? base.pointSizeF() : 8.0;
    const double smallest = std::max(6.0, largest - 2.0);
    const QString plain = QString(text).remove(QLatin1Char('&'));
    for (double size = largest; size >= smallest - 0.01; size -= 0.5) {
        font.setPointSizeF(size);
        const QFontMetrics metrics(font);
        bool fits = false;
        if (wrap) {
            const QRect need = metrics.boundingRect(QRect(0, 0, std::max(1, room.width()), 100000),
                                                    Qt::TextWordWrap, plain);
            // Word wrap breaks only between words, so one long word can still exceed the width;
            // hence both directions are tested.
            fits = need.height() <= room.height() && need.width() <= room.width();
        } else {
            fits = metrics.horizontalAdvance(plain) <= room.width();
        }
        if (fits) {
            if (widget.font() != font) {
                widget.setFont(font);
            }
            return true;
        }
    }
    // Nothing fitted: the widget keeps the last size tried, and the caller learns of it from the
    // result.
    widget.setFont(font);
    return false;
}

bool HasIcon(UINT iconId) {
    return iconId != 0 && QFile::exists(IconPath(iconId));
}

QIcon IconById(UINT iconId) {
    if (!HasIcon(iconId)) {
        return {};
    }
    return QIcon(IconPath(iconId));
}

} // namespace qtfrontend

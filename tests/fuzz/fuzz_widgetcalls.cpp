// The axes, the Qt properties, tool-tip events, the point search under a position and the
// plot mask with label placement.

#include "fuzz_checks.h"
#include "fuzz_session.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>

#include <cmath>
#include <stdexcept>

namespace CurvoFuzz {

// Decodes calls on the axes, properties, themes, saving, tool-tips, point search and plot mask
// from the input bytes, makes them on the widget and checks what it reports back. The session's
// one() picks the entry method; axisCall passes on to tickSettingCall, and propertyCall to
// lookCall and saveCall. All of them draw on the same reader, so the number and order of reads in
// one call decide what the next calls get. Settings stay on the widget, so each check has to hold
// on top of whatever earlier steps left behind.
void Session::axisCall()
{
    // The byte form gives -2 to 5, so half of its values are the valid axes 0 to 3 and the others
    // lie just outside; the integer form reaches far beyond.
    const int k = in.flag() ? in.integer() : int(in.byte() % 8) - 2;
    const auto type = CurvoWidget::Axis(k);
    CurvoAxis *a = w->axis(type);
    const CurvoAxis *ca = static_cast<const CurvoWidget &>(*w).axis(type);
    CHECK(a == ca);
    CHECK((a != nullptr) == (k >= 0 && k <= 3));
    if (!a)
        return;
    switch (in.byte() % 6) {
    case 0:
        a->setVisible(in.flag());
        break;
    case 1:
        a->setTickLabelsShown(in.flag());
        break;
    case 2:
        a->setLabel(in.text(labelBudget));
        break;
    case 3: {
        // Takes any byte, not just the usual number formats; the axis must hand it back unchanged,
        // and the same goes for width and precision.
        const char format = char(in.byte());
        const int width = in.integer();
        const int precision = in.integer();
        a->setTickLabelFormat(format, width, precision);
        CHECK(a->tickLabelFormat() == format && a->tickLabelWidth() == width
              && a->tickLabelPrecision() == precision);
        break;
    }
    case 4: {
        const double x0 = in.real();
        const double length = in.real();
        a->setTickMarks(x0, length);
        CHECK(tickListsOk(a, x0, length));
        break;
    }
    default:
        tickSettingCall(a);
        break;
    }
}

// The tick settings of one axis: each reads back what was set, recomputes the marks for
// the last range at once, and never lets a tick text grow past its bound.
void Session::tickSettingCall(CurvoAxis *a)
{
    switch (in.byte() % 9) {
    case 0: {
        const double v = in.real();
        const QString s = a->tickLabel(v);
        // A date-time axis or a formatter replaces the 't' text, so the time check applies only
        // with both off.
        if (a->tickLabelFormat() == 't' && !a->isDateTimeAxis() && !a->hasTickFormatter())
            CHECK(timeLabelOk(s));
        CHECK(s.size() <= 2100); // the bounded field width of the number formats, or 200
        break;
    }
    case 1: {
        const double step = in.real();
        a->setTickStep(step);
        // Zero, negative, infinite and NaN steps read back as 0: -2 gives 0, while 0.5 stays 0.5.
        CHECK(a->tickStep() == (step > 0.0 && qIsFinite(step) ? step : 0.0));
        break;
    }
    case 2: {
        const int count = in.integer();
        a->setTickCount(count);
        // The count is clamped, not refused: -5 reads back as 0 and 5000 as 1000.
        CHECK(a->tickCount() == qBound(0, count, 1000));
        break;
    }
    case 3: {
        const bool shown = in.flag();
        a->setEndTickLabelsShown(shown);
        CHECK(a->areEndTickLabelsShown() == shown);
        break;
    }
    case 4: {
        // A function that answers from the input, or throws, or writes a lot.
        const uint8_t kind = in.byte() % 4;
        // Up to 255000 characters, far over the 2100 checked below. The byte is read for each
        // kind, whether or not the kind uses it.
        const int length = in.byte() * 1000;
        // An empty function takes the formatter away, so hasTickFormatter() must turn false.
        if (kind == 0) {
            a->setTickFormatter({});
        } else if (kind == 1) {
            // Throws above 1e6 and for NaN, the one value that differs from itself. There is no
            // try block here, so tickLabel() has to deal with the exception itself.
            a->setTickFormatter([](double v) -> QString {
                if (!(v == v) || v > 1e6)
                    throw std::runtime_error("out of range");
                return QString::number(v, 'e', 3);
            });
        } else {
            // Captures length by value because the axis keeps the function for later steps, after
            // this local is gone.
            a->setTickFormatter([length](double) { return QString(length, QLatin1Char('x')); });
        }
        CHECK(a->hasTickFormatter() == (kind != 0));
        for (double v : a->majorTickMarks())
            CHECK(a->tickLabel(v).size() <= 2100);
        break;
    }
    case 5: {
        const bool on = in.flag();
        const Qt::TimeSpec timeSpec = Qt::TimeSpec(in.byte() % 4);
        a->setDateTimeAxis(on, timeSpec);
        CHECK(a->isDateTimeAxis() == on);
        // Only local time and UTC are kept; the other two values of Qt::TimeSpec read back as UTC.
        CHECK(a->dateTimeSpec() == (timeSpec == Qt::LocalTime ? Qt::LocalTime : Qt::UTC));
        break;
    }
    case 6: {
        const QString format = in.text(labelBudget);
        a->setDateTimeFormat(format);
        CHECK(a->dateTimeFormat() == format);
        break;
    }
    case 7: {
        if (in.flag()) {
            a->resetTickLabelFont();
            CHECK(!a->hasTickLabelFont());
        } else {
            QFont f = w->font();
            // Adding 1 keeps the size in 1 to 96, as QFont takes no pixel size of 0.
            f.setPixelSize(in.byte() % 96 + 1);
            a->setTickLabelFont(f);
            CHECK(a->hasTickLabelFont() && a->tickLabelFont() == f);
        }
        break;
    }
    default: {
        const double x0 = in.real();
        const double length = in.real();
        a->setTickMarks(x0, length);
        CHECK(tickListsOk(a, x0, length));
        break;
    }
    }
}

// Scales and directions of the two orientations, and of 0 and 3, the other values that
// Qt::Orientation can hold (its range is that of two bits; any other is undefined).
void Session::scaleCall()
{
    const int o = in.byte() % 4;
    const auto orientation = Qt::Orientation(o);
    const bool known = o == Qt::Horizontal || o == Qt::Vertical;
    if (in.flag()) {
        const auto scale = CurvoWidget::Scale(in.flag() ? in.integer() : in.byte() % 2);
        w->setScale(orientation, scale);
        // Orientations 0 and 3 must ignore the setter: they still report a linear scale, and below
        // that they are not inverted.
        CHECK(w->scale(orientation) == (known ? scale : CurvoWidget::LinearScale));
    } else {
        const bool inverted = in.flag();
        w->setInverted(orientation, inverted);
        CHECK(w->isInverted(orientation) == (known && inverted));
    }
    // A log orientation shows a positive finite range whatever the limits were.
    const QRectF r = w->dataRect();
    // Tests the sum as well, since a finite x and a finite width can still add up to infinity. NaN
    // fails the comparisons.
    if (w->scale(Qt::Horizontal) == CurvoWidget::LogScale)
        CHECK(r.x() > 0.0 && r.width() > 0.0 && qIsFinite(r.x() + r.width()));
    if (w->scale(Qt::Vertical) == CurvoWidget::LogScale)
        CHECK(r.y() > 0.0 && r.height() > 0.0 && qIsFinite(r.y() + r.height()));
}

// The Qt properties: the colours and flags read back what was written, the paddings
// are read-only and report the effective values; and the size hints.
void Session::propertyCall()
{
    static const char *const writable[] = {"backgroundColor", "foregroundColor", "gridColor",
                                           "grid", "objectToolTip"};
    // Values 0 to 4 index the array above, so its three colours must stay ahead of its two flags;
    // 5 tries a read-only padding.
    const uint8_t which = in.byte() % 8;
    if (which == 6) {
        lookCall();
        return;
    }
    if (which == 7) {
        saveCall();
        return;
    }
    if (which < 3) {
        const QColor c = in.colour();
        CHECK(w->setProperty(writable[which], c));
        CHECK(w->property(writable[which]).value<QColor>() == c);
    } else if (which < 5) {
        const bool b = in.flag();
        CHECK(w->setProperty(writable[which], b));
        CHECK(w->property(writable[which]).toBool() == b);
    } else {
        // QObject::setProperty returns false for a declared property that cannot be written.
        CHECK(!w->setProperty("leftPadding", in.integer()));
    }
    // From here on, each property is compared with its getter whichever one was written, so a
    // write that disturbs another property shows up too.
    CHECK(w->property("leftPadding").toInt() == w->leftPadding());
    CHECK(w->property("rightPadding").toInt() == w->rightPadding());
    CHECK(w->property("topPadding").toInt() == w->topPadding());
    CHECK(w->property("bottomPadding").toInt() == w->bottomPadding());
    CHECK(w->backgroundColor() == w->property("backgroundColor").value<QColor>());
    CHECK(w->foregroundColor() == w->property("foregroundColor").value<QColor>());
    CHECK(w->gridColor() == w->property("gridColor").value<QColor>());
    CHECK(w->sizeHint() == w->size());
    CHECK(w->minimumSizeHint() == QSize(150, 150));
}

// Themes and palettes set exactly the three widget colours; an unknown theme none.
void Session::lookCall()
{
    const QColor before[3] = {w->backgroundColor(), w->foregroundColor(), w->gridColor()};
    if (in.flag()) {
        const int theme = in.flag() ? in.integer() : in.byte() % 4;
        w->setTheme(CurvoWidget::Theme(theme));
        if (theme < 0 || theme > CurvoWidget::DarkTheme)
            CHECK(w->backgroundColor() == before[0] && w->foregroundColor() == before[1]
                  && w->gridColor() == before[2]);
    } else {
        QPalette palette;
        // Sets the Active group alone, and the checks read that same group back.
        palette.setColor(QPalette::Active, QPalette::Base, in.colour());
        palette.setColor(QPalette::Active, QPalette::Text, in.colour());
        w->applyPalette(palette);
        CHECK(w->backgroundColor() == palette.color(QPalette::Active, QPalette::Base));
        CHECK(w->foregroundColor() == palette.color(QPalette::Active, QPalette::Text));
    }
}

// Saving checks its file name, size and resolution before it writes, and leaves the
// widget as it was. Sizes stay small: a large raster costs time, not coverage.
void Session::saveCall()
{
    // Mixes plain suffixes with edge cases: upper case, no suffix, a suffix alone, and the
    // directory that saveDir() creates.
    static const char *const names[] = {"p.png", "p.PNG", "p.jpg", "p.jpeg", "p.bmp",    "p.pdf",
                                        "p.svg", "p.gif", "p",     "",       "dir.png/", ".svg"};
    const char *name = names[in.byte() % (sizeof(names) / sizeof(names[0]))];
    auto side = [this]() {
        const uint8_t b = in.byte();
        // Bytes 0 to 2 stand for the edge cases: -1 makes the size invalid, 0 is valid but too
        // small, and 40000 is over the limit of 32767. Other bytes give 3 to 255.
        return b == 0 ? -1 : b == 1 ? 0 : b == 2 ? 40000 : int(b);
    };
    // Read in its own statement to fix the order of the two reads; the order in which function
    // arguments are evaluated is not fixed.
    const int width = side();
    const QSize size(width, side());
    const int dpi = in.flag() ? in.integer() : in.byte();
    const QRect area = w->pixRect();
    const QString file = saveDir().filePath(QString::fromLatin1(name));
    const bool saved = w->save(file, size, dpi);
    // One negative side is enough to fall back to the widget's size: -1 by 50 does so, but 0 by 50
    // is valid and must not be saved.
    const QSize used = size.isValid() ? size : w->size();
    const bool fits = used.width() >= 1 && used.height() >= 1 && used.width() <= 32767
            && used.height() <= 32767;
    if (saved)
        CHECK(fits && dpi >= 0 && dpi <= 10000 && QFileInfo(file).isFile());
    CHECK(w->pixRect() == area);
}

// The static directory lasts for the whole process and is removed at exit. Calling mkpath() again
// is harmless, as it succeeds on an existing directory.
QDir Session::saveDir()
{
    static QTemporaryDir dir;
    QDir d(dir.path());
    d.mkpath(QStringLiteral("dir.png"));
    return d;
}

// The position may lie outside the widget, and the event must still be handled and accepted. A tip
// left showing is deleted by ~Session().
void Session::toolTip()
{
    const QPoint pos(in.integer(), in.integer());
    const QPoint global = in.flag() ? QPoint(in.integer(), in.integer()) : pos;
    QHelpEvent he(QEvent::ToolTip, pos, global);
    CHECK(QApplication::sendEvent(w.get(), &he));
    CHECK(he.isAccepted());
}

void Session::pointsUnder()
{
    const QPoint p(in.integer(), in.integer());
    const QList<CurvoPoint *> pts = w->pointsUnderPoint(p);
    for (const CurvoPoint *pt : pts) {
        const QPointF m = w->mapToWidget(pt->position());
        // The distance is the sum of both offsets: 3 and 2 pass, 4 and 2 do not.
        CHECK(std::fabs(m.x() - p.x()) + std::fabs(m.y() - p.y()) <= 5.0);
    }
}

void Session::maskCall()
{
    // Gives the painters below a device of their own; what counts is the mask, not these pixels.
    // It is declared first so that it outlives them.
    QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::black);
    switch (in.byte() % 7) {
    case 0:
        w->resetPlotMask();
        break;
    case 1: {
        const QRectF r = in.rect();
        w->maskRect(r, in.weight());
        break;
    }
    case 2: {
        const QPointF a = in.point();
        const QPointF b = in.point();
        w->maskAlongLine(a, b, in.weight());
        break;
    }
    case 3: {
        // The point joins no object, so it is deleted here at the end of the block.
        const std::unique_ptr<CurvoPoint> pt(newPoint());
        QPainter p(&scratch);
        w->placeLabel(&p, pt.get());
        break;
    }
    case 4: {
        QPainter p(&scratch);
        w->drawAxes(&p);
        break;
    }
    case 5:
        if (CurvoObject *o = pickObject()) {
            // The budget test in run() guards only its own render, so a direct draw needs this
            // one.
            if (drawCost(o) <= PaintBudget) {
                QPainter p(&scratch);
                o->draw(&p, w.get());
            }
        }
        break;
    default:
        w->setPixRect();
        break;
    }
    checkMask(plotMaskOf(w.get()));
}

} // namespace CurvoFuzz

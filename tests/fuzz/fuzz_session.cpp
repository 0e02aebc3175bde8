// The run of one input: its steps, the calls on the widget itself (limits, paddings,
// colours, flags, size, frame, font, mapping), and the budget that keeps a paint affordable.

#include "fuzz_session.h"
#include "fuzz_checks.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"

#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace CurvoFuzz {

QImage Session::target;

Session::Session(const uint8_t *data, size_t size) : in(data, size), w(new FuzzWidget)
{
    w->resize(160, 110); // a small start; resizes reach MaxExtent
}

Session::~Session()
{
    // The widget's destructor deletes its objects only while auto-deletion is on; with it
    // off they are the harness's, like the objects that never entered the list.
    const QList<CurvoObject *> listed = w->plotObjects();
    const bool widgetOwns = autoDelete;
    w.reset();
    if (!widgetOwns)
        qDeleteAll(listed);
    qDeleteAll(own);
    qDeleteAll(loosePoints);
    // A tool-tip may still point at the deleted widget: take it down with it.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *t : tops)
        if (t->inherits("QTipLabel"))
            delete t;
}

void Session::run()
{
    // CURVO_FUZZ_TRACE=1 lists the calls of an input, with the state that costs time.
    static const bool trace = std::getenv("CURVO_FUZZ_TRACE") != nullptr;
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < MaxSteps && !in.atEnd(); ++step) {
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() > InputSeconds)
            break;
        const uint8_t op = in.byte();
        one(op);
        if (affordable())
            render();
        if (trace) {
            int points = 0;
            const QList<CurvoObject *> listed = w->plotObjects();
            for (const CurvoObject *o : listed)
                points += o->pointCount();
            const std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
            std::fprintf(stderr,
                         "%.3f s: step %d, call %d; widget %dx%d, %d objects listed, %d points\n",
                         t.count(), step, op % 21, w->width(), w->height(), int(listed.size()),
                         points);
        }
    }
}

void Session::one(uint8_t op)
{
    switch (op % 21) {
    case 0: {
        const double x1 = in.real(), x2 = in.real(), y1 = in.real(), y2 = in.real();
        w->setLimits(x1, x2, y1, y2);
        const QRectF r = w->dataRect();
        auto ordinary = [](double a, double b) {
            return std::fabs(a) < 1e15 && std::fabs(b) < 1e15;
        };
        if (ordinary(x1, x2) && ordinary(y1, y2))
            CHECK(r.width() > 0.0 && r.height() > 0.0);
        break;
    }
    case 1: {
        const double x1 = in.real(), x2 = in.real(), y1 = in.real(), y2 = in.real();
        w->setSecondaryLimits(x1, x2, y1, y2);
        break;
    }
    case 2:
        w->clearSecondaryLimits();
        break;
    case 3: {
        const int value = in.integer();
        switch (in.byte() % 5) {
        case 0:
            w->setLeftPadding(value);
            break;
        case 1:
            w->setRightPadding(value);
            break;
        case 2:
            w->setTopPadding(value);
            break;
        case 3:
            w->setBottomPadding(value);
            break;
        default:
            w->setDefaultPaddings();
            break;
        }
        break;
    }
    case 4: {
        const QColor c = in.colour();
        switch (in.byte() % 3) {
        case 0:
            w->setBackgroundColor(c);
            CHECK(w->backgroundColor() == c);
            break;
        case 1:
            w->setForegroundColor(c);
            CHECK(w->foregroundColor() == c);
            break;
        default:
            w->setGridColor(c);
            CHECK(w->gridColor() == c);
            break;
        }
        break;
    }
    case 5: {
        const uint8_t bits = in.byte();
        // setGrid is the plain setter uic calls; both must agree.
        if (bits & 8)
            w->setGrid(bits & 1);
        else
            w->setShowGrid(bits & 1);
        w->setAntialiasing(bits & 2);
        w->setObjectToolTipShown(bits & 4);
        CHECK(w->isGridShown() == bool(bits & 1) && w->antialiasing() == bool(bits & 2)
              && w->isObjectToolTipShown() == bool(bits & 4));
        break;
    }
    case 6:
    case 7:
        axisCall();
        break;
    case 8:
    case 9:
    case 10:
        objectCall();
        break;
    case 11:
    case 12:
        listCall();
        break;
    case 13:
        toolTip();
        break;
    case 14:
        pointsUnder();
        break;
    case 15: {
        const int width = in.extent();
        w->resize(width, in.extent());
        break;
    }
    case 16: {
        // The frame and margins move the contents rectangle that the plot area comes from.
        w->setFrameStyle(int(in.byte()) & (QFrame::Shape_Mask | QFrame::Shadow_Mask));
        w->setLineWidth(in.byte() % 40);
        w->setMidLineWidth(in.byte() % 20);
        const int l = in.byte() % 100, t = in.byte() % 100;
        w->setContentsMargins(l, t, in.byte() % 100, in.byte() % 100);
        break;
    }
    case 17: {
        QFont f = w->font();
        const uint8_t b = in.byte();
        if (b & 1)
            f.setPixelSize(b / 2 % 96 + 1);
        else
            f.setPointSize(b / 2 % 64 + 1);
        w->setFont(f);
        break;
    }
    case 18:
        maskCall();
        break;
    case 20:
        navigatorCall();
        break;
    default: {
        const uint8_t b = in.byte();
        if (b & 1) {
            propertyCall();
            break;
        }
        if (b & 2) {
            legendCall();
            break;
        }
        if (in.flag()) {
            scaleCall();
            break;
        }
        const QPointF p = in.point();
        const QPointF m = w->mapToWidget(p);
        // Single precision: whatever is finite fits a float.
        if (qIsFinite(m.x()))
            CHECK(std::fabs(m.x()) <= double(FLT_MAX));
        if (qIsFinite(m.y()))
            CHECK(std::fabs(m.y()) <= double(FLT_MAX));
        break;
    }
    }
}

// An upper estimate of the pixels that drawing the object touches, on the widget's
// current plot area and limits.
double Session::drawCost(const CurvoObject *o) const
{
    const QRect pr = w->pixRect();
    const double W = qMax(0, pr.width()), H = qMax(0, pr.height()), area = W * H;
    // Read without making point objects, so that paints see the compact store as well.
    const int n = o->pointCount();
    double cost = n; // the label pass maps every point
    for (int i = 0; i < n; ++i)
        cost += 200.0 * o->label(i).size(); // shaping, with font fallback at worst
    if (o->plotTypes() & CurvoObject::Points) {
        const double side = 2.0 * std::fabs(o->size()) + 2.0;
        cost += n * (qIsFinite(side) ? qMin(area, side * side) : 0.0);
    }
    if (o->plotTypes() & CurvoObject::Lines)
        cost += n * 16.0 * (W + H); // a walk across the area, with a pen of some width
    if (o->plotTypes() & CurvoObject::Bars) {
        const QRectF dr = w->dataRect();
        double bw = 0.0;
        for (int i = 0; i < n; ++i) {
            const QPointF pt = o->position(i);
            if (o->barWidth(i) != 0.0)
                bw = o->barWidth(i);
            else if (i < n - 1)
                bw = o->position(i + 1).x() - pt.x();
            const double bx = std::fabs(bw) / dr.width() * W + 2.0;
            const double by = std::fabs(pt.y()) / dr.height() * H + 2.0;
            if (qIsFinite(bx) && qIsFinite(by))
                cost += qMin(bx, W + 2.0) * qMin(by, H + 2.0);
            else
                cost += area;
        }
    }
    return cost;
}

bool Session::affordable() const
{
    double cost = 0.0;
    const QList<CurvoObject *> listed = w->plotObjects();
    for (const CurvoObject *o : listed)
        cost += drawCost(o);
    return cost <= PaintBudget;
}

void Session::render()
{
    // Every other paint goes to the checking device, which rasterizes nothing.
    if (++paints % 2 == 0) {
        FiniteCheck check(w->size().expandedTo(QSize(1, 1)));
        w->render(&check);
        checkWidget();
        return;
    }
    const QSize size = w->size().expandedTo(QSize(1, 1));
    if (target.size() != size)
        target = QImage(size, QImage::Format_ARGB32_Premultiplied);
    if (target.isNull())
        return;
    w->render(&target);
    checkWidget();
}

void Session::checkWidget()
{
    const QRect pr = w->pixRect();
    CHECK(pr.topLeft() == QPoint(0, 0));
    for (int p : {w->leftPadding(), w->rightPadding(), w->topPadding(), w->bottomPadding()})
        CHECK(p >= 0);
    const QImage &mask = plotMaskOf(w.get());
    if (pr.width() > 0 && pr.height() > 0)
        CHECK(mask.size() == pr.size());
    checkMask(mask);
}

} // namespace CurvoFuzz

// Decodes an input of bytes into a sequence of calls on the library's public interface
// (limits, paddings, colours, flags, axes, plot objects and their points, the object list
// with and without auto-deletion, tool-tip events, resizes, the plot mask and label
// placement) and renders the widget into an image after every call. Checks what the
// interface promises on the way and aborts when a promise is broken.
//
// Built as a libFuzzer target (curvo_fuzz, clang) and, with replay_main.cpp, as a plain
// program that runs a corpus of inputs (curvo_fuzz_replay).

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvopoint.h"
#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtCore/QByteArray>
#include <QtCore/QVariant>
#include <QtCore/QList>
#include <QtCore/QtGlobal>
#include <QtCore/QtNumeric>
#include <QtGui/QFont>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>
#include <QtGui/QTransform>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Bounds that keep one input's work finite and small, so that the per-input timeout only
// fires on a real hang: the number of calls, the widget size, the points and label text.
constexpr int MaxSteps = 64;
constexpr int MaxExtent = 4000;
constexpr int MaxPoints = 3000;
constexpr int MaxLabelLength = 20000;
constexpr int LabelBudget = 40000;
// The pixels one paint may touch, estimated from its markers, bars and lines: the mask and
// the raster engine both cost in proportion to the area that a primitive covers, and a
// thousand markers of size 1e300 on a large widget are bounded but far from fast. Paints
// beyond it are skipped (the calls themselves still run), and an input stops after
// InputSeconds, so that the per-input timeout only fires on a real hang.
constexpr double PaintBudget = 6e7;
constexpr double InputSeconds = 2.5;

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "curvo_fuzz: broken promise: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            broken(#cond);                                                                         \
    } while (0)

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Values that sit on the edges of something: zero of both signs, denormals, the ends of the
// float and double ranges, int limits, powers of two where doubles stop holding integers,
// the values of the tick and time-of-day rules.
const double SpecialReals[] = {
    0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, 3.0, 4.0, 5.0, 10.0, 12.0, 24.0, -24.0, 100.0,
    1000.0, 0.1, 0.15, 0.3, 1e-3, 1e-9, 1e-300, DBL_MIN, DBL_MIN / 2,
    std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
    1e15, 9007199254740992.0, 9007199254740994.0, 1e20, 1e38, double(FLT_MAX),
    double(FLT_MAX) * 2.0, 1e300, 1e308, -1e308, DBL_MAX, -DBL_MAX, Inf, -Inf, NaN, -NaN,
    std::numeric_limits<double>::signaling_NaN(), 1073741824.0, 2147483648.0, -2147483648.0,
    1048576.0, 16777216.0, 0.49999999999999994, 13.5, -1.25, 23.999999999999996, 7.999, 6.1,
    1073741824.5, 1e-5, 2147483647.5, -2147483648.5, 49.5, 0.25, 0.75, 33.333333333333336};
constexpr int SpecialRealCount = int(sizeof(SpecialReals) / sizeof(SpecialReals[0]));

const int SpecialInts[] = {0,    1,          -1,      2,       -2,      3,         4,
                           5,    7,          8,       9,       10,      20,        40,
                           42,   60,         64,      100,     150,     1000,      4000,
                           -1000, 65535,     1 << 20, 1 << 24, 1 << 30, -(1 << 30), INT_MAX,
                           INT_MIN, INT_MAX - 1, INT_MIN + 1, 16777215, -16777216, 1074, 1075,
                           2048, 2049, -2049, 100000000};
constexpr int SpecialIntCount = int(sizeof(SpecialInts) / sizeof(SpecialInts[0]));

const float SpecialWeights[] = {0.25f, 1.0f, 2.0f, 2.7f, -1.0f, -2.5f, 0.999f, 255.0f, 256.0f,
                                1e9f, -1e9f, std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), 0.0f, -0.0f};
constexpr int SpecialWeightCount = int(sizeof(SpecialWeights) / sizeof(SpecialWeights[0]));

const int SpecialExtents[] = {0, 1, 2, 3, 20, 59, 60, 61, 79, 80, 81, 100, 150, 160, 200, 333};
constexpr int SpecialExtentCount = int(sizeof(SpecialExtents) / sizeof(SpecialExtents[0]));

// Reads the input front to back; past its end every read yields zeros.
class Reader
{
public:
    Reader(const uint8_t *data, size_t size) : m_p(data), m_end(data + size) {}

    bool atEnd() const { return m_p >= m_end; }
    uint8_t byte() { return m_p < m_end ? *m_p++ : 0; }
    uint16_t u16()
    {
        const uint16_t lo = byte();
        return uint16_t(lo | (uint16_t(byte()) << 8));
    }
    uint32_t u32()
    {
        const uint32_t lo = u16();
        return lo | (uint32_t(u16()) << 16);
    }
    bool flag() { return byte() & 1; }

    double real()
    {
        const uint8_t b = byte();
        if (b < 0x80)
            return SpecialReals[b % SpecialRealCount];
        if (b < 0xc0) {
            const uint64_t bits = uint64_t(u32()) | (uint64_t(u32()) << 32);
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        if (b < 0xe0)
            return int8_t(byte()) / 4.0;
        return int16_t(u16()) * std::pow(10.0, int(byte() % 13) - 6);
    }

    int integer()
    {
        const uint8_t b = byte();
        if (b < 0x60)
            return SpecialInts[b % SpecialIntCount];
        if (b < 0xc0)
            return int8_t(byte());
        return int(u32());
    }

    float weight()
    {
        const uint8_t b = byte();
        if (b < 0xc0)
            return SpecialWeights[b % SpecialWeightCount];
        const uint32_t bits = u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

    int extent()
    {
        const uint8_t b = byte();
        if (b < 0xc0)
            return SpecialExtents[b % SpecialExtentCount];
        return u16() % (MaxExtent + 1);
    }

    // Text of any length up to MaxLabelLength, made by repeating a pattern of up to 16
    // UTF-16 code units read from the input (control characters, unpaired surrogates and
    // all), within what is left of the budget.
    QString text(int &budget)
    {
        const uint8_t b = byte();
        int len;
        if (b < 0xb0)
            len = b % 24;
        else if (b < 0xf0)
            len = byte() * 4;
        else
            len = u16() % (MaxLabelLength + 1);
        len = qMin(len, budget);
        budget -= len;
        const int patternLength = byte() % 16 + 1;
        QString pattern;
        for (int i = 0; i < patternLength; ++i) {
            const uint8_t c = byte();
            pattern += c < 0xc0 ? QChar(ushort(c)) : QChar(ushort(u16()));
        }
        QString out;
        out.reserve(len);
        while (out.size() < len)
            out += pattern.left(len - out.size());
        return out;
    }

    QColor colour()
    {
        const uint8_t b = byte();
        if (b < 0x10)
            return QColor();
        if (b < 0x20)
            return QColor(Qt::transparent);
        return QColor::fromRgba(u32());
    }

    // Pens and brushes come from Qt's well-defined range: the library stores them unchanged
    // and hands them to the painter, so their limits are Qt's own.
    QPen pen()
    {
        static const double widths[] = {0.0, 0.5, 1.0, 1.5, 2.0, 3.0, 7.0, 12.0};
        const QColor c = colour();
        const double width = widths[byte() % 8];
        const auto style = Qt::PenStyle(byte() % 6);
        const auto cap = byte() % 3;
        const auto join = byte() % 4;
        static const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
        static const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin,
                                                 Qt::SvgMiterJoin};
        return QPen(QBrush(c), width, style, caps[cap], joins[join]);
    }

    QBrush brush()
    {
        const QColor c = colour();
        return QBrush(c, Qt::BrushStyle(byte() % 15));
    }

    QPointF point() { return QPointF(real(), real()); }
    QRectF rect() { return QRectF(real(), real(), real(), real()); }

private:
    const uint8_t *m_p;
    const uint8_t *m_end;
};

// A paint device whose engine only checks that what reaches it is finite: primitives with
// geometry that is not finite are skipped by the library, never handed to the painter.
class FiniteCheck : public QPaintDevice, public QPaintEngine
{
public:
    explicit FiniteCheck(const QSize &size) : QPaintEngine(AllFeatures), m_size(size) {}

    QPaintEngine *paintEngine() const override { return const_cast<FiniteCheck *>(this); }
    bool begin(QPaintDevice *) override
    {
        m_transform = QTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & DirtyTransform)
            m_transform = s.transform();
    }
    void drawRects(const QRectF *r, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(r[i]));
    }
    void drawRects(const QRect *r, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QRectF(r[i])));
    }
    void drawLines(const QLineF *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QVector<QPointF>{l[i].p1(), l[i].p2()}));
    }
    void drawLines(const QLine *l, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QVector<QPointF>{QPointF(l[i].p1()), QPointF(l[i].p2())}));
    }
    void drawEllipse(const QRectF &r) override { check(QPolygonF(r)); }
    void drawEllipse(const QRect &r) override { check(QPolygonF(QRectF(r))); }
    void drawPolygon(const QPointF *p, int n, PolygonDrawMode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << p[i];
        check(poly);
    }
    void drawPolygon(const QPoint *p, int n, PolygonDrawMode) override
    {
        QPolygonF poly;
        for (int i = 0; i < n; ++i)
            poly << QPointF(p[i]);
        check(poly);
    }
    void drawPoints(const QPointF *p, int n) override
    {
        for (int i = 0; i < n; ++i)
            check(QPolygonF(QVector<QPointF>{p[i]}));
    }
    void drawPath(const QPainterPath &path) override { check(QPolygonF(path.boundingRect())); }
    void drawTextItem(const QPointF &p, const QTextItem &) override
    {
        check(QPolygonF(QVector<QPointF>{p}));
    }
    void drawPixmap(const QRectF &r, const QPixmap &, const QRectF &) override { check(QPolygonF(r)); }
    void drawImage(const QRectF &r, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    {
        check(QPolygonF(r));
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    void check(const QPolygonF &points) const
    {
        for (const QPointF &p : m_transform.map(points))
            CHECK(qIsFinite(p.x()) && qIsFinite(p.y()));
    }

    QSize m_size;
    QTransform m_transform;
};

// Opens the protected members to the harness.
class FuzzWidget : public CurvoWidget
{
public:
    FuzzWidget() : CurvoWidget(nullptr) {}
    using CurvoWidget::drawAxes;
    using CurvoWidget::pointsUnderPoint;
    using CurvoWidget::setPixRect;
};

// At most 8 major and 32 minor marks, ascending, all within the range; none for a range
// that is not a positive finite length from a finite start.
bool tickListsOk(const CurvoAxis *a, double x0, double length)
{
    const QList<double> major = a->majorTickMarks();
    const QList<double> minor = a->minorTickMarks();
    if (major.size() > 8 || minor.size() > 32)
        return false;
    if (!std::is_sorted(major.cbegin(), major.cend()) || !std::is_sorted(minor.cbegin(), minor.cend()))
        return false;
    if (!(length > 0.0) || !qIsFinite(length) || !qIsFinite(x0))
        return major.isEmpty() && minor.isEmpty();
    const double end = x0 + length;
    for (const QList<double> *l : {&major, &minor})
        for (double v : *l)
            if (!(x0 <= v && v <= end))
                return false;
    return true;
}

// A time-of-day label is "hh:mm" within a day, or "--:--" for a value that has none.
bool timeLabelOk(const QString &s)
{
    if (s == QLatin1String("--:--"))
        return true;
    if (s.size() != 5 || s.at(2) != QLatin1Char(':'))
        return false;
    for (int i : {0, 1, 3, 4})
        if (!s.at(i).isDigit())
            return false;
    return QStringView(s).left(2).toInt() < 24 && QStringView(s).mid(3).toInt() < 60;
}

class Session
{
public:
    Session(const uint8_t *data, size_t size) : in(data, size), w(new FuzzWidget)
    {
        w->resize(160, 110); // a small start; resizes reach MaxExtent
    }

    ~Session()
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

    void run()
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
                    points += o->points().size();
                const std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
                std::fprintf(stderr, "%.3f s: step %d, call %d; widget %dx%d, %d objects listed, %d points\n",
                             t.count(), step, op % 20, w->width(), w->height(), int(listed.size()), points);
            }
        }
    }

private:
    Reader in;
    std::unique_ptr<FuzzWidget> w;
    std::vector<CurvoObject *> own;       // objects outside the widget's list
    std::vector<CurvoPoint *> loosePoints; // points handed back by removePoint
    bool autoDelete = true;
    int pointCount = 0;
    int labelBudget = LabelBudget;
    int paints = 0;
    static QImage target; // kept from input to input: large images are costly to map

    int countPoints(const CurvoObject *o) const { return o->points().size(); }

    CurvoObject *pickObject()
    {
        const QList<CurvoObject *> listed = w->plotObjects();
        const size_t total = own.size() + size_t(listed.size());
        if (total == 0)
            return nullptr;
        const size_t i = in.byte() % total;
        return i < own.size() ? own[i] : listed.at(int(i - own.size()));
    }

    // Takes one of the harness's objects out of its hands (for the widget's list), or null.
    CurvoObject *takeOwn()
    {
        if (own.empty())
            return nullptr;
        const size_t i = in.byte() % own.size();
        CurvoObject *o = own[i];
        own.erase(own.begin() + long(i));
        return o;
    }

    // Objects that left the list are the harness's again when the widget did not delete them.
    void leftList(const QList<CurvoObject *> &gone)
    {
        if (!autoDelete)
            for (CurvoObject *o : gone)
                own.push_back(o);
    }

    // An upper estimate of the pixels that drawing the object touches, on the widget's
    // current plot area and limits.
    double drawCost(const CurvoObject *o) const
    {
        const QRect pr = w->pixRect();
        const double W = qMax(0, pr.width()), H = qMax(0, pr.height()), area = W * H;
        const QList<CurvoPoint *> pts = o->points();
        const int n = pts.size();
        double cost = n; // the label pass maps every point
        for (const CurvoPoint *pt : pts)
            cost += 200.0 * pt->label().size(); // shaping, with font fallback at worst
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
                const CurvoPoint *pt = pts.at(i);
                if (pt->barWidth() != 0.0)
                    bw = pt->barWidth();
                else if (i < n - 1)
                    bw = pts.at(i + 1)->x() - pt->x();
                const double bx = std::fabs(bw) / dr.width() * W + 2.0;
                const double by = std::fabs(pt->y()) / dr.height() * H + 2.0;
                if (qIsFinite(bx) && qIsFinite(by))
                    cost += qMin(bx, W + 2.0) * qMin(by, H + 2.0);
                else
                    cost += area;
            }
        }
        return cost;
    }

    bool affordable() const
    {
        double cost = 0.0;
        const QList<CurvoObject *> listed = w->plotObjects();
        for (const CurvoObject *o : listed)
            cost += drawCost(o);
        return cost <= PaintBudget;
    }

    void render()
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

    void checkWidget()
    {
        const QRect pr = w->pixRect();
        CHECK(pr.topLeft() == QPoint(0, 0));
        for (int p : {w->leftPadding(), w->rightPadding(), w->topPadding(), w->bottomPadding()})
            CHECK(p >= 0);
        const QImage &mask = CurvoWidgetPrivateAccess::get(w.get())->plotMask;
        if (pr.width() > 0 && pr.height() > 0)
            CHECK(mask.size() == pr.size());
        checkMask(mask);
    }

    // Counts live in the red channel; green and blue stay 0. Eight rows are read, spread
    // over the mask, with the first and the last.
    static void checkMask(const QImage &mask)
    {
        if (mask.isNull())
            return;
        CHECK(mask.format() == QImage::Format_ARGB32);
        const int rows = mask.height();
        for (int k = 0; k < 8; ++k) {
            const int y = k * (rows - 1) / 7;
            const QRgb *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
            for (int x = 0; x < mask.width(); ++x)
                CHECK(qGreen(line[x]) == 0 && qBlue(line[x]) == 0);
        }
    }

    // A new point from one of the three constructors.
    CurvoPoint *newPoint()
    {
        const uint8_t how = in.byte() % 3;
        const double x = in.real();
        const double y = in.real();
        const QString label = in.text(labelBudget);
        const double bw = in.real();
        CurvoPoint *p;
        if (how == 0) {
            p = new CurvoPoint(x, y, label, bw);
        } else if (how == 1) {
            p = new CurvoPoint(QPointF(x, y), label, bw);
        } else {
            p = new CurvoPoint();
            CHECK(p->position() == QPointF(0, 0) && p->label().isEmpty() && p->barWidth() == 0.0);
            p->setPosition(QPointF(x, y));
            p->setLabel(label);
            p->setBarWidth(bw);
        }
        CHECK(same(p->x(), x) && same(p->y(), y) && same(p->barWidth(), bw) && p->label() == label);
        return p;
    }

    // Doubles compare bit for bit: the setters store what they get, NaN and -0.0 included.
    static bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

    // Changes a point that an object already holds, as an application does before update().
    void pointSetter(CurvoObject *o)
    {
        const QList<CurvoPoint *> pts = o->points();
        if (pts.isEmpty())
            return;
        CurvoPoint *p = pts.at(in.byte() % pts.size());
        switch (in.byte() % 5) {
        case 0: {
            const double v = in.real();
            p->setX(v);
            CHECK(same(p->x(), v) && same(p->position().x(), v));
            break;
        }
        case 1: {
            const double v = in.real();
            p->setY(v);
            CHECK(same(p->y(), v) && same(p->position().y(), v));
            break;
        }
        case 2: {
            const QPointF v = in.point();
            p->setPosition(v);
            CHECK(same(p->x(), v.x()) && same(p->y(), v.y()));
            break;
        }
        case 3: {
            const QString v = in.text(labelBudget);
            p->setLabel(v);
            CHECK(p->label() == v);
            break;
        }
        default: {
            const double v = in.real();
            p->setBarWidth(v);
            CHECK(same(p->barWidth(), v));
            break;
        }
        }
    }

    void addPoints(CurvoObject *o)
    {
        const int n = in.byte() % 6 + 1;
        for (int i = 0; i < n && pointCount < MaxPoints; ++i) {
            const int before = countPoints(o);
            switch (in.byte() % 6) {
            case 0: {
                const QPointF p = in.point();
                const QString label = in.text(labelBudget);
                o->addPoint(p, label, in.real());
                break;
            }
            case 1: {
                const double x = in.real();
                const double y = in.real();
                const QString label = in.text(labelBudget);
                o->addPoint(x, y, label, in.real());
                break;
            }
            case 2:
                o->addPoint(newPoint());
                break;
            case 3:
                if (!loosePoints.empty()) {
                    o->addPoint(loosePoints.back());
                    loosePoints.pop_back();
                } else {
                    o->addPoint(newPoint());
                }
                break;
            case 4:
                o->addPoint(static_cast<CurvoPoint *>(nullptr));
                CHECK(countPoints(o) == before);
                continue;
            default: {
                // A run of points from a start and a step, every k-th one labelled.
                const double x0 = in.real(), y0 = in.real(), dx = in.real(), dy = in.real();
                const int k = in.byte() % 8;
                const int count = qMin(int(in.u16() % 1024), MaxPoints - pointCount);
                QString label = in.text(labelBudget);
                // Every k-th point carries the label: charge the copies to the budget too.
                const int copies = k ? (count + k - 1) / k : 0;
                if (copies > 1) {
                    const int extra = label.size() * (copies - 1);
                    if (extra > labelBudget)
                        label.truncate(labelBudget / copies);
                    labelBudget -= qMin(labelBudget, label.size() * (copies - 1));
                }
                for (int j = 0; j < count; ++j)
                    o->addPoint(x0 + j * dx, y0 + j * dy, (k && j % k == 0) ? label : QString(), 0.0);
                pointCount += count;
                CHECK(countPoints(o) == before + count);
                continue;
            }
            }
            ++pointCount;
            CHECK(countPoints(o) == before + 1);
        }
    }

    void objectSetter(CurvoObject *o)
    {
        // Every setter stores its argument unchanged and touches nothing else.
        const QPen pens[4] = {o->pen(), o->linePen(), o->barPen(), o->labelPen()};
        const QBrush brushes[2] = {o->brush(), o->barBrush()};
        const double size = o->size();
        const CurvoObject::PointStyle style = o->pointStyle();
        const int types = int(o->plotTypes());
        const uint8_t which = in.byte() % 12;
        switch (which) {
        case 0: {
            const double v = in.real();
            o->setSize(v);
            CHECK(same(o->size(), v));
            break;
        }
        case 1:
        case 2: {
            const auto v = CurvoObject::PointStyle(which == 1 ? in.integer() : in.byte() % 11);
            o->setPointStyle(v);
            CHECK(o->pointStyle() == v);
            break;
        }
        case 3:
        case 4:
        case 5: {
            const CurvoObject::PlotType flag = which == 3 ? CurvoObject::Points
                    : which == 4                          ? CurvoObject::Lines
                                                          : CurvoObject::Bars;
            const bool on = in.flag();
            if (which == 3)
                o->setShowPoints(on);
            else if (which == 4)
                o->setShowLines(on);
            else
                o->setShowBars(on);
            CHECK(int(o->plotTypes()) == (on ? types | flag : types & ~int(flag)));
            break;
        }
        case 6: {
            const QPen v = in.pen();
            o->setPen(v);
            CHECK(o->pen() == v);
            break;
        }
        case 7: {
            const QPen v = in.pen();
            o->setLinePen(v);
            CHECK(o->linePen() == v);
            break;
        }
        case 8: {
            const QPen v = in.pen();
            o->setBarPen(v);
            CHECK(o->barPen() == v);
            break;
        }
        case 9: {
            const QPen v = in.pen();
            o->setLabelPen(v);
            CHECK(o->labelPen() == v);
            break;
        }
        case 10: {
            const QBrush v = in.brush();
            o->setBrush(v);
            CHECK(o->brush() == v);
            break;
        }
        default: {
            const QBrush v = in.brush();
            o->setBarBrush(v);
            CHECK(o->barBrush() == v);
            break;
        }
        }
        CHECK(which == 6 || o->pen() == pens[0]);
        CHECK(which == 7 || o->linePen() == pens[1]);
        CHECK(which == 8 || o->barPen() == pens[2]);
        CHECK(which == 9 || o->labelPen() == pens[3]);
        CHECK(which == 10 || o->brush() == brushes[0]);
        CHECK(which == 11 || o->barBrush() == brushes[1]);
        CHECK(which == 0 || same(o->size(), size));
        CHECK(which == 1 || which == 2 || o->pointStyle() == style);
        CHECK((which >= 3 && which <= 5) || int(o->plotTypes()) == types);
    }

    void axisCall()
    {
        const int k = in.flag() ? in.integer() : int(in.byte() % 8) - 2;
        const auto type = CurvoWidget::Axis(k);
        CurvoAxis *a = w->axis(type);
        const CurvoAxis *ca = static_cast<const CurvoWidget &>(*w).axis(type);
        CHECK(a == ca);
        CHECK((a != nullptr) == (k >= 0 && k <= 3));
        if (!a)
            return;
        switch (in.byte() % 6) {
        case 0: a->setVisible(in.flag()); break;
        case 1: a->setTickLabelsShown(in.flag()); break;
        case 2: a->setLabel(in.text(labelBudget)); break;
        case 3: {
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
        default: {
            const double v = in.real();
            const QString s = a->tickLabel(v);
            if (a->tickLabelFormat() == 't')
                CHECK(timeLabelOk(s));
            break;
        }
        }
    }

    void listCall()
    {
        const QList<CurvoObject *> before = w->plotObjects();
        switch (in.byte() % 6) {
        case 0: {
            CurvoObject *o = in.flag() ? takeOwn() : nullptr;
            w->addPlotObject(o);
            CHECK(w->plotObjects() == (o ? before + QList<CurvoObject *>{o} : before));
            break;
        }
        case 1: {
            QList<CurvoObject *> add;
            const int n = in.byte() % 5;
            for (int i = 0; i < n; ++i)
                add.append(in.flag() ? takeOwn() : nullptr);
            w->addPlotObjects(add);
            QList<CurvoObject *> expected = before;
            for (CurvoObject *o : qAsConst(add))
                if (o)
                    expected.append(o);
            CHECK(w->plotObjects() == expected);
            break;
        }
        case 2: {
            const int i = in.flag() ? in.integer() : int(in.byte() % 6) - 1;
            const bool inRange = i >= 0 && i < before.size();
            CurvoObject *o = nullptr;
            switch (in.byte() % 3) {
            case 0: o = takeOwn(); break;
            case 1: o = inRange ? before.at(i) : nullptr; break; // the object already there
            default: break;
            }
            w->replacePlotObject(i, o);
            if (inRange && o && before.at(i) != o) {
                QList<CurvoObject *> expected = before;
                expected[i] = o;
                CHECK(w->plotObjects() == expected);
                leftList({before.at(i)});
            } else {
                CHECK(w->plotObjects() == before);
                if (o && !before.contains(o))
                    own.push_back(o); // refused: still the harness's
            }
            break;
        }
        case 3:
            w->removeAllPlotObjects();
            CHECK(w->plotObjects().isEmpty());
            leftList(before);
            break;
        case 4:
            w->resetPlot();
            CHECK(w->plotObjects().isEmpty());
            CHECK(w->dataRect() == QRectF(0, 0, 1, 1));
            CHECK(w->secondaryDataRect().isNull());
            leftList(before);
            break;
        default:
            autoDelete = in.flag();
            w->setAutoDeletePlotObjects(autoDelete);
            break;
        }
    }

    void objectCall()
    {
        switch (in.byte() % 7) {
        case 0: {
            const QColor c = in.colour();
            const auto t = CurvoObject::PlotType(in.flag() ? in.integer() : in.byte() % 8);
            const double size = in.real();
            const auto ps = CurvoObject::PointStyle(in.flag() ? in.integer() : in.byte() % 11);
            if (own.size() < 24)
                own.push_back(new CurvoObject(c, t, size, ps));
            break;
        }
        case 1:
            if (CurvoObject *o = pickObject())
                objectSetter(o);
            break;
        case 2:
            if (CurvoObject *o = pickObject())
                addPoints(o);
            break;
        case 3:
            if (CurvoObject *o = pickObject()) {
                const QList<CurvoPoint *> before = o->points();
                const int i = in.flag() ? in.integer() : int(in.byte() % 8) - 1;
                o->removePoint(i);
                if (i >= 0 && i < before.size()) {
                    QList<CurvoPoint *> expected = before;
                    expected.removeAt(i);
                    CHECK(o->points() == expected);
                    loosePoints.push_back(before.at(i));
                } else {
                    CHECK(o->points() == before);
                }
            }
            break;
        case 4:
            if (CurvoObject *o = pickObject()) {
                o->clearPoints();
                CHECK(o->points().isEmpty());
            }
            break;
        case 5:
            if (!own.empty()) {
                const size_t i = in.byte() % own.size();
                delete own[i];
                own.erase(own.begin() + long(i));
            }
            break;
        default:
            if (CurvoObject *o = pickObject())
                pointSetter(o);
            break;
        }
    }

    // The Qt properties: the colours and flags read back what was written, the paddings
    // are read-only and report the effective values; and the size hints.
    void propertyCall()
    {
        static const char *const writable[] = {"backgroundColor", "foregroundColor", "gridColor",
                                               "grid", "objectToolTip"};
        const uint8_t which = in.byte() % 6;
        if (which < 3) {
            const QColor c = in.colour();
            CHECK(w->setProperty(writable[which], c));
            CHECK(w->property(writable[which]).value<QColor>() == c);
        } else if (which < 5) {
            const bool b = in.flag();
            CHECK(w->setProperty(writable[which], b));
            CHECK(w->property(writable[which]).toBool() == b);
        } else {
            CHECK(!w->setProperty("leftPadding", in.integer()));
        }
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

    void toolTip()
    {
        const QPoint pos(in.integer(), in.integer());
        const QPoint global = in.flag() ? QPoint(in.integer(), in.integer()) : pos;
        QHelpEvent he(QEvent::ToolTip, pos, global);
        CHECK(QApplication::sendEvent(w.get(), &he));
        CHECK(he.isAccepted());
    }

    void pointsUnder()
    {
        const QPoint p(in.integer(), in.integer());
        const QList<CurvoPoint *> pts = w->pointsUnderPoint(p);
        for (const CurvoPoint *pt : pts) {
            const QPointF m = w->mapToWidget(pt->position());
            CHECK(std::fabs(m.x() - p.x()) + std::fabs(m.y() - p.y()) <= 5.0);
        }
    }

    void maskCall()
    {
        QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
        scratch.fill(Qt::black);
        switch (in.byte() % 7) {
        case 0: w->resetPlotMask(); break;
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
        checkMask(CurvoWidgetPrivateAccess::get(w.get())->plotMask);
    }

    void one(uint8_t op)
    {
        switch (op % 20) {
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
        case 2: w->clearSecondaryLimits(); break;
        case 3: {
            const int value = in.integer();
            switch (in.byte() % 5) {
            case 0: w->setLeftPadding(value); break;
            case 1: w->setRightPadding(value); break;
            case 2: w->setTopPadding(value); break;
            case 3: w->setBottomPadding(value); break;
            default: w->setDefaultPaddings(); break;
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
            w->setShowGrid(bits & 1);
            w->setAntialiasing(bits & 2);
            w->setObjectToolTipShown(bits & 4);
            CHECK(w->isGridShown() == bool(bits & 1) && w->antialiasing() == bool(bits & 2)
                  && w->isObjectToolTipShown() == bool(bits & 4));
            break;
        }
        case 6:
        case 7: axisCall(); break;
        case 8:
        case 9:
        case 10: objectCall(); break;
        case 11:
        case 12: listCall(); break;
        case 13: toolTip(); break;
        case 14: pointsUnder(); break;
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
        case 18: maskCall(); break;
        default: {
            if (in.flag()) {
                propertyCall();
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
};

QImage Session::target;

void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

QApplication *app = nullptr;

void ensureApplication()
{
    if (app)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("CURVO_FUZZ_VERBOSE"))
        qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "curvo_fuzz";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureApplication();
    return 0;
}

// Ends the application, for a caller with a main of its own (the replay program): libFuzzer
// never returns, so its QApplication stays to the end of the process.
extern "C" void curvoFuzzShutdown()
{
    delete app;
    app = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    Session s(data, size);
    s.run();
    return 0;
}

// curvobench: how long a CurvoWidget takes to paint, how much memory its points take and
// how long a tool-tip search over many points takes, next to a bare QPainter that makes
// the same primitive calls ("floor") and next to the plotting libraries found at build
// time. Prints Markdown; --markdown FILE writes the same text to FILE. --help lists the
// options.
//
// This file is the driver: the cells it runs, their timing and the command line. A
// workload is one entry in workloads.cpp, which says what it draws; a backend is one file,
// backend_<name>.cpp, with a Backend subclass and the function that names it (bench.h),
// listed in allBackends() below; report.cpp writes the Markdown.

#include "results.h"

#include <curvoobject.h>
#include <curvopoint.h>
#include <curvowidget.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtGui/QHelpEvent>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The --only name of the tool-tip search, which is timed apart from the plot workloads.
const QString ToolTipKey = QStringLiteral("tooltip");
const QString StreamingKey = QStringLiteral("streaming");
// A streaming frame: this many samples appended, as many dropped in the window case.
constexpr int StreamBatch = 1000;
constexpr int StreamFrames = 2000;

// The backends in the order of the report's columns; a peer is there when its library was
// found at configure time.
std::vector<BackendInfo> allBackends()
{
    std::vector<BackendInfo> v;
    for (std::vector<BackendInfo> (*backends)() : {
                 floorBackends,
                 curvoBackends,
#ifdef CURVOBENCH_HAVE_QCUSTOMPLOT
                 qcustomplotBackends,
#endif
#ifdef CURVOBENCH_HAVE_QWT
                 qwtBackends,
#endif
#ifdef CURVOBENCH_HAVE_QTCHARTS
                 qtChartsBackends,
#endif
         }) {
        for (BackendInfo &b : backends())
            v.push_back(std::move(b));
    }
    return v;
}

// Heap in use, from glibc's allocator statistics (all arenas, mmapped blocks included).
qint64 heapInUse()
{
    const struct mallinfo2 mi = mallinfo2();
    return qint64(mi.uordblks) + qint64(mi.hblkhd);
}

// The first three fields of /proc/loadavg: other work on the machine while it ran.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    QStringList l;
    for (int i = 0; i < qMin(3, fields.size()); ++i)
        l << QString::fromLatin1(fields.at(i));
    return l.join(QLatin1Char(' '));
}

// ---------------------------------------------------------------------------------------
// Timing.

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) * 1e-9;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

struct Timing
{
    double median = 0.0;
    int reps = 0;
};

// Times repeated calls after the caller's warm-up: as many as fill about cellSeconds,
// at least five for calls under 50 ms, three under a second, two under two seconds, and
// one for a slower call.
Timing timeRepeated(const std::function<void()> &f, const Options &opt)
{
    std::vector<double> samples;
    QElapsedTimer t;
    if (opt.fixedReps > 0) {
        for (int i = 0; i < opt.fixedReps; ++i) {
            t.start();
            f();
            samples.push_back(seconds(t));
        }
        return {median(samples), int(samples.size())};
    }
    t.start();
    f();
    const double first = seconds(t);
    samples.push_back(first);
    int total = first > 2.0 ? 1 : int(std::ceil(opt.cellSeconds / qMax(first, 1e-7)));
    if (first < 0.05)
        total = qMax(total, 5);
    else if (first < 1.0)
        total = qMax(total, 3);
    else if (first <= 2.0)
        total = qMax(total, 2);
    total = qMin(total, 100000);
    for (int i = 1; i < total; ++i) {
        t.start();
        f();
        samples.push_back(seconds(t));
    }
    return {median(samples), int(samples.size())};
}

class Bench
{
public:
    explicit Bench(const Options &opt) : m_opt(opt), m_backends(allBackends()) {}

    void run()
    {
        m_results.loadBefore = loadAverage();
        QElapsedTimer total;
        total.start();
        for (const Workload &w : workloads()) {
            if (!selected(w.key))
                continue;
            const QList<int> ns = w.labels ? m_opt.labelNs : m_opt.ns;
            for (int n : ns) {
                if (m_opt.onlyN > 0 && n != m_opt.onlyN)
                    continue;
                const std::vector<QPointF> data = makeData(n);
                for (bool aa : m_opt.aas)
                    for (const BackendInfo &b : m_backends)
                        if (m_opt.onlyBackend.isEmpty() || m_opt.onlyBackend == b.key)
                            runCell({&w, n, aa}, b, data);
            }
        }
        if (m_opt.toolTip && selected(ToolTipKey))
            runToolTip();
        if (m_opt.streaming && selected(StreamingKey))
            runStreaming();
        m_results.totalSeconds = seconds(total);
        m_results.loadAfter = loadAverage();
    }

    QString markdown() const { return markdownReport(m_opt, m_results, m_backends); }

private:
    bool selected(const QString &workload) const
    {
        return m_opt.onlyWorkload.isEmpty() || m_opt.onlyWorkload == workload;
    }

    void runCell(const Case &c, const BackendInfo &b, const std::vector<QPointF> &data)
    {
        const CellKey key{c.workload->key, c.n, c.aa, b.key};
        CellResult &r = m_results.cells[key];
        const QString na = b.notApplicable(*c.workload);
        if (!na.isEmpty()) {
            r.status = CellResult::NotApplicable;
            r.note = na;
            return;
        }
        // A backend that was slow at the last N is not run at a larger one when the
        // estimate would take too long: paint times scale linearly, the time to hand
        // over the data quadratically (some peers build their items in quadratic time).
        const auto lastKey = std::make_tuple(c.workload->key, c.aa, b.key);
        const auto last = m_last.find(lastKey);
        if (last != m_last.end() && last->second.n < c.n) {
            const double scale = double(c.n) / last->second.n;
            const double paint = last->second.paint * scale;
            const double build = last->second.build * scale * scale;
            if (paint > m_opt.maxPaint || build > m_opt.maxBuild) {
                r.status = CellResult::Skipped;
                r.note = paint > m_opt.maxPaint
                        ? QStringLiteral("skipped (about %1 per paint)").arg(formatTime(paint))
                        : QStringLiteral("skipped (about %1 to build)").arg(formatTime(build));
                m_last[lastKey] = {c.n, paint, build};
                progress(c, b, r.note);
                return;
            }
        }

        QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        std::unique_ptr<Backend> backend = b.make();
        backend->setUp(c);
        backend->paint(image); // settles polish, layout and the empty picture
        QCoreApplication::processEvents();
        const qint64 before = heapInUse();
        QElapsedTimer t;
        t.start();
        backend->setData(c, data);
        QCoreApplication::processEvents();
        r.build = seconds(t);
        const qint64 afterData = heapInUse();
        t.start();
        backend->paint(image); // warm-up
        QCoreApplication::processEvents();
        r.warmUp = seconds(t);
        const qint64 afterPaint = heapInUse();
        if (c.workload->dataSet && !c.aa && c.n > 0)
            m_results.memory[std::make_pair(b.key, c.n)] = {double(afterData - before) / c.n,
                                                            double(afterPaint - before) / c.n};

        const Timing timing = timeRepeated([&] { backend->paint(image); }, m_opt);
        r.median = timing.median;
        r.reps = timing.reps;
        m_last[lastKey] = {c.n, r.median, r.build};
        if (!m_opt.imageDir.isEmpty())
            image.save(QStringLiteral("%1/%2-%3-%4-%5.png")
                               .arg(m_opt.imageDir, c.workload->key, QString::number(c.n),
                                    c.aa ? QStringLiteral("aa") : QStringLiteral("noaa"), b.key));
        backend.reset();
        progress(c, b,
                 QStringLiteral("%1 (%2 paints; data handed over in %3, first paint %4)")
                         .arg(formatTime(r.median))
                         .arg(r.reps)
                         .arg(formatTime(r.build), formatTime(r.warmUp)));
    }

    void progress(const Case &c, const BackendInfo &b, const QString &what) const
    {
        std::fprintf(stderr, "%-8s N=%-8d aa=%-3s %-20s %s\n", qPrintable(c.workload->key), c.n,
                     c.aa ? "on" : "off", qPrintable(b.key), what.toLocal8Bit().constData());
    }

    void runToolTip();
    void runStreaming();

    Options m_opt;
    std::vector<BackendInfo> m_backends;
    struct Last
    {
        int n;
        double paint;
        double build;
    };
    std::map<std::tuple<QString, bool, QString>, Last> m_last;
    Results m_results;
};

volatile int g_sink = 0;

// Tool-tip search: a QHelpEvent at a position that no point is near, so that the widget
// maps every point; next to bare loops that map the same points with the same arithmetic.
void Bench::runToolTip()
{
    const int n = m_opt.toolTipN;
    const std::vector<QPointF> data = makeData(n);
    CurvoWidget w(nullptr);
    w.resize(ImageWidth, ImageHeight);
    w.setLimits(XMin, XMax, YMin, YMax);
    auto *o = new CurvoObject(dataColour(), CurvoObject::Points, MarkerSize, CurvoObject::Circle);
    o->setPoints(QVector<QPointF>(data.begin(), data.end()));
    w.addPlotObject(o);
    QImage image(ImageWidth, ImageHeight, QImage::Format_ARGB32_Premultiplied);
    w.render(&image);

    // The top-left corner of the widget lies in the padding, far from every point.
    const QPoint pos(2, 2);
    const QPoint globalPos = w.mapToGlobal(pos);
    auto sendOne = [&] {
        QHelpEvent he(QEvent::ToolTip, pos, globalPos);
        QCoreApplication::sendEvent(&w, &he);
    };

    const QRect area = w.pixRect();
    const QRectF dr = w.dataRect();
    const QPoint p = pos - QPoint(w.leftPadding(), w.topPadding()) - w.contentsRect().topLeft();
    // The widget's mapping: double precision, then rounded to single precision.
    auto within = [&](const QPointF &pt) {
        const double px = area.left() + double(area.width()) * (pt.x() - dr.x()) / dr.width();
        const double py =
                area.top() + double(area.height()) * (dr.y() + dr.height() - pt.y()) / dr.height();
        volatile float fx = float(px);
        volatile float fy = float(py);
        const QPoint q = QPointF(fx, fy).toPoint();
        return qAbs(p.x() - q.x()) + qAbs(p.y() - q.y()) <= 4;
    };
    auto bareArray = [&] {
        QList<const QPointF *> hits;
        for (const QPointF &pt : data)
            if (within(pt))
                hits.append(&pt);
        g_sink = g_sink + hits.size();
    };
    // Point objects of a second object with the same points: the widget's own stays as it
    // was given, without them.
    CurvoObject listed;
    listed.addPoints(QVector<QPointF>(data.begin(), data.end()));
    const QList<CurvoPoint *> points = listed.points();
    auto bareList = [&] {
        QList<CurvoPoint *> hits;
        for (CurvoPoint *pt : points)
            if (within(pt->position()))
                hits.append(pt);
        g_sink = g_sink + hits.size();
    };

    sendOne();
    bareArray();
    bareList();
    m_results.toolTip.n = n;
    const Timing ev = timeRepeated(sendOne, m_opt);
    m_results.toolTip.event = ev.median;
    m_results.toolTip.eventReps = ev.reps;
    m_results.toolTip.bareArray = timeRepeated(bareArray, m_opt).median;
    m_results.toolTip.bareList = timeRepeated(bareList, m_opt).median;
    std::fprintf(stderr, "tooltip  N=%-8d event %s, bare array %s, bare list %s\n", n,
                 formatTime(m_results.toolTip.event).toLocal8Bit().constData(),
                 formatTime(m_results.toolTip.bareArray).toLocal8Bit().constData(),
                 formatTime(m_results.toolTip.bareList).toLocal8Bit().constData());
}

// Streaming: an object that holds N points takes a batch of samples per frame through
// addPoints() from x and y arrays, and in the window case drops as many from the front with
// removePoints(), room reserved as its documentation says. A frame should cost the same at
// every N: what the batch costs.
void Bench::runStreaming()
{
    for (int n : m_opt.streamNs) {
        const std::vector<QPointF> data = makeData(n);
        const QVector<QPointF> positions(data.begin(), data.end());
        QVector<double> x(StreamBatch), y(StreamBatch);
        double next = XMax;
        auto fill = [&] {
            for (int i = 0; i < StreamBatch; ++i) {
                x[i] = next;
                y[i] = 50.0 + 40.0 * std::sin(next);
                next += 1e-3;
            }
        };
        auto perFrame = [&](CurvoObject &o, bool drop) {
            QElapsedTimer t;
            t.start();
            for (int f = 0; f < StreamFrames; ++f) {
                fill();
                o.addPoints(x, y);
                if (drop)
                    o.removePoints(0, StreamBatch);
            }
            return seconds(t) / StreamFrames;
        };
        StreamResult r;
        r.n = n;
        {
            CurvoObject window(dataColour(), CurvoObject::Lines, MarkerSize, CurvoObject::NoPoints);
            window.reserve(n + n / 2 + StreamBatch);
            window.addPoints(positions);
            r.windowFrame = perFrame(window, true);
        }
        {
            CurvoObject growing(dataColour(), CurvoObject::Lines, MarkerSize,
                                CurvoObject::NoPoints);
            growing.setPoints(positions);
            r.appendFrame = perFrame(growing, false);
        }
        m_results.streaming.push_back(r);
        std::fprintf(stderr, "stream   N=%-8d window frame %s, append-only frame %s\n", n,
                     formatTime(r.windowFrame).toLocal8Bit().constData(),
                     formatTime(r.appendFrame).toLocal8Bit().constData());
    }
}

QList<int> parseIntList(const QString &s, bool *ok)
{
    QList<int> v;
    *ok = true;
    for (const QString &part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool good = false;
        const double d = part.trimmed().toDouble(&good);
        if (!good || d < 1 || d > 1e8) {
            *ok = false;
            return {};
        }
        v << int(std::lround(d));
    }
    *ok = !v.isEmpty();
    return v;
}

void usage(FILE *to)
{
    std::fputs(
            "Usage: curvobench [options]\n"
            "  --n LIST            point counts of the plot workloads (default 1e3,1e4,1e5,1e6)\n"
            "  --labels LIST       point counts of the labelled scatter (default 200,1000)\n"
            "  --aa off|on|both    antialiasing (default both)\n"
            "  --only W[:B[:N]]    one workload (scatter, lines, bars, labels, widget, tooltip,\n"
            "                      streaming),\n"
            "                      optionally one backend (floor, curvo, qcustomplot,\n"
            "                      qcustomplot-noadapt, qwt, qtcharts) and one N\n"
            "  --reps K            exactly K timed paints per cell after one warm-up\n"
            "  --cell SECONDS      time to spend on the timed paints of a cell (default 0.4)\n"
            "  --max-paint SECONDS skip cells estimated to paint slower than this (default 3)\n"
            "  --max-build SECONDS skip cells estimated to build slower than this (default 20)\n"
            "  --tooltip-n N       points of the tool-tip search (default 1e6)\n"
            "  --no-memory         leave out the memory table\n"
            "  --no-tooltip        leave out the tool-tip search\n"
            "  --no-streaming      leave out the streaming frames\n"
            "  --images DIR        save the last picture of every cell as PNG into DIR\n"
            "  --markdown FILE     also write the Markdown report to FILE\n",
            to);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    Options opt;
    const QStringList args = QCoreApplication::arguments();
    opt.commandLine = args.mid(1).join(QLatin1Char(' '));
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "curvobench: %s needs a value\n", qPrintable(a));
                std::exit(2);
            }
            return args.at(++i);
        };
        bool ok = true;
        if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            usage(stdout);
            return 0;
        } else if (a == QStringLiteral("--n")) {
            opt.ns = parseIntList(value(), &ok);
        } else if (a == QStringLiteral("--labels")) {
            opt.labelNs = parseIntList(value(), &ok);
        } else if (a == QStringLiteral("--aa")) {
            const QString v = value();
            if (v == QStringLiteral("off"))
                opt.aas = {false};
            else if (v == QStringLiteral("on"))
                opt.aas = {true};
            else if (v == QStringLiteral("both"))
                opt.aas = {false, true};
            else
                ok = false;
        } else if (a == QStringLiteral("--only")) {
            const QStringList parts = value().split(QLatin1Char(':'));
            opt.onlyWorkload = parts.value(0);
            opt.onlyBackend = parts.value(1);
            if (parts.size() > 2) {
                const QList<int> n = parseIntList(parts.at(2), &ok);
                opt.onlyN = ok ? n.first() : 0;
                if (ok && opt.onlyWorkload == ToolTipKey)
                    opt.toolTipN = opt.onlyN;
                else if (ok
                         && (findWorkload(opt.onlyWorkload)
                             && findWorkload(opt.onlyWorkload)->labels))
                    opt.labelNs = n;
                else if (ok)
                    opt.ns = n;
            }
            const Workload *only = findWorkload(opt.onlyWorkload);
            if (!only && opt.onlyWorkload != ToolTipKey && opt.onlyWorkload != StreamingKey)
                ok = false;
            if (!only || !only->dataSet)
                opt.memory = false;
        } else if (a == QStringLiteral("--reps")) {
            opt.fixedReps = value().toInt(&ok);
            ok = ok && opt.fixedReps > 0;
        } else if (a == QStringLiteral("--cell")) {
            opt.cellSeconds = value().toDouble(&ok);
        } else if (a == QStringLiteral("--max-paint")) {
            opt.maxPaint = value().toDouble(&ok);
        } else if (a == QStringLiteral("--max-build")) {
            opt.maxBuild = value().toDouble(&ok);
        } else if (a == QStringLiteral("--tooltip-n")) {
            const QList<int> n = parseIntList(value(), &ok);
            opt.toolTipN = ok ? n.first() : 0;
        } else if (a == QStringLiteral("--no-memory")) {
            opt.memory = false;
        } else if (a == QStringLiteral("--no-tooltip")) {
            opt.toolTip = false;
        } else if (a == QStringLiteral("--no-streaming")) {
            opt.streaming = false;
        } else if (a == QStringLiteral("--images")) {
            opt.imageDir = value();
        } else if (a == QStringLiteral("--markdown")) {
            opt.markdownFile = value();
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "curvobench: bad argument %s\n", qPrintable(a));
            usage(stderr);
            return 2;
        }
    }

    Bench bench(opt);
    bench.run();
    QString text = bench.markdown();
    if (!opt.memory) {
        // The memory figures come from the scatter cells; a partial run leaves them out.
        const int at = text.indexOf(QStringLiteral("## Memory per point"));
        if (at >= 0) {
            const int end = text.indexOf(QStringLiteral("\n## "), at + 1);
            text.remove(at, end < 0 ? text.size() - at : end + 1 - at);
        }
    }

    QTextStream out(stdout);
    out.setCodec("UTF-8");
    out << text;
    out.flush();
    if (!opt.markdownFile.isEmpty()) {
        QFile f(opt.markdownFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "curvobench: cannot write %s\n", qPrintable(opt.markdownFile));
            return 1;
        }
        f.write(text.toUtf8());
    }
    return 0;
}

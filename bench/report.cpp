// The report: the Markdown document that curvobench prints and --markdown writes.

#include "results.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>

#include <algorithm>

// Turns the figures of a finished run into one Markdown text and reads nothing but the run's
// options, its results and a few facts about the machine. The formatting helpers come first, and
// the driver uses formatTime() for its progress lines too. markdownReport() then writes the
// sections in a fixed order, looking up cells by workload, N, antialiasing and backend. The order
// of the backends vector sets the order of columns and rows, so header, separator and data lines
// have to walk it alike. Sections built on optional measurements are left out when those have no
// results.
QString formatTime(double s)
{
    // The number of decimals follows the size, so that short times keep useful digits: 4.2e-6 s
    // gives 4.20 µs and 2.5e-4 s gives 250.0 µs.
    if (s < 1e-3)
        return QString::number(s * 1e6, 'f', s < 1e-5 ? 2 : 1) + QStringLiteral(" µs");
    // Three decimals below 10 ms, two below 100 ms and one above: 0.0123 s gives 12.30 ms.
    if (s < 1.0)
        return QString::number(s * 1e3, 'f',
                               s < 1e-2           ? 3
                                       : s < 1e-1 ? 2
                                                  : 1)
                + QStringLiteral(" ms");
    return QString::number(s, 'f', 2) + QStringLiteral(" s");
}

// Two decimals below ten and one from there on: 1.234 gives ×1.23 and 12.34 gives ×12.3.
QString formatRatio(double r)
{
    return QStringLiteral("×") + QString::number(r, 'f', r < 10 ? 2 : 1);
}

// Shortens round counts to the form the command line accepts, by moving trailing zeros into an
// exponent.
QString formatN(int n)
{
    int e = 0;
    int m = n;
    // Stops at a single digit, so 1000 ends as m = 1, e = 3 and not as zero; an n of 0 never
    // enters the loop and prints as 0.
    while (m >= 10 && m % 10 == 0) {
        m /= 10;
        ++e;
    }
    // Only three or more zeros are worth an exponent: 20000 becomes 2e4 and 15000 becomes 15e3,
    // while 200 and 1500 (m = 15, e = 2) are printed in full.
    if (e >= 3)
        return m == 1 ? QStringLiteral("1e%1").arg(e) : QStringLiteral("%1e%2").arg(m).arg(e);
    return QString::number(n);
}

namespace {

// Takes the first "model name" line, as Linux repeats it for every logical processor. Where the
// file cannot be opened or has no such line, the answer is "unknown" and the report is still
// written.
QString cpuModel()
{
    QFile f(QStringLiteral("/proc/cpuinfo"));
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Read in one go: files under /proc report a size of 0, so a loop that asks for the end of
        // the file could stop before the first line.
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("model name")) {
                const int colon = line.indexOf(':');
                if (colon >= 0)
                    return QString::fromLatin1(line.mid(colon + 1).trimmed());
            }
        }
    }
    return QStringLiteral("unknown");
}

} // namespace

// Call it after the run is over and while the QApplication exists, since the font and platform
// rows ask the application. It changes none of its arguments and writes no file; the caller prints
// the returned text.
QString markdownReport(const Options &opt, const Results &res,
                       const std::vector<BackendInfo> &backends)
{
    QString s;
    QTextStream out(&s);
    // A backend with an empty library adds nothing here, so a second setting of the same library
    // does not name it twice.
    const QString peers = [&] {
        QStringList l;
        for (const BackendInfo &b : backends)
            if (!b.library.isEmpty())
                l << b.library;
        return l.isEmpty() ? QStringLiteral("none found at build time")
                           : l.join(QStringLiteral(", "));
    }();
    // QFontInfo describes the font that was really matched, not the one asked for, so a machine
    // without the requested family shows its substitute in the table.
    const QFontInfo fi(QApplication::font());

    // qVersion() is the Qt loaded at run time and QT_VERSION_STR the one compiled against; the two
    // can differ. The CURVOBENCH_ macros have to be string literals supplied by the build.
    out << "# Benchmarks\n\n"
        << "Written by `curvobench` (bench/curvobench.cpp; `make bench`, or `build/bench/bench/curvobench "
           "--markdown docs/benchmarks.md`). Run `curvobench --help` for the options.\n\n"
        << "| | |\n|---|---|\n"
        << "| date | " << QDateTime::currentDateTime().toString(Qt::ISODate) << " |\n"
        << "| CPU | " << cpuModel() << " |\n"
        << "| cores (QThread::idealThreadCount) | " << QThread::idealThreadCount() << " |\n"
        << "| Qt | " << qVersion() << " (built against " << QT_VERSION_STR << "), platform "
        << QGuiApplication::platformName() << " |\n"
        << "| revision | " << QLatin1String(CURVOBENCH_REVISION) << " (at configure time) |\n"
        << "| compiler | GCC " << QLatin1String(__VERSION__) << ", "
        << QLatin1String(CURVOBENCH_BUILD_FLAGS) << " |\n"
        << "| peers | " << peers << " |\n"
        << "| font | " << fi.family() << ' ' << fi.pointSize() << " pt |\n"
        << "| options | "
        << (opt.commandLine.isEmpty() ? QStringLiteral("(defaults)")
                                      : QStringLiteral("`%1`").arg(opt.commandLine))
        << " |\n"
        << "| run time | " << QString::number(res.totalSeconds, 'f', 0) << " s |\n"
        << "| load average (1, 5, 15 min) | " << res.loadBefore << " before, " << res.loadAfter
        << " after |\n\n";
#ifndef NDEBUG
    // NDEBUG serves as the sign of a release build; a build that keeps its assertions gets this
    // warning.
    out << "**This is not an optimised build: the figures below mean little.**\n\n";
#endif

    // The picture size, the data ranges and the repeat thresholds are spelled out as text here.
    // Whoever changes the constants in bench.h or the limits in timeRepeated() has to change these
    // sentences as well; only the option values follow by themselves.
    out << "## What is measured\n\n"
        << "- Every picture is painted into an 800 x 600 `QImage` (`Format_ARGB32_Premultiplied`) with "
           "antialiasing off and on. The data set is one deterministic sample for every N: x evenly spread "
           "over 0 to 1000, y a slow wave plus noise from a fixed-seed generator, all inside the limits "
           "0 to 1000 by 0 to 100.\n"
        << "- Time per paint: the median over repeated paints after one warm-up paint, repeated until a cell "
           "has taken about "
        << opt.cellSeconds
        << " s: at least five paints when a paint takes less than "
           "50 ms, three below a second, two below two seconds, one above. Each backend builds its own plot afresh for "
           "every cell, and the backends of a cell run one after the other in the same process.\n";
    for (const BackendInfo &b : backends)
        if (!b.description.isEmpty())
            out << "- " << b.description << '\n';
    // Text with characters such as × goes through QStringLiteral because a Qt 5 text stream reads
    // a plain char literal as Latin-1, which would garble them.
    out << QStringLiteral(
            "- Ratios: `×floor` is a backend's time over the floor's; `curvo/peer` is Curvo's time "
            "over the peer's (below 1: Curvo is faster). Peers have no automatic label placement.\n")
        << "- A cell is skipped when the same backend's paint time at the previous N, scaled linearly, would "
           "exceed "
        << opt.maxPaint
        << " s, or its time to take the data set, scaled quadratically (Qt Charts "
           "builds its scatter markers in quadratic time), would exceed "
        << opt.maxBuild
        << " s "
           "(`--max-paint`, `--max-build`).\n\n";

    // Headline figures.
    auto cell = [&](const Workload &w, int n, bool aa, const QString &b) -> const CellResult * {
        // Gives a pointer into res, or null both for a cell that was not run and for one that was
        // skipped or not applicable. Callers that want to show the note of such a cell must look
        // in res.cells themselves.
        const auto it = res.cells.find(CellKey{w.key, n, aa, b});
        return it != res.cells.end() && it->second.status == CellResult::Ok ? &it->second : nullptr;
    };
    auto ratio = [&](const Workload &w, int n, bool aa, const QString &a,
                     const QString &b) -> QString {
        // A time of 12 ms against 4 ms gives ×3.00. A missing side or a zero divisor gives a dash.
        const CellResult *x = cell(w, n, aa, a);
        const CellResult *y = cell(w, n, aa, b);
        return x && y && y->median > 0 ? formatRatio(x->median / y->median) : QStringLiteral("–");
    };
    // Prefers 1e5, else takes the last count as listed, which need not be the largest: "1e6,1e3"
    // gives 1000. The 0 for an empty list matches no cell, so the table then has no such rows.
    const int headN = opt.ns.contains(100000) ? 100000 : (opt.ns.isEmpty() ? 0 : opt.ns.last());
    const int headLabels =
            opt.labelNs.contains(1000) ? 1000 : (opt.labelNs.isEmpty() ? 0 : opt.labelNs.last());
    // Headers and rows both loop over this list, which keeps the ratio columns under their titles.
    QStringList peerKeys;
    for (const BackendInfo &b : backends)
        if (b.peer)
            peerKeys << b.key;
    auto titleOf = [&](const QString &key) {
        for (const BackendInfo &b : backends)
            if (b.key == key)
                return b.title;
        return key;
    };

    out << "## Headline\n\n"
        << "| workload | N | AA | curvo/floor |";
    for (const QString &p : peerKeys)
        out << " curvo/" << titleOf(p) << " |";
    // Markdown renderers expect as many separator cells as header cells: four fixed ones here and
    // one per peer.
    out << "\n|---|---|---|---|";
    for (int i = 0; i < peerKeys.size(); ++i)
        out << "---|";
    out << '\n';
    for (const Workload &w : workloads()) {
        const int n = w.labels ? headLabels : headN;
        for (bool aa : opt.aas) {
            // Without a Curvo time there is nothing to compare, so the row is dropped; a missing
            // floor or peer only leaves a dash in its column.
            if (!cell(w, n, aa, QStringLiteral("curvo")))
                continue;
            out << "| " << w.key << " | " << formatN(n) << " | " << (aa ? "on" : "off") << " | "
                << ratio(w, n, aa, QStringLiteral("curvo"), QStringLiteral("floor")) << " |";
            // "n/a" means that no comparison is meant for labelled workloads, whereas a dash means
            // that a figure is absent.
            for (const QString &p : peerKeys)
                out << ' '
                    << (w.labels ? QStringLiteral("n/a")
                                 : ratio(w, n, aa, QStringLiteral("curvo"), p))
                    << " |";
            out << '\n';
        }
    }
    out << '\n';

    out << "## Time per paint\n\n";
    for (const Workload &w : workloads()) {
        bool any = false;
        // The first part of a cell's key is the workload. Cells of any status count, so a workload
        // keeps its heading even if its cells were all skipped; one that --only left out gets
        // none.
        for (const auto &c : res.cells)
            any = any || std::get<0>(c.first) == w.key;
        if (!any)
            continue;
        out << "### " << w.title << "\n\n| N | AA |";
        for (const BackendInfo &b : backends)
            out << ' ' << b.title << " |";
        for (const QString &p : peerKeys)
            out << " curvo/" << titleOf(p) << " |";
        out << "\n|---|---|";
        for (size_t i = 0; i < backends.size() + size_t(peerKeys.size()); ++i)
            out << "---|";
        out << '\n';
        // The same choice of list as in Bench::run(); if the two differed, measured cells would be
        // missing from the table.
        const QList<int> ns = w.labels ? opt.labelNs : opt.ns;
        for (int n : ns) {
            for (bool aa : opt.aas) {
                bool row = false;
                // Tests for presence and not for success, so that a row made up of notes alone is
                // still printed.
                for (const BackendInfo &b : backends)
                    row = row || res.cells.count(CellKey{w.key, n, aa, b.key});
                if (!row)
                    continue;
                out << "| " << formatN(n) << " | " << (aa ? "on" : "off") << " |";
                // Null when the floor was not run or has no time; the other backends then show
                // their times without a ratio.
                const CellResult *floor = cell(w, n, aa, QStringLiteral("floor"));
                for (const BackendInfo &b : backends) {
                    const auto it = res.cells.find(CellKey{w.key, n, aa, b.key});
                    // The header names every backend, so one without a cell still has to fill its
                    // column.
                    if (it == res.cells.end()) {
                        out << QStringLiteral(" – |");
                        continue;
                    }
                    const CellResult &r = it->second;
                    // The note was set by runCell() and says why there is no time. The floor is
                    // the reference and gets no ratio of its own.
                    if (r.status != CellResult::Ok)
                        out << ' ' << r.note << " |";
                    else if (b.key == QStringLiteral("floor") || !floor)
                        out << ' ' << formatTime(r.median) << " |";
                    else
                        out << ' ' << formatTime(r.median) << " ("
                            << formatRatio(r.median / floor->median) << ") |";
                }
                for (const QString &p : peerKeys)
                    out << ' '
                        << (w.labels ? QStringLiteral("n/a")
                                     : ratio(w, n, aa, QStringLiteral("curvo"), p))
                        << " |";
                out << '\n';
            }
        }
        out << '\n';
    }

    // runCell() stores memory only for data set workloads with antialiasing off, so a run with
    // "--aa on" has no such section.
    if (!res.memory.empty()) {
        // main() finds this heading by its exact text and, under --no-memory, cuts from here to
        // the next line that starts with "## ". Keep the wording in step with main(), and give any
        // heading inside the section a deeper level.
        out << "## Memory per point\n\n"
            << "Heap growth (glibc `mallinfo2()`: bytes in use, mmapped blocks included) while the scatter data "
               "set is handed to an empty plot that has been painted once, divided by N; and the growth up to "
               "the end of the first paint with the data, for what a backend builds lazily. The data set itself, "
               "a `std::vector<QPointF>`, takes 16 bytes per point and exists before; the floor is left out.\n\n"
            << "| backend |";
        // Collected from the results and not from the options, so a count without any memory
        // figure gets no empty column. Sorting makes the columns independent of the order in which
        // the keys come.
        QList<int> ns;
        for (const auto &m : res.memory)
            if (!ns.contains(m.first.second))
                ns << m.first.second;
        std::sort(ns.begin(), ns.end());
        for (int n : ns)
            out << " N = " << formatN(n) << ": data | after paint |";
        out << "\n|---|";
        // Two columns per N, the growth after the hand-over and after the first paint, so
        // separators and dashes come in pairs.
        for (int i = 0; i < ns.size(); ++i)
            out << "---|---|";
        out << '\n';
        for (const BackendInfo &b : backends) {
            if (!b.dataTables)
                continue;
            // A backend without a single figure gets no row here, unlike in the hand-over table
            // below, where it gets dashes.
            bool any = false;
            for (int n : ns)
                any = any || res.memory.count(std::make_pair(b.key, n));
            if (!any)
                continue;
            out << "| " << b.title << " |";
            for (int n : ns) {
                const auto it = res.memory.find(std::make_pair(b.key, n));
                if (it == res.memory.end())
                    out << QStringLiteral(" – | – |");
                else
                    out << ' ' << QString::number(it->second.dataBytesPerPoint, 'f', 1) << " B | "
                        << QString::number(it->second.paintedBytesPerPoint, 'f', 1) << " B |";
            }
            out << '\n';
        }
        out << '\n';
    }

    // How long handing the scatter data set over takes: building points, samples or items.
    const auto dataSet = std::find_if(workloads().cbegin(), workloads().cend(),
                                      [](const Workload &w) { return w.dataSet; });
    // Only the first workload flagged dataSet is shown. The memory results are keyed by backend
    // and N alone, so a second flagged workload would overwrite the figures of the first.
    if (dataSet != workloads().cend()) {
        // Keeps the order of --n, drops repeats, and takes a count as soon as one backend has a
        // time for it with antialiasing off.
        QList<int> ns;
        for (int n : opt.ns)
            for (const BackendInfo &b : backends)
                if (cell(*dataSet, n, false, b.key) && !ns.contains(n))
                    ns << n;
        if (!ns.isEmpty()) {
            out << "## Time to take the data set\n\n"
                << "The time from handing the scatter data set to the empty plot up to the end of the event "
                   "processing that follows (antialiasing off): Curvo's `setPoints` (or `addPoint` calls) and `addPlotObject`, "
                   "the peers' data containers and, for Qt Charts, its graphics items. The floor's figure is "
                   "its own preparation (an equal widget, then the mapped geometry) and is left out.\n\n"
                << "| backend |";
            for (int n : ns)
                out << " N = " << formatN(n) << " |";
            out << "\n|---|";
            for (int i = 0; i < ns.size(); ++i)
                out << "---|";
            out << '\n';
            for (const BackendInfo &b : backends) {
                if (!b.dataTables)
                    continue;
                out << "| " << b.title << " |";
                for (int n : ns) {
                    // build is the time runCell() took around setData() and the event processing
                    // after it, not a paint time.
                    const CellResult *r = cell(*dataSet, n, false, b.key);
                    out << ' ' << (r ? formatTime(r->build) : QStringLiteral("–")) << " |";
                }
                out << '\n';
            }
            out << '\n';
        }
    }

    // runToolTip() sets n, so this leaves the section out when the search was not run.
    if (res.toolTip.n > 0) {
        // The position, the 4 pixel distance and the arithmetic described here repeat what
        // runToolTip() does and must change with it. Both ratios divide the event by a bare loop:
        // 30 ms against 20 ms gives ×1.50, the widget's cost beyond the mapping.
        out << "## Tool-tip search\n\n"
            << "A `CurvoWidget` of 800 x 600 with one object of " << formatN(res.toolTip.n)
            << " points, painted once; `QHelpEvent`s of type `ToolTip` at widget position (2, 2), which is "
               "farther than 4 pixels from every point, are sent with `QCoreApplication::sendEvent`, so that "
               "every point is mapped and none is found. The bare loops map the same points with the same "
               "arithmetic (double precision, rounded to single precision, `QPointF::toPoint`, Manhattan "
               "distance): once over a contiguous `std::vector<QPointF>`, once over a `points()` list through "
               "`CurvoPoint::position()` (of a second object with the same points, so that the widget's object "
               "stays as `setPoints()` gave it, without point objects).\n\n"
            << "| N | per event | bare loop, contiguous array | ratio | bare loop, points() list | ratio |\n"
            << "|---|---|---|---|---|---|\n"
            << "| " << formatN(res.toolTip.n) << " | " << formatTime(res.toolTip.event) << " | "
            << formatTime(res.toolTip.bareArray) << " | "
            << formatRatio(res.toolTip.event / res.toolTip.bareArray) << " | "
            << formatTime(res.toolTip.bareList) << " | "
            << formatRatio(res.toolTip.event / res.toolTip.bareList) << " |\n\n";
    }

    if (!res.streaming.empty()) {
        // The figures in this text stand for StreamBatch, StreamFrames and the reserve() call in
        // runStreaming(); they are not derived from them.
        out << "## Streaming\n\n"
            << "An object of N points (no widget) takes 1000 samples per frame with `addPoints()` from x and y "
               "arrays; in the window case it then drops 1000 points from the front with `removePoints(0, 1000)`, "
               "with 1.5 N + 1000 points reserved. Time per frame, averaged over 2000 frames, so that the array's "
               "occasional growth (append only) and compaction (window) are included; filling the two batch "
               "arrays is part of it. A frame should cost the same at every N.\n\n"
            << "| N | window frame | append-only frame |\n|---|---|---|\n";
        for (const StreamResult &r : res.streaming)
            out << "| " << formatN(r.n) << " | " << formatTime(r.windowFrame) << " | "
                << formatTime(r.appendFrame) << " |\n";
        out << '\n';
    }

    // Written for every run. In the example, "--aa off" keeps it to one cell, and "--reps 3" fixes
    // the count, which would otherwise depend on the slowed-down timing. The cell then makes five
    // paint() calls: one to settle, one to warm up and three timed.
    out << "## Profiling one cell\n\n"
        << "`--only WORKLOAD:BACKEND:N` with `--aa off` and `--reps 3` runs a single cell, for instance under "
           "callgrind:\n\n"
        << "```sh\nvalgrind --tool=callgrind --toggle-collect='CurvoWidget::paintEvent*' \\\n"
           "    build/bench/bench/curvobench --only scatter:curvo:100000 --aa off --reps 3 --no-memory\n"
           "callgrind_annotate --inclusive=yes callgrind.out.*\n```\n";
    // Flushing before the return makes the string complete whatever the stream may still hold.
    out.flush();
    return s;
}

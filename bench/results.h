// What a run measured, the options it ran with, and the report written from them.

#ifndef CURVOBENCH_RESULTS_H
#define CURVOBENCH_RESULTS_H

#include "bench.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

struct Options
{
    QList<int> ns{1000, 10000, 100000, 1000000};
    QList<int> labelNs{200, 1000};
    QList<bool> aas{false, true};
    double cellSeconds = 0.25; // aim of the timed repetitions of one cell
    double maxPaint = 3.0;     // skip a cell whose paint would take longer (estimated)
    double maxBuild = 10.0;    // or whose data would take longer to hand over
    int fixedReps = 0;         // > 0: exactly this many timed paints, after one warm-up
    int toolTipN = 1000000;
    QString onlyWorkload, onlyBackend;
    int onlyN = 0;
    bool memory = true;
    bool toolTip = true;
    bool streaming = true;
    QList<int> streamNs{100000, 1000000};
    QString markdownFile;
    QString imageDir;
    QString commandLine;
};

struct CellResult
{
    enum Status { Ok, NotApplicable, Skipped } status = Ok;
    double median = 0.0;
    int reps = 0;
    double build = 0.0;  // handing the data set over
    double warmUp = 0.0; // the first paint with the data
    QString note;
};

struct MemoryResult
{
    double dataBytesPerPoint = 0.0;
    double paintedBytesPerPoint = 0.0;
};

struct ToolTipResult
{
    int n = 0;
    double event = 0.0;
    double bareArray = 0.0;
    double bareList = 0.0;
    int eventReps = 0;
};

// One streaming row: the time of one frame, averaged over many so that the occasional
// growth or compaction of the point array is paid for in it.
struct StreamResult
{
    int n = 0;
    double windowFrame = 0.0; // Batch points appended and as many dropped from the front
    double appendFrame = 0.0; // Batch points appended
};

using CellKey = std::tuple<QString, int, bool, QString>; // workload, N, antialiasing, backend

struct Results
{
    std::map<CellKey, CellResult> cells;
    std::map<std::pair<QString, int>, MemoryResult> memory; // backend, N
    ToolTipResult toolTip;
    std::vector<StreamResult> streaming;
    double totalSeconds = 0.0;
    QString loadBefore, loadAfter;
};

QString formatTime(double s);
QString formatRatio(double r);
QString formatN(int n);

// The Markdown document: the machine, what is measured, and the tables.
QString markdownReport(const Options &opt, const Results &results,
                       const std::vector<BackendInfo> &backends);

#endif // CURVOBENCH_RESULTS_H

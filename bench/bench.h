// The parts of curvobench that the driver, the backends and the report share: the picture
// every backend paints, the workloads, the data set and the backend interface.

#ifndef CURVOBENCH_BENCH_H
#define CURVOBENCH_BENCH_H

#include <QtCore/QPointF>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <memory>
#include <vector>

class CurvoObject;
class CurvoWidget;
class QImage;

// ---------------------------------------------------------------------------------------
// The picture: an 800 x 600 image, data x from 0 to 1000 and y from 0 to 100.

constexpr int ImageWidth = 800;
constexpr int ImageHeight = 600;
constexpr double XMin = 0.0;
constexpr double XMax = 1000.0;
constexpr double YMin = 0.0;
constexpr double YMax = 100.0;
constexpr double MarkerSize = 3.0; // Curvo's size: the circle's radius
// Plot-only workloads hide the axes; every backend then leaves this margin around the data.
constexpr int PlainMargin = 20;

QColor dataColour();
QString xTitle();
QString yTitle();
QString labelText(int i);

// ---------------------------------------------------------------------------------------
// Workloads. A workload says what is drawn; every backend builds its plot from these
// traits, so a new workload is one entry in the list in workloads.cpp.

struct Workload
{
    QString key;   // --only, progress lines and image names
    QString title; // the heading of its table in the report
    bool markers;  // a filled circle of radius MarkerSize per point
    bool lines;    // a polyline of width 1 through the points
    bool bars;     // a bar per point
    bool labels;   // every point labelled; its sizes come from --labels, and peers have
                   // no automatic label placement
    bool frame;    // axes with tick labels, a grid and two axis titles
    bool dataSet;  // its cells give the memory and data hand-over figures
    bool pan;      // the timed paints are the frames of a drag: see panShift()
};

// The plot workloads, in the order they run and are reported.
const std::vector<Workload> &workloads();
const Workload *findWorkload(const QString &key);

struct Case
{
    const Workload *workload;
    int n;
    bool aa;
};

// The x shift of frame k of a pan, in data units: PanStep pixels of the plot area per frame,
// to the right for PanFrames / 2 frames and back, so that the view stays over the data.
// Curvo is dragged by its navigator (reduced paint on); the peers paint at the shifted range.
constexpr int PanStep = 3;
constexpr int PanFrames = 40;
double panShift(int frame);
QString notPanned(const Workload &w);

// One deterministic data set for every N: x evenly spread over the range, y a slow wave
// with noise from a fixed seed, the same numbers on every machine.
std::vector<QPointF> makeData(int n);

// ---------------------------------------------------------------------------------------
// Backends. Each cell builds a fresh one: setUp() makes the empty plot, one paint settles
// it, setData() hands over the data set (the heap growth over that call is the memory
// figure), and then paint() is timed.

class Backend
{
public:
    virtual ~Backend() = default;
    virtual void setUp(const Case &c) = 0;
    virtual void setData(const Case &c, const std::vector<QPointF> &data) = 0;
    virtual void paint(QImage &image) = 0;
};

struct BackendInfo
{
    QString key;   // --only and the report's columns
    QString title; // the report's name for it
    // The library and version measured, for the report's header, or empty (Curvo itself,
    // or a second setting of a library already named).
    QString library;
    // What is measured, a Markdown list item for the report, or empty.
    QString description;
    bool peer;       // compared with Curvo in the ratio columns
    bool dataTables; // listed in the memory and data hand-over tables
    // Why the backend has no figure for a workload, or an empty string.
    std::function<QString(const Workload &)> notApplicable;
    std::function<std::unique_ptr<Backend>()> make;
};

// One function per backend file; allBackends() in curvobench.cpp lists them in the order
// of the report's columns.
std::vector<BackendInfo> floorBackends();
std::vector<BackendInfo> curvoBackends();
std::vector<BackendInfo> qcustomplotBackends();
std::vector<BackendInfo> qwtBackends();
std::vector<BackendInfo> qtChartsBackends();

// The answer of a backend that draws every workload, and of one without label placement.
QString placesLabels(const Workload &);
QString placesNoLabels(const Workload &w);

// The widget a case paints, and its object, as the curvo backend makes them; the floor
// takes its geometry from the same.
void configureCurvo(CurvoWidget &w, const Case &c);
// In bulk, or (perPoint) one addPoint() call per point.
CurvoObject *makeCurvoObject(const Case &c, const std::vector<QPointF> &data,
                             bool perPoint = false);

#endif // CURVOBENCH_BENCH_H

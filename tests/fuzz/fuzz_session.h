// One input's run: a widget, the objects and points the input makes, and the calls it
// decodes, one after another, with a render after each. The calls are grouped by area:
// fuzz_session.cpp (the run, the widget's own calls and the paint budget),
// fuzz_objects.cpp (plot objects, points and the object list) and fuzz_widgetcalls.cpp
// (axes, properties, tool-tips, the point search and the plot mask), fuzz_legend.cpp (the
// legend), fuzz_navigator.cpp (the navigator's calls and events).

#ifndef CURVO_FUZZ_SESSION_H
#define CURVO_FUZZ_SESSION_H

#include "fuzz_input.h"

#include "curvoobject.h"
#include "curvowidget.h"

#include <QtCore/QDir>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CurvoAxis;
class CurvoLegend;
class CurvoNavigator;
class CurvoPoint;

namespace CurvoFuzz {

// Bounds that keep one input's work finite and small, so that the per-input timeout only
// fires on a real hang: the number of calls, the widget size (MaxExtent), the points and
// label text (MaxLabelLength).
constexpr int MaxSteps = 64;
constexpr int MaxPoints = 3000;
constexpr int LabelBudget = 40000;
// The pixels one paint may touch, estimated from its markers, bars and lines: the mask and
// the raster engine both cost in proportion to the area that a primitive covers, and a
// thousand markers of size 1e300 on a large widget are bounded but far from fast. Paints
// beyond it are skipped (the calls themselves still run), and an input stops after
// InputSeconds, so that the per-input timeout only fires on a real hang.
constexpr double PaintBudget = 6e7;
constexpr double InputSeconds = 2.5;

// Opens the protected members to the harness.
class FuzzWidget : public CurvoWidget
{
public:
    FuzzWidget() : CurvoWidget(nullptr) {}
    using CurvoWidget::drawAxes;
    using CurvoWidget::pointsUnderPoint;
    using CurvoWidget::setPixRect;
};

class Session
{
public:
    Session(const uint8_t *data, size_t size);
    ~Session();
    void run();

private:
    Reader in;
    std::unique_ptr<FuzzWidget> w;
    std::vector<CurvoObject *> own;        // objects outside the widget's list
    std::vector<CurvoPoint *> loosePoints; // points handed back by removePoint and takePoint
    bool autoDelete = true;
    int pointCount = 0;
    int labelBudget = LabelBudget;
    int paints = 0;
    QPointer<CurvoNavigator> nav; // a child of the widget, made by the first call
    static QImage target;         // kept from input to input: large images are costly to map
    QPointer<CurvoLegend> legend; // the widget's child while there is one

    // The run (fuzz_session.cpp).
    void one(uint8_t op);
    double drawCost(const CurvoObject *o) const;
    bool affordable() const;
    void render();
    void checkWidget();

    // Plot objects, points and the object list (fuzz_objects.cpp).
    int countPoints(const CurvoObject *o) const { return o->pointCount(); }
    CurvoObject *pickObject();
    CurvoObject *takeOwn();
    void leftList(const QList<CurvoObject *> &gone);
    void objectCall();
    void objectSetter(CurvoObject *o);
    CurvoPoint *newPoint();
    void pointSetter(CurvoObject *o);
    void addPoints(CurvoObject *o);
    void bulkCall(CurvoObject *o);
    void listCall();

    // Axes, properties, tool-tips, the point search and the plot mask (fuzz_widgetcalls.cpp).
    void axisCall();
    void tickSettingCall(CurvoAxis *a);
    void scaleCall();
    void propertyCall();
    void lookCall();
    void saveCall();
    static QDir saveDir();
    void toolTip();
    void pointsUnder();
    void maskCall();

    // The legend and the objects' names (fuzz_legend.cpp).
    void legendCall();
    // The navigator's calls and the input it answers (fuzz_navigator.cpp).
    void navigatorCall();
};

} // namespace CurvoFuzz

#endif // CURVO_FUZZ_SESSION_H

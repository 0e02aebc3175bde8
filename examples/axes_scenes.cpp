#include "axes_scenes.h"

#include "curvoaxis.h"
#include "curvoobject.h"
#include "curvowidget.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <QtGui/QFont>
#include <QtGui/QPen>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Two power laws over four decades: on log-log axes they are straight lines whose slopes
// are their exponents.
void logLog(CurvoWidget &w)
{
    w.setScale(Qt::Horizontal, CurvoWidget::LogScale);
    w.setScale(Qt::Vertical, CurvoWidget::LogScale);
    w.setLimits(1.0, 1e4, 0.1, 1e8);
    w.setShowGrid(true);
    w.setGridColor(QColor(60, 60, 60));
    w.axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("Frequency [Hz]"));
    w.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("Power"));

    auto *square = new CurvoObject(Qt::cyan, CurvoObject::Lines, 3.0, CurvoObject::Circle);
    square->setShowPoints(true);
    auto *root = new CurvoObject(QColor(255, 160, 0), CurvoObject::Lines, 3.0, CurvoObject::Square);
    root->setShowPoints(true);
    for (int i = 0; i <= 16; ++i) {
        const double f = std::pow(10.0, i / 4.0);
        square->addPoint(f, f * f, i == 12 ? QStringLiteral("f\u00b2") : QString());
        root->addPoint(f, 10.0 * std::pow(f, 1.5),
                       i == 4 ? QStringLiteral("10 f\u00b9\u00b7\u2075") : QString());
    }
    // A point at 0 Hz has no place on a log axis: it is left out of the drawing.
    square->addPoint(0.0, 1.0, QStringLiteral("never drawn"));
    w.addPlotObject(square);
    w.addPlotObject(root);
}

double secondsOf(const QDateTime &t)
{
    return double(t.toMSecsSinceEpoch()) / 1000.0;
}

// Hourly temperatures of a week in March, in UTC: the axis marks the days and labels them
// by date, as the calendar has them.
void week(CurvoWidget &w)
{
    const QDateTime start(QDate(2026, 3, 2), QTime(0, 0), Qt::UTC); // a Monday
    const double t0 = secondsOf(start);
    const double t1 = secondsOf(start.addDays(7));
    w.axis(CurvoWidget::BottomAxis)->setDateTimeAxis(true, Qt::UTC);
    w.axis(CurvoWidget::TopAxis)->setDateTimeAxis(true, Qt::UTC); // its marks at the days too
    w.axis(CurvoWidget::BottomAxis)->setLabel(QStringLiteral("March 2026 (UTC)"));
    w.axis(CurvoWidget::LeftAxis)->setLabel(QStringLiteral("Temperature [\u00b0C]"));
    w.axis(CurvoWidget::LeftAxis)->setTickStep(5.0);
    w.setLimits(t0, t1, -5.0, 20.0);
    w.setShowGrid(true);
    w.setGridColor(QColor(60, 60, 60));

    auto *temps =
            new CurvoObject(QColor(255, 90, 90), CurvoObject::Lines, 2.0, CurvoObject::Circle);
    temps->setLinePen(QPen(QColor(255, 90, 90), 1.5));
    for (int h = 0; h <= 7 * 24; ++h) {
        const double daily = 6.0 * std::sin(2.0 * Pi * (h - 9) / 24.0);
        const double front = 4.0 * std::tanh((h - 80) / 12.0); // a warm front on Thursday
        temps->addPoint(t0 + 3600.0 * h, 6.0 + daily + front);
    }
    w.addPlotObject(temps);
}

// A temperature profile of a lake down to 100 m: depth grows downwards, ticks every 10 m
// with their unit, the end ticks labelled too, in a font of their own.
void depth(CurvoWidget &w)
{
    w.setInverted(Qt::Vertical, true);
    w.setLimits(0.0, 25.0, 0.0, 100.0);
    CurvoAxis *left = w.axis(CurvoWidget::LeftAxis);
    left->setTickStep(10.0);
    left->setEndTickLabelsShown(true);
    left->setTickFormatter([](double v) { return QStringLiteral("%1 m").arg(v); });
    QFont bold(QStringLiteral("DejaVu Sans"), 7);
    bold.setBold(true);
    left->setTickLabelFont(bold);
    left->setLabel(QStringLiteral("Depth"));
    CurvoAxis *bottom = w.axis(CurvoWidget::BottomAxis);
    bottom->setTickStep(5.0);
    bottom->setEndTickLabelsShown(true);
    bottom->setLabel(QStringLiteral("Temperature [\u00b0C]"));

    auto *profile = new CurvoObject(Qt::green, CurvoObject::Lines, 3.0, CurvoObject::Circle);
    profile->setShowPoints(true);
    for (int d = 0; d <= 100; d += 5) {
        const double t = 4.0 + 18.0 / (1.0 + std::exp((d - 25.0) / 4.0));
        profile->addPoint(t, d, d == 25 ? QStringLiteral("thermocline") : QString());
    }
    w.addPlotObject(profile);
}

} // namespace

QString AxesScenes::sceneName(int index)
{
    static const char *const names[] = {"loglog", "week", "depth"};
    return index >= 0 && index < SceneCount ? QString::fromLatin1(names[index]) : QString();
}

void AxesScenes::build(int index, CurvoWidget &w)
{
    switch (index) {
    case 0:
        logLog(w);
        break;
    case 1:
        week(w);
        break;
    case 2:
        depth(w);
        break;
    default:
        break;
    }
}

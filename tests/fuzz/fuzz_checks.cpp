// The checks of the harness.

#include "fuzz_checks.h"

#include "curvoaxis.h"
#include "curvoaxis_p.h"
#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtCore/QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace CurvoFuzz {

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "curvo_fuzz: broken promise: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Ascending marks within the range; none for a range that is not a positive finite length
// from a finite start. The automatic marks number at most 8 major and 32 minor ones;
// chosen steps and counts, log and date-time marks at most 1000 major ones, and minor
// ones a bounded multiple of that.
bool tickListsOk(const CurvoAxis *a, double x0, double length)
{
    const QList<double> major = a->majorTickMarks();
    const QList<double> minor = a->minorTickMarks();
    const bool automatic = a->tickStep() == 0.0 && a->tickCount() == 0 && !a->isDateTimeAxis()
            && !CurvoAxisInternal::isLogScale(a);
    if (automatic ? (major.size() > 8 || minor.size() > 32)
                  : (major.size() > 1000 || minor.size() > 12000))
        return false;
    if (!std::is_sorted(major.cbegin(), major.cend())
        || !std::is_sorted(minor.cbegin(), minor.cend()))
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

// The one place that reaches into the widget's private record: the mask is not API.
const QImage &plotMaskOf(const CurvoWidget *w)
{
    return CurvoWidgetPrivateAccess::get(w)->m_mask.image();
}

// Counts live in the red channel; green and blue stay 0. Eight rows are read, spread
// over the mask, with the first and the last.
void checkMask(const QImage &mask)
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

} // namespace CurvoFuzz

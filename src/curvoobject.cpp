#include "curvoobject.h"

#include "curvobandpainter_p.h"
#include "curvolabelplacer_p.h"
#include "curvomarkerstamps_p.h"
#include "curvomotionpaint_p.h"
#include "curvonumeric_p.h"
#include "curvopassblock_p.h"
#include "curvoobject_p.h"
#include "curvoplotmask_p.h"
#include "curvopoint.h"
#include "curvopointstore_p.h"
#include "curvowidget.h"
#include "curvowidget_p.h"

#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>

#include <cmath>
#include <optional>
#include <vector>

using namespace CurvoNumeric;

/// \cond PRIVATE
class CurvoObject::Private
{
public:
    Private() : m_type(), m_pointStyle(NoPoints), m_size(0.0) {}

    void drawBars(QPainter *painter, CurvoWidget *pw) const;
    void drawLines(QPainter *painter, CurvoWidget *pw) const;
    bool drawLinesInBands(QPainter *painter, CurvoWidget *pw, bool batch) const;
    void drawMarkers(QPainter *painter, CurvoWidget *pw) const;
    void drawLabels(QPainter *painter, CurvoWidget *pw) const;
    // Warns when the store took fewer points than it was given (it was full).
    void reportTaken(const char *where, int taken, int asked) const;

    // No back pointer: nothing in the record calls its object. The tool-tip search reads
    // m_points through CurvoObjectPrivateAccess.
    CurvoPointStore m_points;
    PlotTypes m_type;
    PointStyle m_pointStyle;
    double m_size;
    QPen m_pen;
    QPen m_linePen;
    QPen m_barPen;
    QPen m_labelPen;
    QBrush m_brush;
    QBrush m_barBrush;
    QString m_name; // what a legend or a caller shows for the data set; empty by default
};

namespace {

// Pixel coordinates handed to the painter stay within this distance of the plot area:
// geometry further out is cut down to it, which paints the same pixels inside the area
// and keeps the rasterizer away from coordinates it cannot represent.
constexpr double FarLimit = 1048576.0; // 2^20

bool isFar(double v, int extent)
{
    return v < -FarLimit || v > extent + FarLimit;
}

// Cuts the segment a-b to the rectangle of the far limits (Liang-Barsky); false when
// nothing of it remains.
bool clipFar(QPointF &a, QPointF &b, const QRect &area)
{
    const double xmin = -FarLimit, xmax = area.width() + FarLimit;
    const double ymin = -FarLimit, ymax = area.height() + FarLimit;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0.0, t1 = 1.0;
    const double pv[4] = {-dx, dx, -dy, dy};
    const double qv[4] = {a.x() - xmin, xmax - a.x(), a.y() - ymin, ymax - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (pv[i] == 0.0) {
            if (qv[i] < 0.0)
                return false;
            continue;
        }
        const double t = qv[i] / pv[i];
        if (pv[i] < 0.0)
            t0 = qMax(t0, t);
        else
            t1 = qMin(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF a0 = a;
    if (t0 > 0.0)
        a = QPointF(a0.x() + t0 * dx, a0.y() + t0 * dy);
    if (t1 < 1.0)
        b = QPointF(a0.x() + t1 * dx, a0.y() + t1 * dy);
    return true;
}

// How far a stroke with pen reaches beyond its geometry: half the pen (a miter as long as
// the pen's limit allows), antialiasing, and a pixel of slack. A band paints the primitives
// that come this close to its rows, a strip those that come this close to its columns.
double penReach(const QPen &pen)
{
    const double width = pen.style() == Qt::NoPen ? 0.0 : qMax(1.0, pen.widthF());
    return 0.5 * width * qMax(2.0, pen.miterLimit()) + 2.0;
}

} // namespace

// The passes read the positions from the store's array, which draw() has refreshed from
// the point objects that exist; no point object is made for drawing.

void CurvoObject::Private::drawBars(QPainter *painter, CurvoWidget *pw) const
{
    painter->setPen(m_barPen);
    painter->setBrush(m_barBrush);
    const QRect area = pw->pixRect();
    const int n = m_points.count();
    const QPointF *positions = m_points.positions();
    const bool ownWidths = m_points.hasBarWidths();
    CurvoPointStore::Cursor cursor(m_points);
    // On a log scale 0 lies nowhere: bars rise from the lower limit instead.
    const double base = pw->scale(Qt::Vertical) == CurvoWidget::LogScale ? pw->dataRect().y() : 0.0;
    // Many bars are painted in strips at once: collected here, painted while the mask is
    // raised. Strips of columns, not bands of rows: every bar reaches down to its base, so
    // the band at the base would paint them all.
    CurvoBandPainter strips(painter, area, qint64(n) * CurvoBandPainter::WorkPerPrimitive,
                            CurvoBandPainter::Columns);
    const bool banded = strips.isBanded();
    // The pass's block: room for every bar, handed back when the pass ends.
    std::optional<CurvoPassBlock> block;
    QRectF *collected = banded ? block.emplace(size_t(n) * sizeof(QRectF)).at<QRectF>() : nullptr;
    qsizetype bars = 0;
    double w = 0.0;
    for (int i = 0; i < n; ++i) {
        const QPointF pos = positions[i];
        const double bw = ownWidths ? cursor.barWidth(i) : 0.0;
        if (bw == 0.0) {
            if (i < n - 1)
                w = positions[i + 1].x() - pos.x();
        } else {
            w = bw;
        }
        const QPointF a = pw->mapToWidget(QPointF(pos.x() - 0.5 * w, base));
        const QPointF b = pw->mapToWidget(QPointF(pos.x() + 0.5 * w, pos.y()));
        if (!isFinite(a) || !isFinite(b))
            continue;
        QRectF bar = QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()).normalized();
        if (isFar(bar.left(), area.width()) || isFar(bar.right(), area.width())
            || isFar(bar.top(), area.height()) || isFar(bar.bottom(), area.height())) {
            // Cut from the corners: next to a huge extent, the rectangle's own x + width
            // and y + height lose the near edge (a bar to 1e31 would end at 0, not at 50).
            // On a negative plot area the upper bound lies below the lower one, which wins
            // (qBound asserts there in Qt 6).
            const auto bound = [](double lo, double v, double hi) { return qMax(lo, qMin(hi, v)); };
            const double l = bound(-FarLimit, qMin(a.x(), b.x()), area.width() + FarLimit);
            const double r = bound(-FarLimit, qMax(a.x(), b.x()), area.width() + FarLimit);
            const double t = bound(-FarLimit, qMin(a.y(), b.y()), area.height() + FarLimit);
            const double bt = bound(-FarLimit, qMax(a.y(), b.y()), area.height() + FarLimit);
            bar = QRectF(QPointF(l, t), QPointF(r, bt));
        }
        if (banded) {
            new (collected + bars++) QRectF(bar);
            continue;
        }
        painter->drawRect(bar);
        pw->maskRect(bar, CurvoPlotMask::BarWeight);
    }
    if (!banded)
        return;
    // A strip paints every bar that comes within the pen's reach of its columns, whole and
    // with the pass's clip: whatever the pens and the antialiasing, its columns then get
    // what the one painter gives them (curvobandpainter.cpp).
    const QRectF *const all = collected;
    const CurvoBandPainter &s = strips;
    const double reach = penReach(m_barPen);
    strips.startRanges([all, bars, &s, reach](QPainter *p, int first, int last) {
        const double left = s.bandLeft(first) - reach, right = s.bandRight(last) + reach;
        for (qsizetype i = 0; i < bars; ++i) {
            const QRectF &bar = all[i];
            if (bar.right() >= left && bar.left() < right)
                p->drawRect(bar);
        }
    });
    for (qsizetype i = 0; i < bars; ++i)
        pw->maskRect(all[i], CurvoPlotMask::BarWeight);
    strips.finish();
}

namespace {

// Qt's raster engine paints an array of segments in one drawLines() call exactly as it
// paints them one by one, and faster, for solid pens up to 1 px wide with square or round
// caps under a translation: with flat caps the aliased ends differ, and wider pens are
// stroked as one outline, where a translucent pen blends the overlaps once. Devices that
// record or export primitives get the segments one by one, as drawn.
bool batchesLines(const QPainter *painter, const QPen &pen)
{
    const QPaintEngine *engine = painter->paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && pen.style() == Qt::SolidLine
            && pen.widthF() <= 1.0
            && (pen.capStyle() == Qt::SquareCap || pen.capStyle() == Qt::RoundCap)
            && painter->deviceTransform().type() <= QTransform::TxTranslate;
}

} // namespace

void CurvoObject::Private::drawLines(QPainter *painter, CurvoWidget *pw) const
{
    painter->setPen(m_linePen);
    const QRect area = pw->pixRect();
    const int n = m_points.count();
    if (n < 2)
        return;
    const bool batch = batchesLines(painter, m_linePen);
    constexpr int Batch = 256; // segments handed over in one call
    QLineF segments[Batch];
    int pending = 0;
    // In motion a line much denser than the pixels goes through fewer points, unmasked.
    const QPointF *positions = m_points.positions();
    CurvoMotionPaint *motion = CurvoMotionPaint::during(painter, pw);
    const QVector<int> *kept = motion && CurvoMotionPaint::isDense(n, area)
            ? &motion->reduceLine(m_points, pw, m_linePen)
            : nullptr;
    if (kept && kept->isEmpty())
        return; // nothing of it lies near the plot area
    if (!kept && drawLinesInBands(painter, pw, batch))
        return;
    const int m = kept ? kept->size() : n;
    // The whole line is mapped at once (as mapToWidget() maps each point), and its mask is
    // raised from the mapped points, when the mask is read: the mask takes them, in the
    // storage of a line it dropped where it has one.
    std::vector<QPointF> mapped;
    auto *wd = CurvoWidgetPrivateAccess::get(pw);
    if (!kept) {
        wd->m_mask.reuseLaterStorage(mapped);
        mapped.resize(size_t(n));
        wd->m_mapping.mapPoints(positions, mapped.data(), n);
    }
    const auto mappedAt = [&](int j) {
        return kept ? pw->mapToWidget(positions[kept->at(j)]) : mapped[size_t(j)];
    };
    QPointF prev = mappedAt(0);
    for (int j = 1; j < m; ++j) {
        const QPointF cur = mappedAt(j);
        if (kept && !motion->joins(kept->at(j - 1), kept->at(j))) {
            prev = cur;
            continue;
        }
        if (isFinite(prev) && isFinite(cur)) {
            QPointF a = prev, b = cur;
            const bool far = isFar(a.x(), area.width()) || isFar(a.y(), area.height())
                    || isFar(b.x(), area.width()) || isFar(b.y(), area.height());
            if (!far || clipFar(a, b, area)) {
                if (!batch) {
                    painter->drawLine(QLineF(a, b));
                } else {
                    segments[pending++] = QLineF(a, b);
                    if (pending == Batch) {
                        painter->drawLines(segments, pending);
                        pending = 0;
                    }
                }
            }
        }
        prev = cur;
    }
    if (pending)
        painter->drawLines(segments, pending);
    if (kept)
        motion->drawSpans(painter, m_linePen, area);
    else // as maskAlongLine() of each segment, which skips those with an end that is not finite
        wd->m_mask.raisePolylineLater(mapped, CurvoPlotMask::LineWeight, wd->m_pixRect);
}

// Many segments are painted in bands at once, the calling thread painting one of them; the
// mask is walked along them when it is read. Pens wider than 1 px are not exact in bands
// (curvobandpainter.cpp). Returns false, having drawn nothing, where the segments are
// painted serially.
bool CurvoObject::Private::drawLinesInBands(QPainter *painter, CurvoWidget *pw, bool batch) const
{
    const QRect area = pw->pixRect();
    const int n = m_points.count();
    if (m_linePen.style() == Qt::NoPen || !(m_linePen.widthF() <= 1.0))
        return false;
    CurvoBandPainter bands(painter, area,
                           qint64(n - 1)
                                   * (batch ? CurvoBandPainter::WorkPerSegment
                                            : CurvoBandPainter::WorkPerPrimitive));
    if (!bands.isBanded())
        return false;
    const QPointF *positions = m_points.positions();
    // The mapped points are the pass's one array as large as the line: each band makes the
    // segments from them as it goes, and the mask takes them for its walk (in the storage
    // of a line it dropped where it has one).
    auto *wd = CurvoWidgetPrivateAccess::get(pw);
    std::vector<QPointF> mapped;
    wd->m_mask.reuseLaterStorage(mapped);
    mapped.resize(size_t(n));
    // Mapped at once, as mapToWidget() maps each point.
    wd->m_mapping.mapPoints(positions, mapped.data(), n);
    const QPointF *const points = mapped.data();
    const double reach = penReach(m_linePen);
    const CurvoBandPainter &bp = bands;
    bands.startRanges([points, n, area, &bp, reach, batch](QPainter *p, int first, int last) {
        const double top = bp.bandTop(first) - reach, bottom = bp.bandBottom(last) + reach;
        const auto beside = [top, bottom](const QPointF &a, const QPointF &b) {
            return qMax(a.y(), b.y()) < top || qMin(a.y(), b.y()) >= bottom;
        };
        constexpr int Batch = 256; // segments handed over in one call
        QLineF pending[Batch];
        int count = 0;
        for (int j = 1; j < n; ++j) {
            QPointF a = points[j - 1], b = points[j];
            if (!isFinite(a) || !isFinite(b) || beside(a, b))
                continue;
            const bool far = isFar(a.x(), area.width()) || isFar(a.y(), area.height())
                    || isFar(b.x(), area.width()) || isFar(b.y(), area.height());
            // A far segment is cut to the area first, which may leave it beside the rows.
            if (far && (!clipFar(a, b, area) || beside(a, b)))
                continue;
            if (!batch) {
                p->drawLine(QLineF(a, b));
                continue;
            }
            pending[count++] = QLineF(a, b);
            if (count == Batch) {
                p->drawLines(pending, count);
                count = 0;
            }
        }
        if (count)
            p->drawLines(pending, count);
    });
    // As maskAlongLine() of each segment, which skips those with an end that is not finite.
    wd->m_mask.raisePolylineLater(mapped, CurvoPlotMask::LineWeight, wd->m_pixRect);
    bands.finish();
    return true;
}

void CurvoObject::Private::drawMarkers(QPainter *painter, CurvoWidget *pw) const
{
    const QRect area = pw->pixRect();
    const double s = m_size;
    // A marker whose square is not finite (a size that is not, or one so large that 2s
    // overflows) covers no definite area: it is masked (which ignores non-finite
    // rectangles) but not drawn.
    const bool drawable = qIsFinite(s) && qIsFinite(2 * s);
    const bool letters = m_pointStyle == Letter;
    // Set up with the painter's pen and brush at the first marker drawn.
    std::optional<CurvoMarkerStamps> stamps;
    const int n = m_points.count();
    const QPointF *positions = m_points.positions();
    CurvoPointStore::Cursor cursor(m_points);
    // In motion markers much denser than the pixels are drawn once per position, unmasked.
    CurvoMotionPaint *motion = CurvoMotionPaint::during(painter, pw);
    const QVector<CurvoMotionPaint::Marker> *reduced =
            motion && CurvoMotionPaint::isDense(n, area) ? &motion->reduceMarkers(m_points, pw)
                                                         : nullptr;
    if (reduced && !letters && drawable && !reduced->isEmpty()) {
        painter->setPen(m_pen);
        painter->setBrush(m_brush);
        if (motion->drawMarkerImages(painter, *reduced, m_pointStyle, s, area))
            return;
    }
    // Shapes are drawn after the loop, all in one pass (which may paint in bands), their
    // mask raised just before; the mask is memory of its own, so neither the picture nor
    // the mask changes. The centres of a frame in motion (reduced, as many as the
    // pixels at most) are kept from frame to frame.
    thread_local std::vector<QPointF> kept;
    std::vector<QPointF> &centres = kept; // one look-up of the thread's copy
    centres.clear();
    auto *wd = CurvoWidgetPrivateAccess::get(pw);
    const CurvoMapping &mapping = wd->m_mapping;
    // Shapes of all the points: mapped (as mapToWidget() maps each point) and those in the
    // area kept, in chunks at once, each chunk's kept centres then moved to their place in
    // order. One block for the pass: the centres, and as much room again, where the points
    // are mapped and then the mask's squares and the markers' plan take turns.
    const bool chunked = !reduced && drawable && !letters;
    std::optional<CurvoPassBlock> block;
    const QPointF *shapes = nullptr;
    qsizetype shapeCount = 0;
    void *scratch = nullptr;
    if (chunked && n > 0) {
        const size_t room = CurvoPassBlock::aligned(
                qMax(size_t(n) * sizeof(QPointF), CurvoMarkerStamps::planBytes(n)));
        block.emplace(2 * room);
        QPointF *const out = block->at<QPointF>(room);
        QPointF *const inArea = block->at<QPointF>();
        // Each chunk maps and sifts at least this many points: fewer cost more to hand out.
        constexpr qint64 MinPointsPerChunk = 32768;
        const int chunks = CurvoBandPainter::chunkCount(n, MinPointsPerChunk);
        std::vector<qsizetype> keptCount(size_t(qMax(1, chunks)) + 1, 0);
        const auto begin = [&](int chunk) { return qsizetype(qint64(n) * chunk / chunks); };
        CurvoBandPainter::forChunks(chunks, [&](int chunk) {
            const qsizetype from = begin(chunk), to = begin(chunk + 1);
            mapping.mapPoints(positions + from, out + from, to - from);
            qsizetype k = from;
            for (qsizetype i = from; i < to; ++i) {
                if (roundsInto(area, out[i]))
                    out[k++] = out[i];
            }
            keptCount[size_t(chunk) + 1] = k - from;
        });
        for (int chunk = 0; chunk < chunks; ++chunk)
            keptCount[size_t(chunk) + 1] += keptCount[size_t(chunk)];
        shapeCount = keptCount[size_t(qMax(0, chunks))];
        CurvoBandPainter::forChunks(chunks, [&](int chunk) {
            const qsizetype from = begin(chunk);
            const qsizetype length = keptCount[size_t(chunk) + 1] - keptCount[size_t(chunk)];
            std::copy(out + from, out + from + length, inArea + keptCount[size_t(chunk)]);
        });
        shapes = inArea;
        scratch = out;
        if (shapeCount > 0) {
            painter->setPen(m_pen);
            painter->setBrush(m_brush);
            stamps.emplace(painter, m_pointStyle, s, area);
        }
    }
    // The markers drawn one by one: mapped at once, as mapToWidget() maps each point.
    std::optional<CurvoPassBlock> mappedBlock;
    const QPointF *mapped = nullptr;
    if (!chunked && !reduced) {
        mappedBlock.emplace(size_t(n) * sizeof(QPointF));
        mapping.mapPoints(positions, mappedBlock->at<QPointF>(), n);
        mapped = mappedBlock->at<QPointF>();
    }
    const int m = chunked ? 0 : reduced ? reduced->size() : n;
    for (int j = 0; j < m; ++j) {
        const int i = reduced ? reduced->at(j).index : j;
        const QPointF c = reduced ? reduced->at(j).pos : mapped[j];
        if (!roundsInto(area, c))
            continue;
        const QRectF square(c.x() - s, c.y() - s, 2 * s, 2 * s);
        if (!reduced && (!drawable || letters))
            pw->maskRect(square, CurvoPlotMask::MarkerWeight);
        if (!stamps) {
            painter->setPen(m_pen);
            painter->setBrush(m_brush);
            stamps.emplace(painter, m_pointStyle, s, area);
        }
        if (!drawable)
            continue;
        if (letters) {
            // Text is drawn where the point is: glyphs are placed by the font engine.
            const QString letter = cursor.label(i).left(1);
            if (!letter.isEmpty())
                painter->drawText(square, Qt::AlignCenter, letter);
        } else {
            centres.push_back(c);
        }
    }
    if (!stamps)
        return;
    if (!chunked) {
        shapes = centres.data();
        shapeCount = qsizetype(centres.size());
    }
    // The shapes' mask is raised while the bands paint: it is memory of its own.
    const auto raiseMask = [&] {
        if (reduced)
            return;
        // As maskRect() of each marker's square, from c - s to (c - s) + 2s.
        wd->m_mask.raiseSquares(shapes, shapeCount, s, CurvoPlotMask::MarkerWeight,
                                wd->m_pixRect, static_cast<QRect *>(scratch));
    };
    // Raised first, as it shares out its rows among the threads the bands use too; the
    // squares are done with when the plan takes their place.
    raiseMask();
    stamps->drawMany(shapes, shapeCount, scratch);
}

void CurvoObject::Private::drawLabels(QPainter *painter, CurvoWidget *pw) const
{
    painter->setPen(m_labelPen);
    const QRect area = pw->pixRect();
    const QPointF *positions = m_points.positions();
    // What placeLabel() does for a point object, from the position and the label as stored.
    auto *wd = CurvoWidgetPrivateAccess::get(pw);
    CurvoLabelPlacer placer(wd->m_mask, wd->m_pixRect, &wd->m_labelMeasures);
    // In motion a label keeps the place the last exact paint found for it.
    const CurvoMotionPaint *motion = CurvoMotionPaint::during(painter, pw);
    m_points.forEachLabel([&](int i, const QString &text) {
        const QPointF pos = pw->mapToWidget(positions[i]);
        if (!roundsInto(area, pos))
            return;
        QRectF box;
        if (motion && motion->keptLabel(&m_points, i, pos, &box)) {
            CurvoLabelPlacer::draw(painter, box, pos, text, &wd->m_labelMeasures);
            return;
        }
        box = placer.place(painter, pos, text);
        wd->m_motion.rememberLabel(&m_points, i, box, pos);
    });
}

void CurvoObject::Private::reportTaken(const char *where, int taken, int asked) const
{
    if (taken < asked)
        qWarning("CurvoObject::%s: an object holds at most %d points; %d of %d were not added",
                 where, m_points.maxPoints(), asked - taken, asked);
}

/// \endcond

/*!
    \class CurvoObject
    \brief One data set of a CurvoWidget: an ordered list of points and the style they are
    drawn in.

    An object draws markers, connecting lines, bars or any combination of them, each with
    its own pen and brush. It owns its points from the moment they are added. It has no
    signals: after changing an object that is shown, call the widget's update().

    Application code creates objects, fills them with points, styles them and hands them
    to CurvoWidget::addPlotObject(); every function here is for it, except draw(), which
    the widget's paint event calls. How the passes are drawn is told in \ref drawing.

    Points are stored compactly: 16 bytes each for a position, and a label or a bar width
    only where a point has one. A point becomes a CurvoPoint object only when it is added
    as one or asked for through points(), takePoint() or CurvoWidget's point search; that
    object is then the point's one record, read afresh at every paint. Large and live data
    sets go in with addPoints() or setPoints() and are read back with pointCount(),
    position(), label() and barWidth(), which make no objects. For a live plot, append
    each batch and drop the oldest points with removePoints(0, n): both cost what the
    batch costs (see examples/streaming).
*/

/*!
    \enum CurvoObject::PlotType
    Flags that say what an object draws; PlotTypes combines them.
*/

/*!
    \typedef CurvoObject::PlotTypes
    A combination of PlotType flags.
*/

/*!
    \enum CurvoObject::PointStyle
    The marker shapes. A value outside the enumerators draws no marker.
*/

/*!
    Creates an empty object drawing with plot type \a t, markers of style \a ps and
    half-extent \a size pixels, and every pen and brush in the colour \a c.
*/
CurvoObject::CurvoObject(const QColor &c, PlotType t, double size, PointStyle ps) : d(new Private)
{
    setBrush(QBrush(c, Qt::SolidPattern));
    setBarBrush(QBrush(c, Qt::SolidPattern));
    setPen(QPen(brush(), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    setLinePen(pen());
    setBarPen(pen());
    setLabelPen(pen());
    d->m_type |= t;
    setSize(size);
    setPointStyle(ps);
}

/*! Destroys the object and every point in it. */
CurvoObject::~CurvoObject()
{
    delete d;
}

/*! Returns the plot types drawn. */
CurvoObject::PlotTypes CurvoObject::plotTypes() const
{
    return d->m_type;
}

/*! Switches the point markers on or off. */
void CurvoObject::setShowPoints(bool b)
{
    d->m_type.setFlag(Points, b);
}

/*! Switches the connecting lines on or off. */
void CurvoObject::setShowLines(bool b)
{
    d->m_type.setFlag(Lines, b);
}

/*! Switches the bars on or off. */
void CurvoObject::setShowBars(bool b)
{
    d->m_type.setFlag(Bars, b);
}

/*! Returns the marker size in pixels: the radius of a circle, half the side of a square. */
double CurvoObject::size() const
{
    return d->m_size;
}

/*! Sets the marker size to \a s pixels, stored unchanged. */
void CurvoObject::setSize(double s)
{
    d->m_size = s;
}

/*! Returns the marker shape. */
CurvoObject::PointStyle CurvoObject::pointStyle() const
{
    return d->m_pointStyle;
}

/*! Sets the marker shape to \a p; values outside the enumerators draw no marker. */
void CurvoObject::setPointStyle(PointStyle p)
{
    d->m_pointStyle = p;
}

/*! Returns the pen that outlines the markers. */
const QPen &CurvoObject::pen() const
{
    return d->m_pen;
}

/*! Sets the marker pen to \a p. */
void CurvoObject::setPen(const QPen &p)
{
    d->m_pen = p;
}

/*! Returns the pen of the connecting lines. */
const QPen &CurvoObject::linePen() const
{
    return d->m_linePen;
}

/*! Sets the connecting line pen to \a p. */
void CurvoObject::setLinePen(const QPen &p)
{
    d->m_linePen = p;
}

/*! Returns the pen that outlines the bars. */
const QPen &CurvoObject::barPen() const
{
    return d->m_barPen;
}

/*! Sets the bar pen to \a p. */
void CurvoObject::setBarPen(const QPen &p)
{
    d->m_barPen = p;
}

/*! Returns the pen of the label text. */
const QPen &CurvoObject::labelPen() const
{
    return d->m_labelPen;
}

/*! Sets the label pen to \a p. */
void CurvoObject::setLabelPen(const QPen &p)
{
    d->m_labelPen = p;
}

/*! Returns the brush that fills the markers. */
const QBrush CurvoObject::brush() const
{
    return d->m_brush;
}

/*! Sets the marker brush to \a b. */
void CurvoObject::setBrush(const QBrush &b)
{
    d->m_brush = b;
}

/*! Returns the brush that fills the bars. */
const QBrush CurvoObject::barBrush() const
{
    return d->m_barBrush;
}

/*! Sets the bar brush to \a b. */
void CurvoObject::setBarBrush(const QBrush &b)
{
    d->m_barBrush = b;
}

/*!
    Returns the name of the data set, empty by default. The name is not drawn by the
    object itself; it is there for a legend or for the caller's own bookkeeping.
*/
QString CurvoObject::name() const
{
    return d->m_name;
}

/*! Sets the name of the data set to \a name; any text is kept as it is. */
void CurvoObject::setName(const QString &name)
{
    d->m_name = name;
}

/*!
    Returns the points in order as CurvoPoint objects; they stay owned by the object, which
    deletes them in clearPoints(), removePoints() and its destructor.

    Points added in bulk (addPoints(), setPoints()) or as values (addPoint() with a
    position) are stored compactly and get their CurvoPoint objects only here: the first
    call after points were added or removed costs time and memory in proportion to
    pointCount() (a CurvoPoint for each point that has none yet), later calls return the
    same implicitly shared list without copying. A point object, once made, stays the
    point's one record: changing it changes what the object draws at the next paint. To
    read points without making objects, use pointCount(), position(), label() and
    barWidth().
*/
QList<CurvoPoint *> CurvoObject::points() const
{
    return d->m_points.points();
}

/*! Appends a new point at \a p with \a label and \a barWidth. */
void CurvoObject::addPoint(const QPointF &p, const QString &label, double barWidth)
{
    d->reportTaken("addPoint", d->m_points.append(p, label, barWidth), 1);
}

/*!
    Appends \a p and takes ownership of it; a null pointer is ignored. The object reads
    the point's position, label and bar width afresh at every paint.
*/
void CurvoObject::addPoint(CurvoPoint *p)
{
    if (p)
        d->reportTaken("addPoint", d->m_points.append(p), 1);
}

/*! Appends a new point at (\a x, \a y) with \a label and \a barWidth. */
void CurvoObject::addPoint(double x, double y, const QString &label, double barWidth)
{
    addPoint(QPointF(x, y), label, barWidth);
}

/*!
    Takes the point at \a index out of the list without deleting it: a CurvoPoint of it
    that the caller fetched with points() is the caller's from then on. An index out of
    range is ignored. takePoint() does the same and returns the point.
*/
void CurvoObject::removePoint(int index)
{
    d->m_points.removeAt(index);
}

/*! Deletes every point and empties the list. */
void CurvoObject::clearPoints()
{
    d->m_points.clear();
}

/*! Returns the number of points, without making CurvoPoint objects. \sa points() */
int CurvoObject::pointCount() const
{
    return d->m_points.count();
}

/*!
    Returns the position of the point at \a index in data units, or (0, 0) for an index
    out of range. Reads the point's CurvoPoint where it has one; makes none.
*/
QPointF CurvoObject::position(int index) const
{
    return d->m_points.position(index);
}

/*!
    Returns the label of the point at \a index, or a null string for a point without one
    and an index out of range. Makes no CurvoPoint.
*/
QString CurvoObject::label(int index) const
{
    return d->m_points.label(index);
}

/*!
    Returns the bar width of the point at \a index, or 0 for an index out of range. Makes
    no CurvoPoint.
*/
double CurvoObject::barWidth(int index) const
{
    return d->m_points.barWidth(index);
}

/*!
    Makes room for \a count points in all, so that appending up to that many allocates
    nothing. A hint only: a count not above pointCount() or above the most points an
    object holds (100 000 000) is ignored.

    Points removed from the front with removePoints() leave their room behind until they
    are half as many as the points that remain, when the object moves the rest down: a
    sliding window of \e n points appended in batches of \e b never allocates once
    1.5 \e n + \e b points are reserved.
*/
void CurvoObject::reserve(int count)
{
    d->m_points.reserve(count);
}

/*!
    Appends a point at each of \a positions, without labels and with bar width 0, in time
    proportional to their number (amortised: the store grows by doubling; reserve()
    avoids the growth). Each costs 16 bytes; no CurvoPoint is made.

    A live plot appends each new batch this way and drops the oldest points with
    removePoints(0, n), which is as cheap as the batch:
    \code
    samples->addPoints(batch);
    if (samples->pointCount() > window)
        samples->removePoints(0, samples->pointCount() - window);
    plot->update();
    \endcode
    \sa setPoints()
*/
void CurvoObject::addPoints(const QVector<QPointF> &positions)
{
    const int n = int(positions.size());
    d->reportTaken("addPoints", d->m_points.append(positions.constData(), n), n);
}

/*!
    Appends a point at each of \a positions, the i-th with the i-th of \a labels and
    \a barWidths. Points beyond the end of either list get no label or a bar width of 0;
    labels and widths beyond the end of \a positions are ignored, with a warning. Only
    points with a non-empty label or a width other than 0 cost more than 16 bytes.
*/
void CurvoObject::addPoints(const QVector<QPointF> &positions, const QStringList &labels,
                            const QVector<double> &barWidths)
{
    const int n = int(positions.size());
    const int nl = int(labels.size()), nb = int(barWidths.size());
    if (nl > n || nb > n)
        qWarning("CurvoObject::addPoints: %d positions, %d labels and %d bar widths; the labels "
                 "and widths without a position are ignored",
                 n, nl, nb);
    d->reportTaken("addPoints",
                   d->m_points.append(positions.constData(), n, labels, barWidths.constData(), nb),
                   n);
}

/*!
    Appends the points (\a x[i], \a y[i]) without labels and with bar width 0. When the
    arrays differ in length, only as many points as the shorter one holds are added, with
    a warning.
*/
void CurvoObject::addPoints(const QVector<double> &x, const QVector<double> &y)
{
    const int nx = int(x.size()), ny = int(y.size());
    if (nx != ny)
        qWarning("CurvoObject::addPoints: %d x values and %d y values; the %d without a partner "
                 "are ignored",
                 nx, ny, qAbs(nx - ny));
    const int n = qMin(nx, ny);
    d->reportTaken("addPoints", d->m_points.append(x.constData(), y.constData(), n), n);
}

/*!
    Replaces every point by points at \a positions, without labels and with bar width 0.
    The old points are deleted, as clearPoints() does. The object shares the caller's
    array instead of copying it (Qt's implicit sharing): it costs no memory of its own
    until either side changes its copy, and the first point appended afterwards copies it
    once.
*/
void CurvoObject::setPoints(const QVector<QPointF> &positions)
{
    const int n = int(positions.size());
    d->reportTaken("setPoints", d->m_points.adopt(positions), n);
}

/*!
    Takes the point at \a index out of the list and returns it: the caller owns it and
    deletes it. Returns a null pointer for an index out of range. A point stored
    compactly gets its CurvoPoint here.
*/
CurvoPoint *CurvoObject::takePoint(int index)
{
    return d->m_points.take(index);
}

/*!
    Removes \a count points from index \a first on and deletes them, CurvoPoint objects
    fetched with points() included (unlike removePoint(), which hands the point to the
    caller). A range that reaches past the end stops there; a negative count, or a first
    index out of range, removes nothing. Removing from the front costs time in proportion
    to \a count (amortised), which makes a sliding window cheap; elsewhere the later points
    move up.
*/
void CurvoObject::removePoints(int first, int count)
{
    d->m_points.removeRange(first, count);
}

/*!
    Draws the object with \a painter onto the widget \a pw: first its bars, then its
    connecting lines, then its markers, raising \a pw's plot mask under each, and finally
    its labels through CurvoWidget::placeLabel(). Leaves the painter's pen at labelPen().

    Called by the widget's paint event for every object in its list, with its own painter,
    translated to the plot area and clipped to it. Application code does not call it; a
    CurvoWidget subclass that paints by itself may, with a painter begun on that widget
    during its paint event.
*/
void CurvoObject::draw(QPainter *painter, CurvoWidget *pw)
{
    if (!painter || !pw)
        return;
    d->m_points.refreshPositions();
    if (d->m_type & Bars)
        d->drawBars(painter, pw);
    if (d->m_type & Lines)
        d->drawLines(painter, pw);
    if (d->m_type & Points)
        d->drawMarkers(painter, pw);
    d->drawLabels(painter, pw);
}

/// \cond PRIVATE
CurvoPointStore &CurvoObjectPrivateAccess::store(CurvoObject *o)
{
    return o->d->m_points;
}

const CurvoPointStore &CurvoObjectPrivateAccess::store(const CurvoObject *o)
{
    return o->d->m_points;
}
/// \endcond

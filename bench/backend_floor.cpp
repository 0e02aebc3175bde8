// The floor: a bare QPainter making the primitive calls of Curvo's paint.

#include "bench.h"

#include <curvoaxis.h>
#include <curvoobject.h>
#include <curvopoint.h>
#include <curvowidget.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>

namespace {

// Does the expensive work once in setData(), where a temporary widget, configured like the one in
// the Curvo backend, yields pens, colours, fonts and mapped pixel geometry, all copied into plain
// lists. After that, paint() only replays those lists, and clips them to the plot area except for
// the frame. setUp() has to come first, then setData(), then any number of paints. The label flags
// are shared, because a label is measured in setData() and drawn in paint(), and its rectangle
// fits only if both use the same alignment.
constexpr int LabelFlags = Qt::TextSingleLine | Qt::AlignCenter;

// The floor: a bare QPainter making the primitive calls that Curvo's paint makes, with the
// same pens, brushes, translation and clipping, at pixel positions computed beforehand
// with the widget's own mapping. It has no plot mask, no mapping and no label search: the
// labels are drawn where the search starts, centred on their points.
class FloorBackend : public Backend
{
public:
    // The copy holds only a pointer to the workload, so the workload has to outlive this backend;
    // paint() still reads its frame flag.
    void setUp(const Case &c) override { m_case = c; }

    void setData(const Case &c, const std::vector<QPointF> &data) override
    {
        // Lives only for this call: whatever paint() needs has to be copied out before the
        // function returns.
        CurvoWidget w(nullptr);
        configureCurvo(w, c);
        // A resize event gives the hidden widget its plot area, which its mapping uses.
        QResizeEvent resize(w.size(), QSize());
        QCoreApplication::sendEvent(&w, &resize);
        m_area = w.pixRect();
        // The half pixel puts whole-number coordinates on pixel centres instead of on the borders
        // between pixels.
        m_translation = QPointF(w.leftPadding() + 0.5, w.topPadding() + 0.5);
        m_background = w.backgroundColor();
        CurvoObject *o = makeCurvoObject(c, data);
        w.addPlotObject(o);
        // Labels are measured for an image, the device the floor paints on.
        const QImage metricsDevice(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_pen = o->pen();
        m_brush = o->brush();
        m_linePen = o->linePen();
        m_barPen = o->barPen();
        m_barBrush = o->barBrush();
        m_labelPen = o->labelPen();
        // Read without making point objects, as the object's own drawing reads them.
        const int n = o->pointCount();
        const CurvoObject::PlotTypes types = o->plotTypes();

        if (types & CurvoObject::Bars) {
            // Declared outside the loop so that a last bar with no width of its own reuses the
            // width before it. For x = 0, 1, 2 without explicit widths, the first two bars take
            // the distance to the next point, 1, and the third keeps that 1. A lone bar without a
            // width stays at 0.
            double width = 0.0;
            for (int i = 0; i < n; ++i) {
                const QPointF pt = o->position(i);
                if (o->barWidth(i) != 0.0)
                    width = o->barWidth(i);
                else if (i < n - 1)
                    width = o->position(i + 1).x() - pt.x();
                const QPointF a = w.mapToWidget(QPointF(pt.x() - 0.5 * width, 0.0));
                const QPointF b = w.mapToWidget(QPointF(pt.x() + 0.5 * width, pt.y()));
                // One corner lies at data y = 0 and the other at the value, so the sign of the
                // value decides which is higher on screen; normalized() turns a negative height
                // into a proper rectangle.
                m_bars.push_back(QRectF(a.x(), a.y(), b.x() - a.x(), b.y() - a.y()).normalized());
            }
        }
        // The check also keeps position(0) from being read on an empty object. Each end point is
        // carried over as the next start, so n points are mapped once each and give n - 1 separate
        // lines.
        if ((types & CurvoObject::Lines) && n > 1) {
            QPointF prev = w.mapToWidget(o->position(0));
            for (int i = 1; i < n; ++i) {
                const QPointF cur = w.mapToWidget(o->position(i));
                m_segments.push_back(QLineF(prev, cur));
                prev = cur;
            }
        }
        if (types & CurvoObject::Points) {
            const double s = o->size();
            // The size acts as a radius: with s = 3, a point at (100, 50) gives a 6 x 6 box
            // starting at (97, 47). The test uses the rounded centre and accepts the edge of the
            // area, so a marker near the border is kept whole here and cut by the clip in paint().
            for (int i = 0; i < n; ++i) {
                const QPointF q = w.mapToWidget(o->position(i));
                if (m_area.contains(q.toPoint(), false))
                    m_markers.push_back(QRectF(q.x() - s, q.y() - s, 2 * s, 2 * s));
            }
        }
        const QFontMetricsF fm(w.font(), &metricsDevice);
        // Runs for every plot type, since labels do not depend on markers being shown. The text's
        // bounding box grows evenly around the 1 x 1 rectangle at the point, which centres it
        // there.
        for (int i = 0; i < n; ++i) {
            const QString text = o->label(i);
            if (text.isEmpty())
                continue;
            const QPointF q = w.mapToWidget(o->position(i));
            if (m_area.contains(q.toPoint(), false))
                m_labels.push_back(
                        {fm.boundingRect(QRectF(q.x(), q.y(), 1, 1), LabelFlags, text), text});
        }
        // Has to run while the widget still exists and after m_area is set, as it reads the axes
        // and scales to that area.
        if (c.workload->frame)
            prepareAxes(w);
    }

    // Changes no member, so each frame repeats the same calls. Bars come first, then lines,
    // markers and labels, so that later groups lie on top; the frame is drawn last.
    void paint(QImage &image) override
    {
        QPainter p;
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing, m_case.aa);
        // Filled before the translation, so that it covers the image from its own corner.
        p.fillRect(QRect(0, 0, ImageWidth, ImageHeight), m_background);
        p.translate(m_translation);
        // Set after the translation, because m_area is in the same plot coordinates as the stored
        // primitives.
        p.setClipRect(m_area, Qt::ReplaceClip);
        p.setClipping(true);
        if (!m_bars.empty()) {
            p.setPen(m_barPen);
            p.setBrush(m_barBrush);
            for (const QRectF &r : m_bars)
                p.drawRect(r);
        }
        if (!m_segments.empty()) {
            p.setPen(m_linePen);
            for (const QLineF &l : m_segments)
                p.drawLine(l);
        }
        if (!m_markers.empty()) {
            p.setPen(m_pen);
            p.setBrush(m_brush);
            for (const QRectF &r : m_markers)
                p.drawEllipse(r);
        }
        p.setPen(m_labelPen);
        for (const Label &l : m_labels)
            p.drawText(l.rect, LabelFlags, l.text);
        // Tick labels and titles lie outside the plot area, at negative coordinates or beyond its
        // width and height, and would be cut off by the clip.
        p.setClipping(false);
        if (m_case.workload->frame)
            paintAxes(p);
        p.end();
    }

private:
    // The rectangle is the measured one, kept so that paint() does no measuring of its own.
    struct Label
    {
        QRectF rect;
        QString text;
    };
    // One primitive of the frame, in the order the widget draws them.
    struct AxisOp
    {
        // Selects the fields that count: IntLine uses intLine, Line uses line, and Text uses box,
        // flags and text; RotatedText uses those three and origin. The other fields are left
        // empty.
        enum Kind { IntLine, Line, Text, RotatedText } kind;
        QLine intLine;
        QLineF line;
        QRect box;
        int flags;
        QString text;
        QPointF origin; // RotatedText: where the painter is moved before it turns
    };

    // The frame of the widget workload: grid, axis lines, ticks, tick labels and titles,
    // worked out from the axes' tick marks as the widget's frame drawing does.
    void prepareAxes(CurvoWidget &w)
    {
        const int wd = m_area.width();
        const int ht = m_area.height();
        const QRectF dr = w.dataRect();
        // Linear maps from data to plot pixels; y is flipped because pixel rows grow downwards. In
        // an area 760 x 560 showing 0 to 10 by 0 to 1, x = 2.5 lands at 190 and y = 0.25 at 420.
        auto xAt = [&](double v) { return wd * (v - dr.x()) / dr.width(); };
        auto yAt = [&](double v) { return ht * (1.0 - (v - dr.y()) / dr.height()); };

        m_grid = w.isGridShown();
        m_gridColour = w.gridColor();
        m_foreground = w.foregroundColor();
        if (m_grid) {
            for (double v : w.axis(CurvoWidget::BottomAxis)->majorTickMarks())
                m_gridLines.push_back(QLineF(xAt(v), 0.0, xAt(v), ht));
            for (double v : w.axis(CurvoWidget::LeftAxis)->majorTickMarks())
                m_gridLines.push_back(QLineF(0.0, yAt(v), wd, yAt(v)));
        }
        m_font = w.font();
        // Two points smaller than the widget's font but at least 1, so 10 becomes 8 and 2 becomes
        // 1. A font sized in pixels reports a point size of -1 and is left alone.
        if (m_font.pointSize() > 0)
            m_font.setPointSize(qMax(1, m_font.pointSize() - 2));

        for (CurvoWidget::Axis side : {CurvoWidget::BottomAxis, CurvoWidget::LeftAxis,
                                       CurvoWidget::TopAxis, CurvoWidget::RightAxis}) {
            const CurvoAxis *axis = w.axis(side);
            if (!axis->isVisible())
                continue;
            const bool horizontal = side == CurvoWidget::BottomAxis || side == CurvoWidget::TopAxis;
            const int extent = horizontal ? wd : ht;
            // The fixed coordinate of the axis line: y for the horizontal axes, x for the vertical
            // ones.
            const int base = side == CurvoWidget::BottomAxis ? ht
                    : side == CurvoWidget::RightAxis         ? wd
                                                             : 0;
            const double inward =
                    (side == CurvoWidget::BottomAxis || side == CurvoWidget::RightAxis) ? -1.0
                                                                                        : 1.0;
            // Ticks point into the plot: on a bottom axis at 560, a tick of length 10 ends at 550,
            // and on a top axis at 10.
            auto tick = [&](double at, double length) {
                const double tip = base + inward * length;
                return horizontal ? QLineF(at, base, at, tip) : QLineF(base, at, tip, at);
            };
            AxisOp line{AxisOp::IntLine,
                        horizontal ? QLine(0, base, wd, base) : QLine(base, 0, base, ht),
                        QLineF(),
                        QRect(),
                        0,
                        QString(),
                        QPointF()};
            m_axisOps.push_back(line);
            for (double v : axis->majorTickMarks()) {
                const double at = horizontal ? xAt(v) : yAt(v);
                // Ticks exactly on a corner are dropped together with their labels, since the skip
                // comes before the label code.
                if (!(at > 0.0 && at < extent))
                    continue;
                m_axisOps.push_back(
                        {AxisOp::Line, QLine(), tick(at, 10.0), QRect(), 0, QString(), QPointF()});
                if (!axis->areTickLabelsShown())
                    continue;
                // Label boxes are placed on whole pixels, so a tick at 190.7 uses 190. The boxes
                // are small, and TextDontClip lets longer text run past them. On the left the box
                // ends 4 pixels short of the axis, and the right alignment lets long numbers grow
                // outwards.
                const int i = int(at);
                QRect box;
                int flags = Qt::AlignCenter | Qt::TextDontClip;
                switch (side) {
                case CurvoWidget::BottomAxis:
                    box = QRect(i - 10, ht + 10, 20, 10);
                    break;
                case CurvoWidget::TopAxis:
                    box = QRect(i - 10, -10, 20, 10);
                    break;
                case CurvoWidget::LeftAxis:
                    box = QRect(-24, i - 4, 20, 8);
                    flags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip;
                    break;
                case CurvoWidget::RightAxis:
                    box = QRect(wd + 4, i - 4, 20, 8);
                    flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
                    break;
                }
                m_axisOps.push_back({AxisOp::Text, QLine(), QLineF(), box, flags,
                                     axis->tickLabel(v), QPointF()});
            }
            for (double v : axis->minorTickMarks()) {
                const double at = horizontal ? xAt(v) : yAt(v);
                if (at > 0.0 && at < extent)
                    m_axisOps.push_back({AxisOp::Line, QLine(), tick(at, 4.0), QRect(), 0,
                                         QString(), QPointF()});
            }
            const QString title = axis->label();
            if (title.isEmpty())
                continue;
            // Titles on vertical axes are laid out as if horizontal, in a box as long as the axis
            // is high, starting at its lower end. After the quarter turn, the left title fills x
            // from -60 to -40 and reads upwards.
            if (side == CurvoWidget::BottomAxis)
                m_axisOps.push_back({AxisOp::Text, QLine(), QLineF(), QRect(0, ht + 40, wd, 20),
                                     Qt::AlignCenter, title, QPointF()});
            else if (side == CurvoWidget::TopAxis)
                m_axisOps.push_back({AxisOp::Text, QLine(), QLineF(), QRect(0, -60, wd, 20),
                                     Qt::AlignCenter, title, QPointF()});
            else
                m_axisOps.push_back({AxisOp::RotatedText, QLine(), QLineF(), QRect(0, 0, ht, 20),
                                     Qt::AlignCenter, title,
                                     side == CurvoWidget::LeftAxis ? QPointF(-60.0, ht)
                                                                   : QPointF(wd + 40, ht)});
        }
    }

    // Relies on paint() having kept the translation and switched clipping off. The grid goes
    // first, so that axis lines and ticks cover it.
    void paintAxes(QPainter &p) const
    {
        if (m_grid) {
            p.setPen(m_gridColour);
            for (const QLineF &l : m_gridLines)
                p.drawLine(l);
        }
        p.setPen(m_foreground);
        p.setBrush(Qt::NoBrush);
        p.setFont(m_font);
        for (const AxisOp &op : m_axisOps) {
            switch (op.kind) {
            case AxisOp::IntLine:
                p.drawLine(op.intLine.x1(), op.intLine.y1(), op.intLine.x2(), op.intLine.y2());
                break;
            case AxisOp::Line:
                p.drawLine(op.line);
                break;
            case AxisOp::Text:
                p.drawText(op.box, op.flags, op.text);
                break;
            case AxisOp::RotatedText:
                // Moving before turning makes the text rotate about its own origin; save and
                // restore keep both from reaching the next operation.
                p.save();
                p.translate(op.origin);
                p.rotate(-90.0);
                p.drawText(op.box, op.flags, op.text);
                p.restore();
                break;
            }
        }
    }

    // The workload is null until setUp() has run.
    Case m_case{nullptr, 0, false};
    QRect m_area;
    QPointF m_translation;
    QColor m_background;
    QPen m_pen, m_linePen, m_barPen, m_labelPen;
    QBrush m_brush, m_barBrush;
    // setData() appends to these lists without clearing them, so one instance serves one data set.
    std::vector<QRectF> m_bars;
    std::vector<QLineF> m_segments;
    std::vector<QRectF> m_markers;
    std::vector<Label> m_labels;
    bool m_grid = false;
    QColor m_gridColour, m_foreground;
    QFont m_font;
    std::vector<QLineF> m_gridLines;
    std::vector<AxisOp> m_axisOps;
};

} // namespace

// The factory makes a new backend on each call, so the lists start out empty.
std::vector<BackendInfo> floorBackends()
{
    return {{QStringLiteral("floor"), QStringLiteral("floor"), QString(),
             QStringLiteral(
                     "`floor`: a bare `QPainter` making exactly the primitive calls of Curvo's paint (the "
                     "same pens and brushes; `drawEllipse`, `drawLine(QLineF)`, `drawRect`, `drawText` at "
                     "the same pixel positions, computed beforehand with the widget's mapping; the same "
                     "translation and clipping), without plot mask, mapping or label placement. Its labels "
                     "are drawn with `drawText(QRectF, flags, text)` where the label search starts, centred "
                     "on the point. In the widget workload it also makes the frame's calls (grid, axis "
                     "lines, ticks, tick labels, titles)."),
             false, false, notPanned, [] { return std::unique_ptr<Backend>(new FloorBackend); }}};
}

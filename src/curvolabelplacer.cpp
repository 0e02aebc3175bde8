#include "curvolabelplacer_p.h"

#include "curvoplotmask_p.h"

#include <QtGui/QBrush>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>

#include <cmath>

namespace {

// The walk stops once the box covers fewer counts than this share of its pixels.
constexpr double StopFraction = 0.05;
// A label whose centre lies further than this from its point gets a callout.
constexpr float CalloutDistance = 20.0f;
// The callout box's corner radius, in percent of half its width and height.
constexpr double CalloutRoundness = 25.0;
constexpr int TextFlags = Qt::TextSingleLine | Qt::AlignCenter;
// The width a label's line is laid out in: wider than any text, so that nothing wraps.
constexpr qreal LineWidth = 1 << 24;

// Where the line to a point leaves the callout box along one direction: the near edge, or
// the centre where the point lies within the box's extent.
float calloutEnd(double low, double high, double centre, double at)
{
    if (high < at)
        return float(high);
    if (low > at)
        return float(low);
    return float(centre);
}

// The same box bit for bit: a step and its reverse need not give back the same doubles.
bool sameRect(const QRectF &a, const QRectF &b)
{
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Whether drawText(box, TextFlags, text) lays text out as nothing more than a line of its
// characters: none that the call treats on its own (line breaks, tabs, mnemonics, length
// variants, other control characters) nor separators of lines and paragraphs.
bool plainText(const QString &text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == '&' || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace

bool CurvoLabelMeasures::sameMetrics(const QFont &font, QPaintDevice *device) const
{
    const int dpiX = device ? device->logicalDpiX() : 0, dpiY = device ? device->logicalDpiY() : 0;
    const qreal ratio = device ? device->devicePixelRatioF() : 0;
    return dpiX == m_dpiX && dpiY == m_dpiY && ratio == m_ratio && font == m_font;
}

// The box the label's text takes centred on pos: the search's start.
QRectF CurvoLabelMeasures::startBox(const QFont &font, QPaintDevice *device, const QPointF &pos,
                                    const QString &label)
{
    if (!sameMetrics(font, device) || m_boxes.size() >= MaxEntries) {
        m_boxes.clear();
        m_layouts = 0;
        m_font = font;
        m_dpiX = device ? device->logicalDpiX() : 0;
        m_dpiY = device ? device->logicalDpiY() : 0;
        m_ratio = device ? device->devicePixelRatioF() : 0;
    }
    Entry &entry = m_boxes[label];
    // The same position bit for bit (a new entry's equals none).
    if (!(entry.pos.x() == pos.x() && entry.pos.y() == pos.y())) {
        const QFontMetricsF fm(font, device);
        entry.box = fm.boundingRect(QRectF(pos.x(), pos.y(), 1, 1), TextFlags, label);
        entry.pos = pos;
    }
    return entry.box;
}

// The text as one line in the painter's direction, drawn from the box's top left corner
// and centred across it. That is drawText()'s own line where the line fills the box exactly,
// its top at the box's top, which is checked here; a text that does not, or is not plain,
// keeps drawText(). tst_curvolabelplacer compares the two pixel for pixel.
void CurvoLabelMeasures::layOut(Entry &entry, QPainter *painter, const QSizeF &size,
                                const QString &label)
{
    if (entry.layout) {
        entry.layout.reset();
        --m_layouts;
    }
    entry.direct = true;
    if (!plainText(label) || m_layouts >= MaxLayouts)
        return;
    auto layout = std::make_shared<QTextLayout>(label, painter->font(), painter->device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(painter->layoutDirection());
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (!line.isValid()) {
        layout->endLayout();
        return;
    }
    line.setLineWidth(LineWidth);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    if (layout->lineCount() != 1 || line.naturalTextWidth() != size.width()
        || line.ascent() + line.descent() != size.height())
        return;
    entry.size = size;
    entry.advance = line.horizontalAdvance();
    entry.direction = painter->layoutDirection();
    entry.layout = std::move(layout);
    entry.direct = false;
    ++m_layouts;
}

void CurvoLabelMeasures::drawText(QPainter *painter, const QRectF &box, const QString &label)
{
    QPaintEngine *engine = painter->paintEngine();
    // Other engines (printers, PDF, SVG, recordings) receive the call itself; so does a
    // label that was not measured with this font at this resolution.
    const auto it = engine && engine->type() == QPaintEngine::Raster
                    && sameMetrics(painter->font(), painter->device())
            ? m_boxes.find(label)
            : m_boxes.end();
    if (it != m_boxes.end()) {
        Entry &entry = *it;
        if (!entry.direct && (!entry.layout || entry.direction != painter->layoutDirection()))
            layOut(entry, painter, box.size(), label);
        if (entry.layout && entry.size == box.size()) {
            entry.layout->draw(painter,
                               QPointF(box.x() + (box.width() - entry.advance) / 2, box.y()));
            return;
        }
    }
    painter->drawText(box, TextFlags, label);
}

CurvoLabelPlacer::CurvoLabelPlacer(CurvoPlotMask &mask, const QRect &area,
                                   CurvoLabelMeasures *measures)
    : m_mask(mask), m_area(area), m_measures(measures)
{
}

// Draws label with the painter's pen and font where the search puts it, with a callout when
// that is far from pos, and raises the mask under it; returns the label's box.
QRectF CurvoLabelPlacer::place(QPainter *painter, const QPointF &pos, const QString &label)
{
    QRectF start;
    if (m_measures) {
        start = m_measures->startBox(painter->font(), painter->device(), pos, label);
    } else {
        const QFontMetricsF fm(painter->font(), painter->device());
        start = fm.boundingRect(QRectF(pos.x(), pos.y(), 1, 1), TextFlags, label);
    }
    const QRectF box = search(start);

    draw(painter, box, pos, label, m_measures);
    m_mask.raiseRect(box, CurvoPlotMask::LabelWeight, m_area);
    return box;
}

// The label in its box, and the callout when the box lies far from pos.
void CurvoLabelPlacer::draw(QPainter *painter, const QRectF &box, const QPointF &pos,
                            const QString &label, CurvoLabelMeasures *measures)
{
    if (measures)
        measures->drawText(painter, box, label);
    else
        painter->drawText(box, TextFlags, label);
    drawCallout(painter, box, pos);
}

// Each step moves the box by half its size to the cheapest of the four neighbours that is
// cheaper than where it is (the earlier of down, up, left, right on a tie). At a dead end the
// walk starts again from the start box with a first move not taken yet; once every first
// move has been tried, the cheapest dead end wins.
//
// Only comparisons with the cost decide, so a neighbour is costed only as far as it can
// still win: up to the cost where it stands, or up to the cheapest neighbour so far (a later
// one must be cheaper still). The first moves from the start are the exception: whether
// each is at least as costly as the start rules it out for the restarts, so they are costed
// up to the start's cost. A neighbour that is exactly the box the walk came from cost more
// than where it stands and is not costed at all. Untried first moves are skipped as well.
QRectF CurvoLabelPlacer::search(const QRectF &start) const
{
    const float xStep = float(0.5 * start.width());
    const float yStep = float(0.5 * start.height());
    const float maxCost = float((StopFraction * start.width()) * start.height());

    QRectF bestRect = start;
    float bestCost = m_mask.cost(bestRect);
    const float startCost = bestCost;

    int iter = 0;
    unsigned tried = 0; // the first moves already taken or ruled out, one bit per index
    constexpr unsigned AllTried = 0xfu;
    bool haveBad = false;
    float bestBadCost = 0.0f;
    QRectF bestBadRect;
    QRectF cameFrom; // where the last step started; compared only once iter > 0

    while (bestCost > maxCost) {
        const QRectF cand[4] = {
                bestRect.translated(0.0, double(yStep)),
                bestRect.translated(0.0, -double(yStep)),
                bestRect.translated(-double(xStep), 0.0),
                bestRect.translated(double(xStep), 0.0),
        };
        float cost[4];
        int imin = -1;
        for (int i = 0; i < 4; ++i) {
            if (iter == 0) {
                if (tried & (1u << i))
                    continue;
                cost[i] = m_mask.cost(cand[i], bestCost);
                if (cost[i] >= bestCost) {
                    tried |= 1u << i;
                    continue;
                }
            } else {
                if (sameRect(cand[i], cameFrom))
                    continue;
                cost[i] = m_mask.cost(cand[i], imin < 0 ? bestCost : cost[imin]);
                if (!(cost[i] < bestCost))
                    continue;
            }
            if (imin < 0 || cost[i] < cost[imin])
                imin = i;
        }
        if (iter == 0 && imin >= 0)
            tried |= 1u << imin;

        if (imin >= 0) {
            cameFrom = bestRect;
            bestRect = cand[imin];
            bestCost = cost[imin];
            ++iter;
            continue;
        }

        if (!haveBad || bestCost < bestBadCost) {
            haveBad = true;
            bestBadCost = bestCost;
            bestBadRect = bestRect;
        }
        if (tried == AllTried)
            return bestBadRect;
        bestRect = start;
        bestCost = startCost;
        iter = 0;
    }
    return bestRect;
}

// A label far from its point gets a rounded box and a line from the nearest edge (or the
// centre, where the point lies within the box's extent) to the point.
void CurvoLabelPlacer::drawCallout(QPainter *painter, const QRectF &box, const QPointF &pos)
{
    const QPointF c = box.center();
    const float deltax = float(pos.x() - c.x());
    const float deltay = float(pos.y() - c.y());
    const float distance = std::sqrt(deltax * deltax + deltay * deltay);
    if (!(distance > CalloutDistance))
        return;
    painter->setBrush(QBrush());
    painter->drawRoundedRect(box, CalloutRoundness, CalloutRoundness, Qt::RelativeSize);
    const float xline = calloutEnd(box.left(), box.right(), c.x(), pos.x());
    const float yline = calloutEnd(box.top(), box.bottom(), c.y(), pos.y());
    painter->drawLine(QLineF(QPointF(xline, yline), pos));
}

// The legend companion: made, replaced and deleted at any point of a run, with names on the
// objects and every setting at its edges. Its paint is checked with the widget's (the
// legend draws in it); here its own promises: settings read back within their bounds, a
// replaced legend has no plot, and the paddings it adds stay usable.

#include "fuzz_checks.h"
#include "fuzz_session.h"

#include "curvolegend.h"
#include "curvoobject.h"

namespace CurvoFuzz {

void Session::legendCall()
{
    const uint8_t which = in.byte() % 7;
    if (which == 0 || !legend) {
        // A new legend takes the place of the one before, which stays the widget's child.
        CurvoLegend *before = legend;
        legend = new CurvoLegend(w.get());
        CHECK(legend->plot() == w.get() && legend->parent() == w.get());
        if (before)
            CHECK(!before->plot());
        return;
    }
    switch (which) {
    case 1:
        delete legend; // QPointer clears itself
        break;
    case 2: {
        const int p = in.flag() ? in.integer() : in.byte() % 12;
        const CurvoLegend::Position before = legend->position();
        legend->setPosition(CurvoLegend::Position(p));
        const bool named = p >= CurvoLegend::Automatic && p <= CurvoLegend::OutsideBottom;
        CHECK(legend->position() == (named ? CurvoLegend::Position(p) : before));
        break;
    }
    case 3: {
        const int v = in.integer();
        if (in.flag()) {
            legend->setSpacing(v);
            CHECK(legend->spacing() == qBound(0, v, 1000));
        } else {
            legend->setMargin(v);
            CHECK(legend->margin() == qBound(0, v, 1000));
        }
        break;
    }
    case 4: {
        QFont f = legend->font();
        const int size = in.integer();
        if (size > 0 && in.flag())
            f.setPixelSize(size);
        else if (size > 0)
            f.setPointSizeF(size);
        legend->setFont(f);
        legend->setVisible(in.flag());
        break;
    }
    case 5:
        legend->setFramePen(in.pen());
        legend->setBackground(in.brush());
        legend->setTextColor(in.colour());
        break;
    default:
        if (CurvoObject *o = pickObject()) {
            const QString name = in.text(labelBudget);
            o->setName(name);
            CHECK(o->name() == name);
        }
        break;
    }
    if (legend) {
        const QSize hint = legend->sizeHint();
        // No entries: no size at all; entries: a box with an area.
        CHECK(hint == QSize() || !hint.isEmpty());
    }
}

} // namespace CurvoFuzz

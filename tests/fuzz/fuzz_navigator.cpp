// The navigator on the fuzzed widget: its calls with any numbers, and synthetic mouse, wheel
// and key events at any position. Whatever the limits were, navigation leaves finite limits
// finite, and deleting the navigator at any point leaves the widget as it was.

#include "fuzz_checks.h"
#include "fuzz_session.h"

#include "curvonavigator.h"
#include "curvowidget.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>

namespace CurvoFuzz {

namespace {

bool isFiniteRect(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height());
}

constexpr Qt::Key Keys[] = {Qt::Key_Left,      Qt::Key_Right,  Qt::Key_Up,    Qt::Key_Down,
                            Qt::Key_Plus,      Qt::Key_Minus,  Qt::Key_Equal, Qt::Key_Home,
                            Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_A};
constexpr Qt::MouseButton Buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};

Qt::KeyboardModifiers modifiers(uint8_t b)
{
    return Qt::KeyboardModifiers(int(b & 0x0f) << 25); // Shift, Ctrl, Alt, Meta
}

} // namespace

void Session::navigatorCall()
{
    if (!nav)
        nav = new CurvoNavigator(w.get());
    const bool wasFinite = isFiniteRect(w->dataRect());
    const QPointF pos(in.integer(), in.integer());
    switch (in.byte() % 10) {
    case 0: {
        const double scale = in.real();
        const QPointF at = in.point();
        nav->zoom(scale, at, Qt::Orientations(int(in.byte() % 4)));
        break;
    }
    case 1:
        nav->pan(in.point());
        break;
    case 2:
        switch (in.byte() % 4) {
        case 0:
            nav->home();
            break;
        case 1:
            nav->back();
            break;
        case 2:
            nav->forward();
            break;
        default:
            nav->clearHistory();
            break;
        }
        break;
    case 3:
        nav->setHomeLimits(in.rect());
        break;
    case 4:
        nav->setGestures(CurvoNavigator::Gestures(int(in.byte())));
        nav->setReducedPaintEnabled(in.flag());
        break;
    case 5: {
        const QPoint angle(in.integer(), in.integer());
        QWheelEvent e(pos, pos, QPoint(), angle, Qt::NoButton, modifiers(in.byte()),
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.get(), &e);
        break;
    }
    case 6: {
        static constexpr QEvent::Type Types[] = {QEvent::MouseButtonPress, QEvent::MouseMove,
                                                 QEvent::MouseButtonRelease,
                                                 QEvent::MouseButtonDblClick};
        const QEvent::Type type = Types[in.byte() % 4];
        const Qt::MouseButton button = Buttons[in.byte() % 3];
        QMouseEvent e(type, pos, pos, type == QEvent::MouseMove ? Qt::NoButton : button, button,
                      modifiers(in.byte()));
        QApplication::sendEvent(w.get(), &e);
        break;
    }
    case 7: {
        QKeyEvent e(QEvent::KeyPress, Keys[in.byte() % (sizeof(Keys) / sizeof(Keys[0]))],
                    modifiers(in.byte()));
        QApplication::sendEvent(w.get(), &e);
        break;
    }
    case 8: {
        // The settle timer ends a wheel or key series; let it fire now.
        QCoreApplication::processEvents();
        break;
    }
    default:
        delete nav;
        break;
    }
    if (wasFinite)
        CHECK(isFiniteRect(w->dataRect()));
    if (nav)
        CHECK(nav->plot() == w.get());
}

} // namespace CurvoFuzz

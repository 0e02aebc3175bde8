#ifndef CURVONAVIGATOR_H
#define CURVONAVIGATOR_H

#include "curvo_export.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QRectF>

class CurvoWidget;

/// Pans and zooms a CurvoWidget with the mouse, the wheel and the keys.
class CURVO_EXPORT CurvoNavigator : public QObject
{
    Q_OBJECT

public:
    // A fixed underlying type keeps any combination of the flags well defined.
    enum Gesture : int {
        NoGestures = 0x00,      ///< none
        Pan = 0x01,             ///< left-button drag moves the visible range
        WheelZoom = 0x02,       ///< the wheel zooms about the pointer
        RubberBandZoom = 0x04,  ///< right-button (or Shift + left) drag zooms to a rectangle
        DoubleClickHome = 0x08, ///< a left double-click returns to the home limits
        Keyboard = 0x10,        ///< arrows, + and -, Home, Backspace with the plot focused
        AllGestures = 0x1f      ///< all five, the default
    };
    Q_DECLARE_FLAGS(Gestures, Gesture)

    static constexpr double ZoomPerNotch = 0.8;
    static constexpr double KeyPanFraction = 0.1;
    static constexpr int SettleTime = 200;
    static constexpr int MinimumBand = 4;
    static constexpr int HistoryDepth = 64;

    explicit CurvoNavigator(CurvoWidget *plot);
    ~CurvoNavigator() override;

    CurvoWidget *plot() const;

    Gestures gestures() const;
    void setGestures(Gestures gestures);
    bool isGestureEnabled(Gesture gesture) const;
    void setGestureEnabled(Gesture gesture, bool enabled);

    bool isReducedPaintEnabled() const;
    void setReducedPaintEnabled(bool enabled);
    bool isNavigating() const;

    QRectF homeLimits() const;
    void setHomeLimits(const QRectF &primary);
    bool canGoBack() const;
    bool canGoForward() const;
    void clearHistory();

    void zoom(double scale, const QPointF &pixel,
              Qt::Orientations orientations = Qt::Horizontal | Qt::Vertical);
    void pan(const QPointF &pixels);

public Q_SLOTS:
    void home();
    void back();
    void forward();

Q_SIGNALS:
    void limitsChanged(const QRectF &primary);
    void navigationStarted();
    void navigationFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Q_DISABLE_COPY(CurvoNavigator)
    class Private;
    Private *const d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CurvoNavigator::Gestures)

#endif // CURVONAVIGATOR_H

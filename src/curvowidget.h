#ifndef CURVOWIDGET_H
#define CURVOWIDGET_H

#include "curvo_export.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtWidgets/QFrame>

class QPainter;
class QPalette;
class CurvoAxis;
class CurvoObject;
class CurvoPoint;

/// A plot widget: four axes, a grid and a list of CurvoObject data sets.
class CURVO_EXPORT CurvoWidget : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(int leftPadding READ leftPadding)
    Q_PROPERTY(int rightPadding READ rightPadding)
    Q_PROPERTY(int topPadding READ topPadding)
    Q_PROPERTY(int bottomPadding READ bottomPadding)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor)
    Q_PROPERTY(QColor gridColor READ gridColor WRITE setGridColor)
    Q_PROPERTY(bool grid READ isGridShown WRITE setShowGrid)
    Q_PROPERTY(bool objectToolTip READ isObjectToolTipShown WRITE setObjectToolTipShown)

public:
    // A fixed underlying type keeps values outside the four axes well defined.
    enum Axis : int {
        LeftAxis = 0,   ///< the left axis: primary y range
        BottomAxis = 1, ///< the bottom axis: primary x range
        RightAxis = 2,  ///< the right axis: secondary y range when one is set
        TopAxis = 3     ///< the top axis: secondary x range when one is set
    };

    enum Theme : int {
        ClassicTheme = 0, ///< black background, white foreground, gray grid: the default
        LightTheme = 1,   ///< white background, black foreground, light gray grid
        DarkTheme = 2     ///< near-black background, light gray foreground, dark gray grid
    };

    // Plain member functions take it: no Q_ENUM, so the meta-object stays as it is.
    enum Scale : int {
        LinearScale = 0, ///< data maps in proportion to its value (the default)
        LogScale = 1     ///< data maps in proportion to its logarithm; only positive data shows
    };

    explicit CurvoWidget(QWidget *parent = nullptr);
    ~CurvoWidget() override;

    void setLimits(double x1, double x2, double y1, double y2);
    void setSecondaryLimits(double x1, double x2, double y1, double y2);
    void clearSecondaryLimits();
    QRectF dataRect() const;
    QRectF secondaryDataRect() const;
    QRect pixRect() const;
    QPointF mapToWidget(const QPointF &p) const;
    QPointF mapFromWidget(const QPointF &pixel) const;

    void setScale(Qt::Orientation orientation, Scale scale);
    Scale scale(Qt::Orientation orientation) const;
    void setInverted(Qt::Orientation orientation, bool inverted);
    bool isInverted(Qt::Orientation orientation) const;

    CurvoAxis *axis(Axis type);
    const CurvoAxis *axis(Axis type) const;

    void addPlotObject(CurvoObject *object);
    void addPlotObjects(const QList<CurvoObject *> &objects);
    QList<CurvoObject *> plotObjects() const;
    void replacePlotObject(int i, CurvoObject *o);
    void removeAllPlotObjects();
    void setAutoDeletePlotObjects(bool autoDelete);
    void resetPlot();

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &bg);
    QColor foregroundColor() const;
    void setForegroundColor(const QColor &fg);
    QColor gridColor() const;
    void setGridColor(const QColor &gc);
    void setTheme(Theme theme);
    void applyPalette(const QPalette &palette);
    bool isGridShown() const;
    void setGrid(bool show);
    bool isObjectToolTipShown() const;
    bool antialiasing() const;
    void setAntialiasing(bool b);

    int leftPadding() const;
    int rightPadding() const;
    int topPadding() const;
    int bottomPadding() const;
    void setLeftPadding(int padding);
    void setRightPadding(int padding);
    void setTopPadding(int padding);
    void setBottomPadding(int padding);
    void setDefaultPaddings();

    bool save(const QString &fileName, const QSize &size = QSize(), int dpi = 0) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void resetPlotMask();
    void maskRect(const QRectF &rf, float fvalue);
    void maskAlongLine(const QPointF &p1, const QPointF &p2, float fvalue);
    void placeLabel(QPainter *painter, CurvoPoint *pp);

public Q_SLOTS:
    void setShowGrid(bool show);
    void setObjectToolTipShown(bool show);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

    virtual void drawAxes(QPainter *p);
    void setPixRect();
    QList<CurvoPoint *> pointsUnderPoint(const QPoint &p) const;

private:
    Q_DISABLE_COPY(CurvoWidget)
    class Private;
    Private *const d;
    friend class CurvoWidgetPrivateAccess;
};

#endif // CURVOWIDGET_H

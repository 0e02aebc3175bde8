#ifndef GALLERY_WINDOW_H
#define GALLERY_WINDOW_H

#include <QtWidgets/QMainWindow>

class QComboBox;
class QVBoxLayout;
class CurvoObject;
class CurvoWidget;

/// The gallery's main window: a selector of six sample plots above a CurvoWidget.
class TestPlot : public QMainWindow
{
    Q_OBJECT
public:
    explicit TestPlot(QWidget *p = nullptr);
    ~TestPlot() override;

public Q_SLOTS:
    void slotSelectPlot(int index);

private:
    QVBoxLayout *vlay;
    QComboBox *PlotSelector;
    CurvoWidget *plot;
    CurvoObject *po1;
    CurvoObject *po2;
};

#endif // GALLERY_WINDOW_H

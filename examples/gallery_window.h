#ifndef GALLERY_WINDOW_H
#define GALLERY_WINDOW_H

#include <QtWidgets/QMainWindow>

class QComboBox;
class QLabel;
class QVBoxLayout;
class CurvoNavigator;
class CurvoWidget;

/// The gallery's main window: a selector of six sample plots above a CurvoWidget that the
/// mouse and keys navigate, with a line of help in the status bar.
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
    CurvoNavigator *navigator;
    QLabel *help;
};

#endif // GALLERY_WINDOW_H

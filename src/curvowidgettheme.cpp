#include "curvowidget.h"

#include <QtGui/QPalette>

namespace {

// The share of the text colour in the grid colour that applyPalette() mixes: enough for
// the grid to show on either kind of palette, little enough to stay behind the data.
constexpr double GridTextShare = 0.3;

struct ThemeColours
{
    QRgb background;
    QRgb foreground;
    QRgb grid;
};

// Indexed by CurvoWidget::Theme.
constexpr ThemeColours ThemeTable[] = {
        {0xff000000, 0xffffffff, 0xffa0a0a4}, // ClassicTheme: Qt::black, Qt::white, Qt::gray
        {0xffffffff, 0xff000000, 0xffc8c8c8}, // LightTheme
        {0xff1e1e1e, 0xffdcdcdc, 0xff4a4a4a}, // DarkTheme
};
constexpr int ThemeCount = int(sizeof(ThemeTable) / sizeof(ThemeTable[0]));

int mixChannel(int from, int to, double share)
{
    return qRound(from + (to - from) * share);
}

} // namespace

/*!
    \enum CurvoWidget::Theme
    Ready sets of the three widget colours for setTheme(). They set the background, the
    foreground (axes, ticks, tick labels, titles) and the grid; the colours of the plot
    objects are the objects' own, so choose them to suit the background.

    ClassicTheme is a new widget's look; LightTheme has a light gray (\#c8c8c8) grid;
    DarkTheme a near-black (\#1e1e1e) background, a light gray (\#dcdcdc) foreground and a
    dark gray (\#4a4a4a) grid.
*/

/*!
    Sets the background, foreground and grid colours of \a theme and repaints. A value
    that names none of the themes changes nothing. Each colour can be set on its own
    afterwards.

    \sa applyPalette()
*/
void CurvoWidget::setTheme(Theme theme)
{
    if (theme < 0 || theme >= ThemeCount)
        return;
    const ThemeColours &c = ThemeTable[theme];
    setBackgroundColor(QColor::fromRgba(c.background));
    setForegroundColor(QColor::fromRgba(c.foreground));
    setGridColor(QColor::fromRgba(c.grid));
}

/*!
    Takes the widget colours from \a palette, so that the plot matches the desktop in a
    light as in a dark colour scheme: the background from its QPalette::Base colour, the
    foreground from its QPalette::Text colour and the grid from a mix of the two, three
    parts text to seven parts base. The active colour group is used. Repaints.

    Pass QGuiApplication::palette() or the widget's own palette(). The colours are taken
    once; to follow a change of the desktop's scheme, call it again when the widget
    receives QEvent::PaletteChange.

    \sa setTheme()
*/
void CurvoWidget::applyPalette(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    setBackgroundColor(base);
    setForegroundColor(text);
    setGridColor(QColor(mixChannel(base.red(), text.red(), GridTextShare),
                        mixChannel(base.green(), text.green(), GridTextShare),
                        mixChannel(base.blue(), text.blue(), GridTextShare)));
}

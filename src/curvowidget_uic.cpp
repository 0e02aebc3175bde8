// Members that exist for the code uic generates. A hand-written form that sets a property
// without stdset="0" makes uic call the setter named after the property (set<Name>), which
// is not always the name the property's WRITE function has. These are plain members, not
// slots or invokables: the widget's meta-object stays as Designer and QUiLoader know it.

#include "curvowidget.h"

/*!
    Shows or hides the grid lines and repaints, as setShowGrid() does.

    Called by application code and by forms compiled with uic: a form that sets the
    \c grid property without \c stdset="0" (hand-written, or by an older Designer) makes
    uic emit \c setGrid(), the standard setter name for that property.
    \sa isGridShown(), setShowGrid()
*/
void CurvoWidget::setGrid(bool show)
{
    setShowGrid(show);
}

#ifndef QTCOMPAT_H
#define QTCOMPAT_H

// What the tests look at where Qt 5 and Qt 6 differ; the rest of the tests is the same code
// for both builds (CMake option CURVO_QT_MAJOR_VERSION).

#include <QtCore/QLatin1String>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <cmath>

namespace QtCompat {

constexpr bool IsQt6 = QT_VERSION_MAJOR >= 6;

// The plug-in's exported metadata function: Qt 6's moc names it with a _v2 suffix.
inline const char *pluginMetaDataFunction()
{
    return IsQt6 ? "qt_plugin_query_metadata_v2" : "qt_plugin_query_metadata";
}

// The key under which QPluginLoader::metaData() reports the architecture requirements.
inline QString architectureKey()
{
    return QLatin1String(IsQt6 ? "archlevel" : "archreq");
}

// The pixel rounding the library follows, which is Qt 5's: qRound takes halves upwards and
// QRectF::toRect() rounds the four edges. Qt 6 rounds negative halves away from zero and
// rounds a rectangle's size instead of its far edges. Arguments lie within int range.
inline int roundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

inline QPoint pixelPoint(const QPointF &p)
{
    return QPoint(roundHalfUp(p.x()), roundHalfUp(p.y()));
}

inline QRect pixelRect(const QRectF &r)
{
    return QRect(QPoint(roundHalfUp(r.x()), roundHalfUp(r.y())),
                 QPoint(roundHalfUp(r.x() + r.width()) - 1, roundHalfUp(r.y() + r.height()) - 1));
}

// Reference pictures. Qt 6 places glyphs at fractional positions and measures fonts with
// fractional ascents, so its pictures have references of their own in data/qt6/.
inline QString referenceDir()
{
    return QLatin1String(CURVO_TEST_DATA_DIR) + QLatin1String(IsQt6 ? "/qt6" : "");
}

} // namespace QtCompat

#endif // QTCOMPAT_H

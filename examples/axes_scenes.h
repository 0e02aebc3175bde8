#ifndef AXES_SCENES_H
#define AXES_SCENES_H

#include <QtCore/QString>

class CurvoWidget;

// The axes example's plots: a log-log plot, a week of timestamps and an inverted depth
// axis with chosen ticks. Each sets up a fresh CurvoWidget completely; the shots program
// renders them into docs/images and the reference-picture test compares them.
namespace AxesScenes {

constexpr int SceneCount = 3;

// A short file name stem for scene index: "loglog", "week", "depth".
QString sceneName(int index);
// Builds scene index on w, which has no plot objects yet.
void build(int index, CurvoWidget &w);

} // namespace AxesScenes

#endif // AXES_SCENES_H

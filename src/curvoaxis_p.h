#ifndef CURVOAXIS_P_H
#define CURVOAXIS_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//

#include "curvo_export.h"

class CurvoAxis;

// What the widget tells its axes beyond the public interface: the scale of the orientation
// they belong to, which decides how their ticks are computed and labelled.
class CURVO_EXPORT CurvoAxisInternal
{
public:
    static void setLogScale(CurvoAxis *axis, bool log);
    static bool isLogScale(const CurvoAxis *axis);
};

#endif // CURVOAXIS_P_H

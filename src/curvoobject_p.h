#ifndef CURVOOBJECT_P_H
#define CURVOOBJECT_P_H

//
//  W A R N I N G: not part of the public API; it may change without notice.
//
// Reaches an object's points without going through CurvoPoint objects: for the engine's
// passes over all points (tool-tips) and for the tests that bound the store's work.
//

#include "curvo_export.h"

class CurvoObject;
class CurvoPointStore;

class CURVO_EXPORT CurvoObjectPrivateAccess
{
public:
    static CurvoPointStore &store(CurvoObject *o);
    static const CurvoPointStore &store(const CurvoObject *o);
};

#endif // CURVOOBJECT_P_H

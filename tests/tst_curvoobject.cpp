#include "curvoobject.h"

#include <QtTest/QtTest>

class Test_curvoobject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Test_curvoobject)
#include "tst_curvoobject.moc"

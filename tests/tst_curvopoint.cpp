#include "curvopoint.h"

#include <QtTest/QtTest>

class Test_curvopoint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Test_curvopoint)
#include "tst_curvopoint.moc"

#include "curvoaxis.h"

#include <QtTest/QtTest>

class Test_curvoaxis : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Test_curvoaxis)
#include "tst_curvoaxis.moc"

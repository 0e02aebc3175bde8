#include "curvowidget.h"

#include <QtTest/QtTest>

class Test_curvowidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Test_curvowidget)
#include "tst_curvowidget.moc"

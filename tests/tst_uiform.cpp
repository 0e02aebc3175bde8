// A form laid out with CurvoWidget, built the two ways an application builds Designer's
// forms: compiled by uic, and loaded at run time by QUiLoader through the plug-in.

#include "curvowidget.h"
#include "ui_plotform.h"

#include <QtCore/QFile>
#include <QtTest/QtTest>
#include <QtUiTools/QUiLoader>

#include <memory>

class TestUiForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loaderFindsThePlugin();
    void formSetsProperties_data();
    void formSetsProperties();
};

void TestUiForm::loaderFindsThePlugin()
{
    QUiLoader loader;
    loader.clearPluginPaths();
    QVERIFY(!loader.availableWidgets().contains(QStringLiteral("CurvoWidget")));
    loader.addPluginPath(QStringLiteral(CURVOWIDGETS_DIR));
    QVERIFY(loader.availableWidgets().contains(QStringLiteral("CurvoWidget")));
}

void TestUiForm::formSetsProperties_data()
{
    QTest::addColumn<bool>("atRunTime");
    QTest::newRow("uic") << false;
    QTest::newRow("QUiLoader") << true;
}

void TestUiForm::formSetsProperties()
{
    QFETCH(bool, atRunTime);
    std::unique_ptr<QWidget> form;
    Ui::PlotForm ui;
    if (atRunTime) {
        QUiLoader loader;
        loader.clearPluginPaths();
        loader.addPluginPath(QStringLiteral(CURVOWIDGETS_DIR));
        QFile file(QStringLiteral(CURVO_TEST_FORM));
        QVERIFY(file.open(QIODevice::ReadOnly));
        form.reset(loader.load(&file));
        QVERIFY2(form, qPrintable(loader.errorString()));
    } else {
        form.reset(new QWidget);
        ui.setupUi(form.get());
    }

    auto *plot = form->findChild<CurvoWidget *>(QStringLiteral("plot"));
    QVERIFY(plot);
    if (!atRunTime)
        QCOMPARE(plot, ui.plot);
    QCOMPARE(plot->parentWidget(), form.get());
    QCOMPARE(plot->backgroundColor(), QColor(16, 32, 48));
    QCOMPARE(plot->foregroundColor(), QColor(255, 204, 0));
    QCOMPARE(plot->gridColor(), QColor(64, 128, 64));
    QCOMPARE(plot->isGridShown(), true);
    QCOMPARE(plot->isObjectToolTipShown(), false);
    // What the form does not mention keeps the widget's defaults.
    QCOMPARE(plot->dataRect(), QRectF(0, 0, 1, 1));
    QCOMPARE(plot->antialiasing(), false);
    QCOMPARE(plot->leftPadding(), 40);
    QCOMPARE(plot->topPadding(), 20);
}

QTEST_MAIN(TestUiForm)
#include "tst_uiform.moc"

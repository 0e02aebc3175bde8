// A form laid out with CurvoWidget, built the two ways an application builds Designer's
// forms: compiled by uic, and loaded at run time by QUiLoader through the plug-in; and a
// hand-written form, which uic compiles to the standard setter names.

#include "curvowidget.h"
#include "ui_plotform.h"
#include "ui_plotform_stdset.h"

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

enum class FormBuild { Uic, UicStandardSetters, Loader };
Q_DECLARE_METATYPE(FormBuild)

void TestUiForm::formSetsProperties_data()
{
    QTest::addColumn<FormBuild>("build");
    QTest::addColumn<bool>("toolTips");
    QTest::newRow("uic") << FormBuild::Uic << false;
    // Without stdset="0" uic calls set<Property>(): setGrid(), not the WRITE setShowGrid().
    // The form leaves objectToolTip out, since it has no setter of that name.
    QTest::newRow("uic, standard setter names") << FormBuild::UicStandardSetters << true;
    QTest::newRow("QUiLoader") << FormBuild::Loader << false;
}

void TestUiForm::formSetsProperties()
{
    QFETCH(FormBuild, build);
    QFETCH(bool, toolTips);
    std::unique_ptr<QWidget> form;
    CurvoWidget *plot = nullptr;
    // Each Ui struct lives only in the branch that sets it up: its pointers stay
    // uninitialised until setupUi(), and an optimised build warns about any path that
    // could read them before.
    switch (build) {
    case FormBuild::Loader: {
        QUiLoader loader;
        loader.clearPluginPaths();
        loader.addPluginPath(QStringLiteral(CURVOWIDGETS_DIR));
        QFile file(QStringLiteral(CURVO_TEST_FORM));
        QVERIFY(file.open(QIODevice::ReadOnly));
        form.reset(loader.load(&file));
        QVERIFY2(form, qPrintable(loader.errorString()));
        plot = form->findChild<CurvoWidget *>(QStringLiteral("plot"));
        break;
    }
    case FormBuild::Uic: {
        Ui::PlotForm ui;
        form.reset(new QWidget);
        ui.setupUi(form.get());
        plot = form->findChild<CurvoWidget *>(QStringLiteral("plot"));
        QCOMPARE(plot, ui.plot);
        break;
    }
    case FormBuild::UicStandardSetters: {
        Ui::PlotFormStdSet ui;
        form.reset(new QWidget);
        ui.setupUi(form.get());
        plot = form->findChild<CurvoWidget *>(QStringLiteral("plot"));
        QCOMPARE(plot, ui.plot);
        break;
    }
    }

    QVERIFY(plot);
    QCOMPARE(plot->parentWidget(), form.get());
    QCOMPARE(plot->backgroundColor(), QColor(16, 32, 48));
    QCOMPARE(plot->foregroundColor(), QColor(255, 204, 0));
    QCOMPARE(plot->gridColor(), QColor(64, 128, 64));
    QCOMPARE(plot->isGridShown(), true);
    QCOMPARE(plot->isObjectToolTipShown(), toolTips);
    // What the form does not mention keeps the widget's defaults.
    QCOMPARE(plot->dataRect(), QRectF(0, 0, 1, 1));
    QCOMPARE(plot->antialiasing(), false);
    QCOMPARE(plot->leftPadding(), 40);
    QCOMPARE(plot->topPadding(), 20);
}

QTEST_MAIN(TestUiForm)
#include "tst_uiform.moc"

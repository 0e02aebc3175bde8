// The Qt Designer plug-in, loaded the way Designer loads it: through QPluginLoader and
// the Designer interfaces, never through its class declarations.

#include "curvowidget.h"
#include "qtcompat.h"

#include <QtCore/QJsonObject>
#include <QtCore/QLibrary>
#include <QtCore/QPluginLoader>
#include <QtCore/QPointer>
#include <QtCore/QXmlStreamReader>
#include <QtTest/QtTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <memory>

// Loads the built plug-in with QPluginLoader and checks its metadata, exported entry points,
// factory and created widgets, reaching all of them through the Designer interfaces. One loader
// serves every test, so the root instance and its factory live on from one test to the next until
// a test deletes them. The next request to the loader then builds a new root, which is why tests
// that delete it need no clean-up. Pointers to a collection or factory must be fetched again after
// such a deletion.
class TestDesigner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void metaData();
    void rootInstance();
    void collectionHoldsOneFactory();
    void factoryDescribesCurvoWidget();
    void initializeOnce();
    void createWidget_data();
    void createWidget();
    void domXml();
    void deletingCollectionDeletesFactory();

private:
    // The collection as Designer sees it; a new root instance when the last one was deleted.
    QDesignerCustomWidgetCollectionInterface *collection();
    QObject *freshRootInstance();

    QPluginLoader m_loader;
};

void TestDesigner::initTestCase()
{
    // The macro has to expand to a string literal, since QStringLiteral takes nothing else.
    m_loader.setFileName(QStringLiteral(CURVOWIDGETS_FILE));
    // A failure in initTestCase() makes Qt Test skip all the other tests, so they can rely on a
    // loaded plug-in.
    QVERIFY2(m_loader.load(), qPrintable(m_loader.errorString()));
}

QDesignerCustomWidgetCollectionInterface *TestDesigner::collection()
{
    // instance() creates the root when there is none; the cast gives null if the root is missing
    // or does not declare the interface.
    return qobject_cast<QDesignerCustomWidgetCollectionInterface *>(m_loader.instance());
}

// Deletes the current root and has the loader build another. If none exists yet, the first
// instance() call creates one just to be deleted. Every collection or factory pointer taken
// earlier dangles afterwards.
QObject *TestDesigner::freshRootInstance()
{
    delete m_loader.instance();
    return m_loader.instance();
}

void TestDesigner::metaData()
{
    const QJsonObject metaData = m_loader.metaData();
    QCOMPARE(metaData.value(QStringLiteral("IID")).toString(),
             QStringLiteral(QDesignerCustomWidgetCollectionInterface_iid));
    QCOMPARE(metaData.value(QStringLiteral("className")).toString(),
             QStringLiteral("CurvoWidgetsQtDesignerWidgetCollection"));
    // Qt keeps the major and minor version of the Qt the plug-in was built with.
    QCOMPARE(metaData.value(QStringLiteral("version")).toInt() >> 8, QT_VERSION >> 8);
    // No metadata file: nothing of the plug-in's own beyond what Qt records.
    QVERIFY(metaData.value(QStringLiteral("MetaData")).toObject().isEmpty());
#ifdef QT_NO_DEBUG
    // The flag comes from the plug-in's build and the #ifdef from the test's, so both must be
    // built in the same mode.
    QCOMPARE(metaData.value(QStringLiteral("debug")).toBool(), false);
#else
    QCOMPARE(metaData.value(QStringLiteral("debug")).toBool(), true);
#endif
    // Beyond the two entries of the declaration, only what Qt itself records.
    QStringList keys = metaData.keys();
    // The entry may be absent or empty without a metadata file; removing it makes both cases
    // compare alike.
    keys.removeAll(QStringLiteral("MetaData"));
    keys.sort();
    QStringList expected{QStringLiteral("IID"), QtCompat::architectureKey(),
                         QStringLiteral("className"), QStringLiteral("debug"),
                         QStringLiteral("version")};
    // The place of the architecture key in the order depends on its text, so the expected list is
    // sorted as well.
    expected.sort();
    QCOMPARE(keys, expected);
}

void TestDesigner::rootInstance()
{
    // Designer only finds a plug-in by these two exported functions.
    QLibrary library(QStringLiteral(CURVOWIDGETS_FILE));
    QVERIFY(library.resolve(QtCompat::pluginMetaDataFunction()));
    using InstanceFunction = QObject *(*)();
    const auto instance = reinterpret_cast<InstanceFunction>(library.resolve("qt_plugin_instance"));
    QVERIFY(instance);

    QObject *root = instance();
    QVERIFY(root);
    QCOMPARE(instance(), root);
    // The raw entry function and the loader share one root, so deleting it through either pointer
    // affects both.
    QCOMPARE(m_loader.instance(), root);
    QCOMPARE(root->metaObject()->className(), "CurvoWidgetsQtDesignerWidgetCollection");
    QCOMPARE(root->parent(), nullptr);

    // The entry function's guarded pointer notices the deletion on its own.
    QPointer<QObject> old(root);
    delete root;
    QVERIFY(old.isNull());
    QObject *created = instance();
    QVERIFY(created);
    // Tells whether the calls below destroy the new root. Comparing its address with the old one
    // would prove nothing, as the allocator may reuse the memory.
    QPointer<QObject> guard(created);
    QCOMPARE(instance(), created);
    QVERIFY(qobject_cast<QDesignerCustomWidgetCollectionInterface *>(created));
    QCOMPARE(m_loader.instance(), created);
    QVERIFY(!guard.isNull());
}

void TestDesigner::collectionHoldsOneFactory()
{
    QObject *root = m_loader.instance();
    QDesignerCustomWidgetCollectionInterface *widgets = collection();
    QVERIFY(widgets);

    const QList<QDesignerCustomWidgetInterface *> list = widgets->customWidgets();
    QCOMPARE(list.size(), 1);
    QVERIFY(list.first());
    const QList<QDesignerCustomWidgetInterface *> again = widgets->customWidgets();
    QCOMPARE(again, list);

    // The factory is a QObject child of the collection and answers the interface cast.
    auto *factory = dynamic_cast<QObject *>(list.first());
    QVERIFY(factory);
    QCOMPARE(factory->metaObject()->className(), "CurvoWidgetQtDesignerWidgetFactory");
    QCOMPARE(factory->parent(), root);
    // Comparing the whole list also rules out any further child of the collection.
    QCOMPARE(root->children(), QObjectList{factory});
    QCOMPARE(qobject_cast<QDesignerCustomWidgetInterface *>(factory), list.first());
}

void TestDesigner::factoryDescribesCurvoWidget()
{
    QDesignerCustomWidgetInterface *factory = collection()->customWidgets().first();
    QCOMPARE(factory->name(), QStringLiteral("CurvoWidget"));
    QCOMPARE(factory->group(), QStringLiteral("Plot (Vantor)"));
    QCOMPARE(factory->toolTip(), QStringLiteral("A plot widget"));
    QCOMPARE(factory->whatsThis(),
             QStringLiteral("A widget for easily making 2-dimensional plots"));
    QCOMPARE(factory->includeFile(), QStringLiteral("curvowidget.h"));
    QVERIFY(factory->icon().isNull());
    QVERIFY(!factory->isContainer());
    QVERIFY(factory->codeTemplate().isEmpty());
}

void TestDesigner::initializeOnce()
{
    // A new collection brings a new factory that nobody has initialised yet.
    auto *widgets = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(freshRootInstance());
    QVERIFY(widgets);
    QDesignerCustomWidgetInterface *factory = widgets->customWidgets().first();
    QVERIFY(!factory->isInitialized());
    // Null stands for the form editor here, so the factory must initialise without using it.
    factory->initialize(nullptr);
    QVERIFY(factory->isInitialized());
    // A repeated call must leave the state set, not toggle it back.
    factory->initialize(nullptr);
    QVERIFY(factory->isInitialized());
}

void TestDesigner::createWidget_data()
{
    QTest::addColumn<bool>("withParent");
    QTest::newRow("no parent") << false;
    QTest::newRow("form parent") << true;
}

void TestDesigner::createWidget()
{
    QFETCH(bool, withParent);
    QDesignerCustomWidgetInterface *factory = collection()->customWidgets().first();
    std::unique_ptr<QWidget> form(withParent ? new QWidget : nullptr);

    // Guarded pointers turn null when their widget dies, which the ownership check at the end
    // relies on.
    QList<QPointer<QWidget>> created;
    for (int i = 0; i < 3; ++i) {
        QWidget *widget = factory->createWidget(form.get());
        QVERIFY(widget);
        // Without a parent the earlier widgets are already gone and their entries null, so a
        // reused address is no false match.
        QVERIFY(!created.contains(widget));
        created.append(widget);
        // Frees a parentless widget at the end of each pass, or on an early return from a failed
        // check. It stays empty when there is a form, which would otherwise delete the widget a
        // second time.
        std::unique_ptr<QWidget> owner(withParent ? nullptr : widget);

        auto *plot = qobject_cast<CurvoWidget *>(widget);
        QVERIFY(plot);
        QCOMPARE(widget->parentWidget(), form.get());
        // Designer reads and edits the widget through its properties.
        QCOMPARE(plot->dataRect(), QRectF(0, 0, 1, 1));
        QVERIFY(plot->secondaryDataRect().isNull());
        QVERIFY(plot->plotObjects().isEmpty());
        QCOMPARE(widget->property("backgroundColor").value<QColor>(), QColor(Qt::black));
        QCOMPARE(widget->property("foregroundColor").value<QColor>(), QColor(Qt::white));
        QCOMPARE(widget->property("gridColor").value<QColor>(), QColor(0xa0, 0xa0, 0xa4));
        QCOMPARE(widget->property("grid").toBool(), false);
        QCOMPARE(widget->property("objectToolTip").toBool(), true);
        QCOMPARE(plot->antialiasing(), false);
        // An unknown property would read as 0, so these numbers also prove that the names exist.
        QCOMPARE(widget->property("leftPadding").toInt(), 40);
        QCOMPARE(widget->property("bottomPadding").toInt(), 40);
        QCOMPARE(widget->property("rightPadding").toInt(), 20);
        QCOMPARE(widget->property("topPadding").toInt(), 20);
        if (!withParent)
            QVERIFY(owner->isWindow());
    }
    if (withParent) {
        // The form owns what was made for it.
        QCOMPARE(form->children().size(), 3);
        // Destroying the form deletes its three children, and the guarded pointers show it.
        form.reset();
        for (const QPointer<QWidget> &widget : qAsConst(created))
            QVERIFY(widget.isNull());
    }
}

void TestDesigner::domXml()
{
    QXmlStreamReader xml(collection()->customWidgets().first()->domXml());
    int elements = 0;
    // atEnd() is also true after a parse error, so malformed XML ends the loop and is reported by
    // the hasError() check below.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // Counts nested elements too, so a child inside the widget element would fail the test.
        ++elements;
        QCOMPARE(xml.name().toString(), QStringLiteral("widget"));
        const QXmlStreamAttributes attributes = xml.attributes();
        QCOMPARE(attributes.size(), 2);
        QCOMPARE(attributes.value(QStringLiteral("class")).toString(),
                 QStringLiteral("CurvoWidget"));
        QCOMPARE(attributes.value(QStringLiteral("name")).toString(),
                 QStringLiteral("curvowidget"));
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(elements, 1);
}

void TestDesigner::deletingCollectionDeletesFactory()
{
    QObject *root = m_loader.instance();
    // collection() returns the interface of the same root, as nothing has deleted it in between.
    QPointer<QObject> factory(dynamic_cast<QObject *>(collection()->customWidgets().first()));
    QVERIFY(factory);
    delete root;
    QVERIFY(factory.isNull());
}

// Creates the application object that must exist before createWidget() makes any QWidget.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"

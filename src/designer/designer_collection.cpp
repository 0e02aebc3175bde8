// The Qt Designer plug-in: puts CurvoWidget into Designer's widget box.

#include "curvowidget.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QtPlugin>
#include <QtGui/QIcon>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

/// Describes CurvoWidget to Designer and creates instances of it.
class CurvoWidgetQtDesignerWidgetFactory : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    // The factory has no state of its own to set up beyond the flag; its lifetime follows the
    // parent, which here is the collection.
    explicit CurvoWidgetQtDesignerWidgetFactory(QObject *parent);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface *core) override;
    // domXml() and codeTemplate() keep the interface's defaults: <widget class="CurvoWidget"
    // name="curvowidget"/> and no code template.

private:
    // False until the first initialize() call, then true for the rest of the factory's life;
    // nothing sets it back.
    bool m_initialized;
};

/// The plug-in's root object: the collection of Curvo's widgets, which holds one factory.
class CurvoWidgetsQtDesignerWidgetCollection : public QObject,
                                               public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QDesignerCustomWidgetCollectionInterface_iid)
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit CurvoWidgetsQtDesignerWidgetCollection(QObject *parent = nullptr);

    QList<QDesignerCustomWidgetInterface *> customWidgets() const override;

private:
    // The factories are the collection's QObject children; the list only refers to them.
    QList<QDesignerCustomWidgetInterface *> m_widgetFactories;
};

CurvoWidgetQtDesignerWidgetFactory::CurvoWidgetQtDesignerWidgetFactory(QObject *parent)
    : QObject(parent), m_initialized(false)
{
}

QString CurvoWidgetQtDesignerWidgetFactory::name() const
{
    // This must stay identical to the C++ class name: Designer writes it into .ui files as the
    // widget's class, uic generates code from it, and the default domXml() is built from it.
    return QStringLiteral("CurvoWidget");
}

QString CurvoWidgetQtDesignerWidgetFactory::group() const
{
    // The heading in the widget box; widgets that return the same string are listed together under
    // it.
    return QStringLiteral("Plot (Vantor)");
}

QString CurvoWidgetQtDesignerWidgetFactory::toolTip() const
{
    return QStringLiteral("A plot widget");
}

QString CurvoWidgetQtDesignerWidgetFactory::whatsThis() const
{
    return QStringLiteral("A widget for easily making 2-dimensional plots");
}

QString CurvoWidgetQtDesignerWidgetFactory::includeFile() const
{
    // uic turns this into the include line of a form's generated code, so the header must be found
    // under this name on the include path of projects that use the form.
    return QStringLiteral("curvowidget.h");
}

QIcon CurvoWidgetQtDesignerWidgetFactory::icon() const
{
    return QIcon();
}

bool CurvoWidgetQtDesignerWidgetFactory::isContainer() const
{
    // With false, Designer does not let other widgets be dropped into a plot as its children.
    return false;
}

QWidget *CurvoWidgetQtDesignerWidgetFactory::createWidget(QWidget *parent)
{
    // Every call makes a new instance and the factory keeps no pointer to it, so its lifetime is
    // left to the parent and the caller.
    return new CurvoWidget(parent);
}

bool CurvoWidgetQtDesignerWidgetFactory::isInitialized() const
{
    return m_initialized;
}

void CurvoWidgetQtDesignerWidgetFactory::initialize(QDesignerFormEditorInterface *core)
{
    Q_UNUSED(core)
    if (m_initialized)
        return;
    // The flag is the only effect, so a repeated call changes nothing.
    m_initialized = true;
}

CurvoWidgetsQtDesignerWidgetCollection::CurvoWidgetsQtDesignerWidgetCollection(QObject *parent)
    : QObject(parent)
{
    // A factory for a further widget has to be appended here too, since Designer learns of widgets
    // only through customWidgets().
    m_widgetFactories.append(new CurvoWidgetQtDesignerWidgetFactory(this));
}

QList<QDesignerCustomWidgetInterface *>
CurvoWidgetsQtDesignerWidgetCollection::customWidgets() const
{
    // The list is returned by value but its pointers are the collection's own factories, valid
    // only while the collection lives.
    return m_widgetFactories;
}

#include "designer_collection.moc"

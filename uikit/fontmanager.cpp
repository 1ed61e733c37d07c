#include "uikit/fontmanager.h"

#include "core/gui/widgetstore.h"
#include "uikit/tvrmvc.h"

#include <QFontDialog>
#include <QMenu>
#include <QMutexLocker>
#include <QPointer>
#include <QTableView>
#include <QTreeView>

namespace local = velmor::tvra::ini::local;
namespace mvc = velmor::tvra::mvc;

FontManager* FontManager::getInstance()
{
    static FontManager instance;
    return &instance;
}

void FontManager::load(QWidget* widget, QWidget* owner, QFont* font)
{
    QFont saved;
    if (!font) {
        if (!local::loadFont(widget, saved, owner))
            return;
        font = &saved;
    }
    if (auto* table = qobject_cast<QTableView*>(widget))
        mvc::setupFont(table, *font);
    else if (auto* tree = qobject_cast<QTreeView*>(widget))
        mvc::setupFont(tree, *font);
    else
        widget->setFont(*font);
    if (owner)
        notify(widget, owner);
}

void FontManager::notify(QWidget* widget, QWidget* owner)
{
    static const QByteArray slot = QMetaObject::normalizedSignature("onFontChanged(QWidget*)");
    // An owner without the slot is left alone; asking connect() for a slot
    // that is not there would only print a warning.
    if (owner->metaObject()->indexOfSlot(slot.constData()) < 0)
        return;
    QMutexLocker locker(&m_mutex);
    QMetaObject::Connection connection;
    try {
        connection =
            connect(this, SIGNAL(fontChanged(QWidget*)), owner, SLOT(onFontChanged(QWidget*)), Qt::DirectConnection);
        if (connection)
            emit fontChanged(widget);
    } catch (...) {
        // The owner's reaction is its own affair; the font is applied already.
    }
    // Also after a throw: the next load must reach only its own owner.
    if (connection)
        disconnect(connection);
}

bool FontManager::setup(QWidget* widget, QWidget* owner, bool save)
{
    const QString what = widget->whatsThis();
    QFontDialog dialog(widget->font(), owner);
    dialog.setWindowTitle(what.isEmpty() ? QString() : tr("Шрифт (%1)").arg(what));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QFont chosen = dialog.selectedFont();
    load(widget, owner, &chosen);
    if (save)
        local::save(widget, {local::Font}, owner);
    return true;
}

void FontManager::addAction(QMenu* menu, QWidget* widget, QWidget* owner, bool save)
{
    QAction* action = menu->addAction(tr("Настроить шрифт..."));
    action->setShortcut(QKeySequence());
    // The menu may outlive a window it was built for; a gone widget is left alone.
    const QPointer<QWidget> target(widget);
    const QPointer<QWidget> targetOwner(owner);
    connect(action, &QAction::triggered, this, [target, targetOwner, owner, save] {
        if (target && (targetOwner || !owner))
            FontManager::getInstance()->setup(target, targetOwner, save);
    });
}

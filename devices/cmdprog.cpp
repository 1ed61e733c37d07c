/*
 * Keeps the small on-top progress windows for commands sent to console units, one per (Kernel
 * connection id, object id). wait marks a key in awaits; showProgress opens a window only by
 * consuming that mark, and after that routes every report for the key to the window found in pool.
 * A window leaves pool when it is closed, when it is destroyed, or when shut closes its
 * connection's windows, so later reports for the key are dropped unless the key is awaited again.
 */
#include "devices/cmdprog.h"

#include "ui_cmdprog.h"

#include "director/director.h"
#include "uikit/widgethelpers.h"

#include <QList>

QSet<CmdProg::Key> CmdProg::awaits;
QHash<CmdProg::Key, CmdProg*> CmdProg::pool;

bool CmdProg::wait(int idtvrkernel, int idobj)
{
    const Key key(idtvrkernel, idobj);
    if (awaits.contains(key))
        return false;
    awaits.insert(key);
    return true;
}

bool CmdProg::showProgress(QWidget* parent, int idtvrkernel, int idobj, int total, QString msg, QString label)
{
    const Key key(idtvrkernel, idobj);
    CmdProg* window = pool.value(key);
    const bool isNew = !window;
    if (isNew) {
        // An unawaited key with no window drops the report; the mark is used up here, so one wait
        // opens one window only.
        if (!awaits.remove(key))
            return false;
        QString title;
        QString info;
        // When the Director gives no labels, the object's label becomes the title.
        if (!Director::getInstance()->getCommunitLabels(idtvrkernel, idobj, title, info))
            title = Director::getInstance()->getObjLabel(idtvrkernel, idobj);
        window = new CmdProg(parent, idtvrkernel, idobj, title, info);
        pool.insert(key, window);
    }
    window->set(total, std::move(msg), std::move(label));
    // Only a newly opened window is cascaded; a window already open keeps its place.
    if (isNew)
        velmor::utils::windowsCascade(window);
    window->show();
    return true;
}

void CmdProg::shut(int idtvrkernel)
{
    QList<CmdProg*> closing;
    for (auto it = pool.begin(); it != pool.end();) {
        if (it.value()->idtvrkernel == idtvrkernel) {
            closing.append(it.value());
            // Taken out of the pool before it is closed, so reports that arrive meanwhile do not
            // reach a window on its way out.
            it = pool.erase(it);
        } else {
            ++it;
        }
    }
    for (CmdProg* window : qAsConst(closing))
        velmor::utils::closeWhenFree(window);
}

CmdProg::CmdProg(QWidget* parent, int idtvrkernel, int idobj, QString title, QString info)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint)
    , ui(new Ui_CmdProg)
    , key(idtvrkernel, idobj)
    , idtvrkernel(idtvrkernel)
    , idobj(idobj)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->label_title->setText(title);
    ui->label_info->setText(info);
}

CmdProg::~CmdProg()
{
    leavePool();
    delete ui;
}

void CmdProg::leavePool()
{
    // Searched by value rather than by key, removing every entry that still points at this window.
    for (auto it = pool.begin(); it != pool.end();) {
        if (it.value() == this)
            it = pool.erase(it);
        else
            ++it;
    }
}

void CmdProg::done(int result)
{
    leavePool();
    QDialog::done(result);
}

void CmdProg::set(int total, QString msg, QString label)
{
    ui->progressBar_common->setRange(0, 100);
    ui->progressBar_common->setValue(total);
    if (!msg.isNull()) {
        // A message containing "(НЕ " in any letter case is shown in red; any other message in
        // black.
        const bool failed = msg.contains(QStringLiteral("(НЕ "), Qt::CaseInsensitive);
        ui->label_msg->setText(msg);
        ui->label_msg->setStyleSheet(QStringLiteral("#%1 {color: %2}")
                                         .arg(ui->label_msg->objectName(),
                                              failed ? QStringLiteral("red") : QStringLiteral("black")));
    }
    // The tooltip is replaced with every report, even when msg is null.
    ui->label_msg->setToolTip(label);
}

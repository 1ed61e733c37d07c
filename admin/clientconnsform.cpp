/*
 * Shows the applications connected to one Kernel. The constructor puts the table behind a sort
 * proxy, binds to the connection held under the id, and emits getData. The queued connections made
 * in bind carry that request to the connection and bring its clientconns answer back into
 * sendGetTable. sendGetTable replaces the rows and stamps the title. Binding is redone when the
 * Director's setTvrkernel names the same id, and again before each refresh.
 */
#include "clientconnsform.h"

#include "admin/clientconnsformtable.h"
#include "director/director.h"
#include "kernel/tvrkernel.h"
#include "uikit/tvrmvc.h"

#include "ui_clientconnsform.h"

#include <QAction>
#include <QDateTime>
#include <QHeaderView>
#include <QSortFilterProxyModel>

ClientconnsForm::ClientconnsForm(QWidget* parent, int idtvrkernel)
    : QDialog(parent)
    , ui(new Ui::ClientconnsForm)
    , refreshAction(new QAction(tr("Обновить"), this))
    , tableModel(new ClientconnsFormTable(this))
    , proxyModel(new QSortFilterProxyModel(this))
    , idtvrkernel(idtvrkernel)
{
    // The proxy gets its source before setup hands the proxy to the view.
    proxyModel->setSourceModel(tableModel);
    ui->setupUi(this);
    setWindowTitle(tr("Список приложений, подключенных к \"Ядру\" системы "));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    bind();
    // A rebuild of the connections (a duty change) puts a new object under
    // the same id; the main window leaves this window open, so it follows.
    connect(Director::getInstance(), &Director::setTvrkernel, this, [this](int id, const QString&, bool) {
        if (id == this->idtvrkernel)
            bind();
    });

    connect(refreshAction, &QAction::triggered, this, &ClientconnsForm::refresh);
    QTableGrid* table = ui->tableView;
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    table->addAction(refreshAction);
    table->verticalHeader()->setMinimumSectionSize(22);
    proxyModel->sort(0, Qt::AscendingOrder);
    velmor::tvra::mvc::setup(table, proxyModel, false, velmor::tvra::mvc::defaultTableItemDelegate, true);
    velmor::tvra::mvc::setsort(table, true);

    // Reaches the connection only through the queued connection made in bind; when nothing is
    // bound, the signal has no receiver.
    emit getData();
}

ClientconnsForm::~ClientconnsForm()
{
    delete ui;
}

void ClientconnsForm::bind()
{
    binding.bind(idtvrkernel, [this](Tvrkernel* tvrkernel) {
        tvrkernelName = tvrkernel->name;
        // Registered before the queued connection below must carry the list argument through the
        // event loop.
        qRegisterMetaType<SharedClientconns>("SharedClientconns");
        return QList<QMetaObject::Connection> {
            connect(this, &ClientconnsForm::getData, tvrkernel, &Tvrkernel::sendGetClientconns, Qt::QueuedConnection),
            connect(tvrkernel, &Tvrkernel::clientconns, this, &ClientconnsForm::sendGetTable, Qt::QueuedConnection)};
    });
}

void ClientconnsForm::refresh()
{
    // Binds first: a rebuilt connection may be online before the Director
    // has announced it.
    bind();
    if (Tvrkernel* tvrkernel = binding.get())
        tvrkernel->sendGetClientconns();
}

void ClientconnsForm::sendGetTable(QList<QSharedPointer<Clientconn>> list)
{
    // The whole list replaces the rows, and the title shows the Kernel name taken at bind time
    // plus the current time.
    tableModel->set(std::move(list));
    ui->tableView->show();
    setWindowTitle(tr("Список приложений, подключенных к \"Ядру\" системы (Пульт: ") + tvrkernelName
                   + QStringLiteral(") ") + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
}

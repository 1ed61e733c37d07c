/*
 * Builds the About dialog. The constructor fills the title, the version and a hidden build-id
 * label from the core version helpers. It then adds rows of process facts and a list of the
 * machine's IPv4 addresses to the form layout. Each value is read once in the constructor and
 * never refreshed. The two slots act on what the constructor set up: showQtinfo opens Qt's About
 * box, and copyBuildid copies the hidden label's text.
 */
#include "uikit/dialogs/aboutform.h"

#include "core/app/appenv.h"
#include "core/app/version.h"
#include "uikit/dialogs/dialogplacement.h"
#include "uikit/dialogs/kitpictures.h"
#include "ui_aboutform.h"

#include <QApplication>
#include <QClipboard>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QNetworkInterface>

namespace {

// Top alignment keeps the caption level with the first line of a taller field, such as the address
// list.
QLabel* runinfoLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setAlignment(Qt::AlignTop);
    return label;
}

// Selectable, not editable.
QLineEdit* runinfoField(const QString& text)
{
    auto* field = new QLineEdit(text);
    field->setReadOnly(true);
    field->setFrame(false);
    return field;
}

} // namespace

namespace velmor::utils {

QStringList ipv4Addresses(const QList<QHostAddress>& addresses)
{
    QStringList texts;
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && address != QHostAddress(QHostAddress::LocalHost))
            texts << address.toString();
    }
    return texts;
}

} // namespace velmor::utils

AboutForm::AboutForm(QWidget* parent)
    : QDialog(parent, velmor::utils::pickerWindowFlags)
    , ui(new Ui::AboutForm)
{
    // The pictures that the form's layout refers to must be registered before setupUi loads them.
    velmor::utils::initKitPictures();
    ui->setupUi(this);

    ui->appTitle->setText(tr("Пост оператора"));
    ui->appVersion->setText(velmor::utils::verinfo(true, true) + velmor::utils::comment(true));
    ui->appBuildid->setText(velmor::tvra::buildid(velmor::tvra::OpdeskAppId));
    // While hidden, the label still holds the text that copyBuildid puts on the clipboard.
    ui->appBuildid->hide();
    // The version the program was built against; the "Qt" row shows the
    // library it runs with.
    ui->qtinfo->setToolTip(QStringLiteral("5.12.9"));

    ui->form_Runinfo->addRow(runinfoLabel(tr("Пользователь")), runinfoField(velmor::utils::systemUsername()));
    ui->form_Runinfo->addRow(runinfoLabel(tr("Время запуска")),
                             runinfoField(QLocale().toString(velmor::utils::startTimestamp(), QLocale::ShortFormat)));
    ui->form_Runinfo->addRow(runinfoLabel(tr("PID")), runinfoField(QString::number(velmor::utils::processId())));
    ui->form_Runinfo->addRow(runinfoLabel(tr("Qt")), runinfoField(QString::fromLatin1(qVersion())));

    auto* addresses = new QListWidget;
    addresses->setObjectName(QStringLiteral("list_Addresses"));
    QList<QHostAddress> all;
    // Each interface may carry several address entries, IPv4 and IPv6 alike; all of them are
    // gathered first and filtered in one pass.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& networkInterface : interfaces) {
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries)
            all << entry.ip();
    }
    addresses->addItems(velmor::utils::ipv4Addresses(all));
    ui->form_Runinfo->addRow(runinfoLabel(tr("Сетевой адрес")), addresses);
    // With no address found, only the list is hidden. Otherwise it is capped at 100 pixels high,
    // shows its items without selection and scrolls one item at a time.
    if (addresses->count() == 0) {
        addresses->hide();
    } else {
        addresses->setMaximumHeight(100);
        addresses->setMinimumWidth(150);
        addresses->setSelectionMode(QAbstractItemView::NoSelection);
        addresses->setSelectionRectVisible(false);
        addresses->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    }
}

AboutForm::~AboutForm()
{
    delete ui;
}

void AboutForm::showQtinfo()
{
    QApplication::aboutQt();
}

void AboutForm::copyBuildid()
{
    QApplication::clipboard()->setText(ui->appBuildid->text());
}

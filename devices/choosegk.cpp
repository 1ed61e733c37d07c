/*
 * Builds the group-key chooser in code: a wrapping label, a list whose items carry the key's id
 * under Qt::UserRole, and OK and Cancel wired to accept and reject. getGk reads back the current
 * item.
 */
#include "choosegk.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// A title and a close button only, kept above other windows.
ChooseGk::ChooseGk(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint)
    , listWidget(new QListWidget(this))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChooseGk"));
    resize(350, 400);
    setMinimumSize(300, 250);
    setWindowTitle(tr("Групповые ключи"));

    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Выберите групповой ключ для записи в прибор"), this);
    label->setObjectName(QStringLiteral("label"));
    // The dialog may be narrower than the line.
    label->setWordWrap(true);
    layout->addWidget(label);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    layout->addWidget(listWidget);
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ChooseGk::addGk(int id, const QString& name)
{
    // Items keep the order in which they were added; the list takes ownership of each.
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, id);
    listWidget->addItem(item);
}

bool ChooseGk::getGk(int& id, QString& name) const
{
    const QListWidgetItem* item = listWidget->currentItem();
    if (!item)
        return false;
    // addGk always stores an int here, so toInt returns the id as it was given.
    id = item->data(Qt::UserRole).toInt();
    name = item->text();
    return true;
}

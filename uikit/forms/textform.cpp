/*
 * Holds a template and a parameter map and shows their substitution in a read-only text area. Both
 * setText overloads and setParam store their input and then end in refresh, so the area always
 * shows the template with the current parameters. Each instance keeps its own last position, and
 * every show reloads the operator's font for the text area through FontManager, whose context-menu
 * entry lets the operator change it.
 */
#include "uikit/forms/textform.h"

#include "ui_textform.h"
#include "uikit/fontmanager.h"

#include <QMenu>
#include <QTextEdit>

TextForm::TextForm(QWidget* parent, int width, int height, const QString& title, bool stayOnTop,
                   const QString& name)
    : QDialog(parent)
    , ui(new Ui::TextForm)
{
    ui->setupUi(this);
    setWindowFlags(stayOnTop ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                                   | Qt::WindowCloseButtonHint
                             : Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                                   | Qt::WindowMaximizeButtonHint | Qt::CustomizeWindowHint
                                   | Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    resize(width, height);
    // The font dialog names the text by it.
    ui->textEdit->setWhatsThis(title);
    if (!name.isNull())
        ui->textEdit->setObjectName(name + QStringLiteral("-textEdit"));
}

TextForm::~TextForm()
{
    delete ui;
}

void TextForm::setText(const QString& text)
{
    // The template keeps its placeholders; only the shown copy is substituted, so a later setParam
    // can fill them anew.
    templateText = text;
    refresh();
}

void TextForm::setText(const QString& text, const QMap<QString, QString>& params)
{
    templateText = text;
    setParam(params);
}

void TextForm::setParam(const QMap<QString, QString>& params)
{
    parameters = params;
    refresh();
}

void TextForm::clear()
{
    ui->textEdit->clear();
}

void TextForm::refresh()
{
    QString shown = templateText;
    // Example: template "{a}{b}" with {"{a}": "{b}", "{b}": "x"} gives "xx", since {a} is replaced
    // first and the "{b}" it brings in is replaced next.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        shown.replace(it.key(), it.value(), Qt::CaseSensitive);
    // Rich text when it looks like markup, plain otherwise.
    ui->textEdit->setText(shown);
}

void TextForm::on_textEdit_customContextMenuRequested(const QPoint& pos)
{
    QMenu* menu = ui->textEdit->createStandardContextMenu(pos);
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    FontManager::getInstance()->addAction(menu, ui->textEdit, parentWidget(), true);
    menu->popup(ui->textEdit->viewport()->mapToGlobal(pos));
}

void TextForm::showEvent(QShowEvent* event)
{
    if (!lastPosition.isNull())
        move(lastPosition);
    // The operator's saved font of this text area, if any.
    FontManager::getInstance()->load(ui->textEdit, parentWidget(), nullptr);
    QDialog::showEvent(event);
}

void TextForm::hideEvent(QHideEvent* event)
{
    lastPosition = pos();
    QDialog::hideEvent(event);
}

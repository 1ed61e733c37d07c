/*
 * Builds a warning window in code: frameless, on top of other windows and not modal, with a thick
 * red border around a read-only text box and an OK button. The constructor shows a default
 * connection-failure message; setText replaces it and setSize fixes the window's size. showWindow
 * creates the window, fills it, logs it and shows it without keeping a pointer. Closing it deletes
 * it because of WA_DeleteOnClose, and the destructor logs the hiding.
 */
#include "uikit/forms/failmsg.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

QVBoxLayout* verticalLayout(QWidget* widget, const char* name)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

FailMsg::FailMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("FailMsg"));
    resize(550, 351);
    setMinimumWidth(550);
    setWindowTitle(QString());
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    QVBoxLayout* outer = verticalLayout(this, "verticalLayout");
    outer->setSpacing(0);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    frame->setLineWidth(15);
    // The frame's foreground colour paints its border.
    frame->setStyleSheet(QStringLiteral("#%1 {color: %2}").arg(frame->objectName(), QStringLiteral("red")));
    outer->addWidget(frame);

    QVBoxLayout* inFrame = verticalLayout(frame, "verticalLayout_2");
    auto* footer = new QWidget(frame);
    footer->setObjectName(QStringLiteral("footer"));
    inFrame->addWidget(footer);

    QVBoxLayout* inFooter = verticalLayout(footer, "verticalLayout_3");
    inFooter->setSpacing(0);
    textEdit = new QTextEdit(footer);
    textEdit->setObjectName(QStringLiteral("textEdit"));
    textEdit->setReadOnly(true);
    textEdit->setHtml(QCoreApplication::translate(
        "FailMsg", "<p align=\"center\"><br/></p>"
                   "<p align=\"center\" style=\"font-size:10pt; font-weight:600;\">Внимание!</p>"
                   "<p align=\"center\" style=\"font-size:10pt; font-weight:600;\">"
                   "Не удаётся установить соединение с базой данных!</p>"));
    inFooter->addWidget(textEdit);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->setContentsMargins(9, 9, 9, 9);
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok, footer);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // clicked is emitted for any button of the box, and closing a WA_DeleteOnClose window deletes
    // it.
    connect(buttonBox, &QDialogButtonBox::clicked, this, &QDialog::close);
    buttonRow->addWidget(buttonBox);
    inFooter->addLayout(buttonRow);
}

FailMsg::~FailMsg()
{
    qDebug().noquote() << this << "hide";
}

void FailMsg::setText(QString& text)
{
    // The text is emptied first and the centred format is set on its only block, so the inserted
    // HTML starts centred.
    textEdit->clear();
    QTextCursor cursor = textEdit->textCursor();
    QTextBlockFormat centred = cursor.blockFormat();
    centred.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    cursor.setBlockFormat(centred);
    textEdit->setTextCursor(cursor);
    // The caller's string is changed in place, with newlines turned into <br>. It is then read as
    // HTML, so any markup in it takes effect.
    text.replace(QLatin1String("\n"), QLatin1String("<br>"));
    textEdit->insertHtml(QStringLiteral("<br><b><center>") + text + QStringLiteral("</center></b>"));
}

void FailMsg::setSize(int& width, int& height)
{
    // A fixed size replaces the 550-pixel minimum width, so a smaller width is taken as given.
    setFixedSize(width, height);
}

void FailMsg::showWindow(QWidget* parent, QString& text, int width, int height)
{
    auto* window = new FailMsg(parent);
    window->setText(text);
    window->setSize(width, height);
    // Because this is logged after setText, the text shows <br> where the caller had newlines.
    qDebug().noquote() << window << "show" << text;
    window->show();
}

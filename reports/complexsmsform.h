#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class ComplexSmsForm;
}

// The text of an SMS notification to the checked cards of the bulk-work
// window: a warning about which cards receive it, a character counter in
// UTF-16 code units, and "Отправить" enabled only for a non-empty text.
// Sending is the caller's. Its picture is in images/reports.qrc.
class ComplexSmsForm : public QDialog
{
    Q_OBJECT

public:
    // `text` is only read: it becomes the starting text.
    ComplexSmsForm(QWidget* parent, QString& text);
    ~ComplexSmsForm() override;

    QString message() const;
    void updControls();

private slots:
    void on_textEdit_Message_textChanged();

private:
    std::unique_ptr<Ui::ComplexSmsForm> ui;
};

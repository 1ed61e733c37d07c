#pragma once

#include <QDialog>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TechreqSmsForm;
}

// The modal form in which the operator sends a technician a short message
// about a request: a mobile number picked from the caller's list or typed, and
// the prepared text, editable, with its length counted. The phone is checked
// by its validator; the run's recent numbers are offered again. The form sends
// nothing: the journal reads phone() and message() after OK.
class TechreqSmsForm : public QDialog
{
    Q_OBJECT

public:
    // "+7" and ten digits or "8" and ten digits at the start of the number.
    static const QRegularExpression rxPhone;
    // Lets the operator type only what is, or can still become, such a number.
    static QRegularExpressionValidator validrPhone;
    // The numbers last sent to, newest first, at most as many as the combo
    // holds; kept for the whole run.
    static QStringList history;

    TechreqSmsForm(QWidget* parent, QString& text, QStringList phones);
    ~TechreqSmsForm() override;

    QString phone() const;
    QString message() const;

public slots:
    void accept() override;

private slots:
    void on_textEdit_Message_textChanged();
    void on_comboBox_Phone_currentTextChanged(const QString& text);
    void on_buttonBox_accepted();

private:
    void updControls();

    std::unique_ptr<Ui::TechreqSmsForm> ui;
};

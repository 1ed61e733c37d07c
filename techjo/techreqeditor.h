#pragma once

#include "techjo/techjocardeditor.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

#include <memory>

class ItemListModel;

namespace Ui {
class TechreqEditor;
}

// The technician choice of the request editor.
class TechreqEditorTechmans : public TechmansProxy
{
    Q_OBJECT

public:
    using TechmansProxy::TechmansProxy;
};

// The modal editor of a request to technicians: the card number, the reason,
// a comment, the technician, when the customer's responsible person can
// receive the technician (the need text) and, for an existing request, when
// it was passed on and carried out with the works done. The journal builds
// one per use, runs it with exec() and reads the results after OK.
//
// The need text: "Date: " and the ticked day tokens joined by "; " in the
// order allday, everyday, weekend, "clientdate dd.MM.yyyy"; then, after a
// space when both are present, "Time: from H:mm:ss to H:mm:ss".
class TechreqEditor : public TechjoCardEditor
{
    Q_OBJECT

public:
    static const QRegularExpression rxNeedAnytime;
    static const QRegularExpression rxNeedWeekday;
    static const QRegularExpression rxNeedWeekend;
    static const QRegularExpression rxNeedDate;
    static const QRegularExpression rxNeedTime;

    // The construction the two below share; the bool only selects it.
    TechreqEditor(bool, QWidget* parent, int idkernel, ItemListModel* techmans);
    // A new request for the card number (may be empty).
    TechreqEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString custnum);
    // An existing request with its stored values; invalid date-times where
    // it was not passed on or not carried out.
    TechreqEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString orgservname, int idxo,
                  QString custnum, QString needdt, QDateTime dttrans, QDateTime dtexec, QString problem,
                  QString comment, QString works);
    ~TechreqEditor() override;

    QString problem() const;
    QString comment() const;
    QString works() const;
    QString needdt() const;
    // Invalid while the matching box is unticked.
    QDateTime dttrans() const;
    QDateTime dtexec() const;

private slots:
    void on_edit_Custnum_textChanged(const QString& text);
    void on_checkBox_Need_Date_toggled(bool checked);
    void on_checkBox_Need_Time_toggled(bool checked);
    void on_checkBox_Trans_toggled(bool checked);
    void on_checkBox_Exec_toggled(bool checked);

private:
    void readNeeddt(const QString& needdt);

    std::unique_ptr<Ui::TechreqEditor> ui;
    TechreqEditorTechmans techmansProxy;
};

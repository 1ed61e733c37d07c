#pragma once

#include "techjo/techjocardeditor.h"

#include <QDateTime>
#include <QString>

#include <memory>

class ItemListModel;

namespace Ui {
class TechmarkEditor;
}

// The technician choice of the mark editor.
class TechmarkEditorTechmans : public TechmansProxy
{
    Q_OBJECT

public:
    using TechmansProxy::TechmansProxy;
};

// The modal editor of a technician's mark on a card: the card number, the
// technician, the date and time of the works and the works done. The journal
// builds one per use, runs it with exec() and reads the results after OK.
class TechmarkEditor : public TechjoCardEditor
{
    Q_OBJECT

public:
    // The construction the two below share; the bool only selects it.
    TechmarkEditor(bool, QWidget* parent, int idkernel, ItemListModel* techmans);
    // A new mark for the card number (may be empty).
    TechmarkEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString custnum);
    // An existing mark with its stored values.
    TechmarkEditor(QWidget* parent, int idkernel, ItemListModel* techmans, QString orgservname, int idxo,
                   QDateTime dt, QString custnum, QString comment);
    ~TechmarkEditor() override;

    // The date the date field holds, shown or not, and the time field's time.
    QDateTime dt() const;
    QString comment() const;

private slots:
    void on_edit_Custnum_textChanged(const QString& text);

private:
    std::unique_ptr<Ui::TechmarkEditor> ui;
    TechmarkEditorTechmans techmansProxy;
};

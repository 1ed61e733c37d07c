#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QStringListModel;

namespace Ui {
class ChooseXo;
}

// The choice of the key holder on whose behalf a card is armed or disarmed:
// "Без хоз.органа" (id -1) first, then the key holders as they are added. It
// can show the card's code word to the operator at the same time, in capitals
// as the operator must read it; the code word stays in the dialog only while
// it exists and never reaches a log. Created on the caller's stack, filled, run
// with exec(); getXo() is read after OK.
class ChooseXo : public QDialog
{
    Q_OBJECT

public:
    explicit ChooseXo(QWidget* parent);
    ~ChooseXo() override;

    // The entry reads the full name, followed by "\t( № <number>)" when the
    // number is not empty.
    void addXo(int id, const QString& number, const QString& name);
    void showPswrd(const QString& pswrd);
    // Null while no code word is shown; otherwise the capitalised code word.
    QString getPswrd() const;
    // The current entry's id and text; (-1, null text) without one. A
    // Ctrl-click may leave no entry selected while the current one stays:
    // the current entry is the answer.
    QPair<int, QString> getXo() const;

private:
    std::unique_ptr<Ui::ChooseXo> ui;
    QStringListModel* model;
    QList<int> ids;
};

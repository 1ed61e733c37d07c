#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class OperAct;
}

// The operator's answer to how a command goes on: one or two options, each
// with an optional comment under it, and an optional note below them. The
// first option is chosen at first. Created on the caller's stack, run with
// exec(); getChoice() is read after OK.
class OperAct : public QDialog
{
    Q_OBJECT

public:
    // An empty choose2 offers the first option alone; an empty appendix
    // shows no note.
    OperAct(QWidget* parent, const QString& choose1, const QStringList& appendix, const QString& comment1,
            const QString& choose2, const QString& comment2);
    ~OperAct() override;

    // 1 or 2.
    int getChoice() const;

private:
    std::unique_ptr<Ui::OperAct> ui;
};

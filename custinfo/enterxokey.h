#pragma once

#include <QDialog>
#include <QString>

class Ui_EnterXoKey;

// Asks for the number of a key (hexadecimal digits of either case), on a
// touch screen through its hexadecimal keypad. Built and run by dialog() only.
// The search dialog of search/ calls it for its key fields.
class EnterXoKey : public QDialog
{
    Q_OBJECT

public:
    // Confirmed: key is the field's text (possibly empty) and the result
    // true. Cancelled: false, key unchanged.
    static bool dialog(QWidget* parent, QString& key);

    explicit EnterXoKey(QWidget* parent);
    ~EnterXoKey() override;

private:
    Ui_EnterXoKey* ui;
};

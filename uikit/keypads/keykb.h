#pragma once

#include <QWidget>

class QLineEdit;

namespace Ui {
class KeyKb;
}

// A hexadecimal keypad for key and card numbers; types into a line edit.
// A press gives the target the keyboard focus and inserts the button's text as
// typed text (replacing a selection, obeying validator and maximum length).
// The target is not owned; its owner keeps it alive as long as the keypad.
class KeyKb : public QWidget
{
    Q_OBJECT

public:
    explicit KeyKb(QWidget* parent = nullptr);
    ~KeyKb() override;

    void setTarget(QLineEdit* target);
    // Does nothing without a target.
    void appendText(const QString& text);

private slots:
    void on_button_key1_clicked();
    void on_button_key2_clicked();
    void on_button_key3_clicked();
    void on_button_key4_clicked();
    void on_button_key5_clicked();
    void on_button_key6_clicked();
    void on_button_key7_clicked();
    void on_button_key8_clicked();
    void on_button_key9_clicked();
    void on_button_key0_clicked();
    void on_button_keyA_clicked();
    void on_button_keyB_clicked();
    void on_button_keyC_clicked();
    void on_button_keyD_clicked();
    void on_button_keyE_clicked();
    void on_button_keyF_clicked();

private:
    Ui::KeyKb* ui;
    QLineEdit* target = nullptr;
};

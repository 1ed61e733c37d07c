#pragma once

#include <QWidget>

class QComboBox;

namespace Ui {
class PhnKb;
}

// A telephone keypad with "-" and "#"; types into the line edit of an editable combo box.
// A press gives the target the keyboard focus and inserts the button's text as
// typed text (replacing a selection, obeying validator and maximum length).
// The target is not owned; its owner keeps it alive as long as the keypad.
class PhnKb : public QWidget
{
    Q_OBJECT

public:
    explicit PhnKb(QWidget* parent = nullptr);
    ~PhnKb() override;

    void setTarget(QComboBox* target);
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
    void on_button_minus_clicked();
    void on_button_key0_clicked();
    void on_button_hash_clicked();

private:
    Ui::PhnKb* ui;
    QComboBox* target = nullptr;
};

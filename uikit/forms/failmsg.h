#pragma once

#include <QDialog>

class QTextEdit;

// A failure announced in bold centred text inside a thick red border. Each
// failure opens a window of its own that does not block the program and is
// destroyed when its OK button is pressed. GUI thread only.
class FailMsg : public QDialog
{
    Q_OBJECT

public:
    explicit FailMsg(QWidget* parent);
    ~FailMsg() override;

    // Shows text bold and centred below an empty line; its line feeds become
    // "<br>" in the caller's string as well. Markup in text is rich text.
    void setText(QString& text);
    // Fixes the window at that size.
    void setSize(int& width, int& height);

    // Opens a new window for parent with text at width x height and returns at
    // once; the window is on its own from then on.
    static void showWindow(QWidget* parent, QString& text, int width, int height);

private:
    QTextEdit* textEdit;
};

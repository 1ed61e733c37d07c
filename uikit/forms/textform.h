#pragma once

#include <QDialog>
#include <QMap>
#include <QPoint>

namespace Ui {
class TextForm;
}

// A read-only text window: a template shown with each parameter key replaced
// by its value, as plain or rich text. It opens where it was last hidden and
// keeps the operator's font for its text under the name of the text area.
// GUI thread only.
class TextForm : public QDialog
{
    Q_OBJECT

public:
    // With a name the text area is called name + "-textEdit" (its font is then
    // kept apart from other text windows'); with a null name "textEdit".
    TextForm(QWidget* parent, int width, int height, const QString& title, bool stayOnTop, const QString& name);
    ~TextForm() override;

    void setText(const QString& text);
    void setText(const QString& text, const QMap<QString, QString>& params);
    // Replaces the parameters whole and shows the text again.
    void setParam(const QMap<QString, QString>& params);
    // The template, placeholders included.
    QString text() const { return templateText; }
    // Empties the text area; the template and the parameters stay.
    void clear();
    // Shows the template with the parameters substituted: keys in ascending
    // order, each replaced (case-sensitively) in the result of the ones before.
    void refresh();

public slots:
    void on_textEdit_customContextMenuRequested(const QPoint& pos);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Where the window was last hidden; (0, 0) stands for none.
    QPoint lastPosition;
    Ui::TextForm* ui;
    QString templateText;
    QMap<QString, QString> parameters;
};

#pragma once

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace Ui {
class ParamEditor;
}

// A small modal dialog that edits named parameters as a two-column table: a
// title and an editable value per row. The owner adds the rows in the order
// they are to appear, each under a key, runs exec() and, after OK, reads the
// values back by key. It knows nothing of where the values come from.
class ParamEditor : public QDialog
{
    Q_OBJECT

public:
    explicit ParamEditor(QWidget* parent);
    ~ParamEditor() override;

    // A text row; returns its row number.
    int add(const QString& title, const QString& value, const QString& key);
    // A choice of "нет" and "да", "да" current for true.
    int add(const QString& title, bool value, const QString& key);
    // A choice of the items with the one at index current.
    int add(const QString& title, QStringList& items, int index, const QString& key);

    // A text row gives its text, a boolean row a bool, a choice row the
    // current index. A key added twice reads the later row; a row added with
    // an empty key cannot be read by key.
    QVariant get(const QString& key) const;
    QVariant get(int row) const;

private:
    enum class Kind { Text, Boolean, Choice };

    int addParameter(const QString& title, const QString& key);

    // Rows without an entry are text rows.
    QMap<int, Kind> kinds;
    QHash<QString, int> keys;
    std::unique_ptr<Ui::ParamEditor> ui;
};

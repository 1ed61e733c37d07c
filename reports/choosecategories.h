#pragma once

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

namespace Ui {
class ChooseCategories;
class ChooseCustdiaps;
class ChooseComplexReportParams;
}

// The modal choosers through which the bulk-work window narrows its object
// list. Each binds its chooser widgets to one Kernel connection and, given
// the caller's previous choice (not null), opens in the chosen mode with it
// checked; null opens the all mode. Destroying a dialog stores its widgets'
// checks as the remembered ones, also after Cancel.

// Object categories only.
class ChooseCategories : public QDialog
{
    Q_OBJECT

public:
    ChooseCategories(QWidget* parent, int idtvrkernel, QSet<int>* checked);
    ~ChooseCategories() override;

    bool isChoosed() const;
    QString getChecked(QSet<int>& ids) const;

private:
    std::unique_ptr<Ui::ChooseCategories> ui;
};

// Card ranges only.
class ChooseCustdiaps : public QDialog
{
    Q_OBJECT

public:
    ChooseCustdiaps(QWidget* parent, int idtvrkernel, QList<int>* checked);
    ~ChooseCustdiaps() override;

    bool isChoosed() const;
    QString getChecked(QList<int>& ids) const;
    QList<int> getIds() const;

private:
    std::unique_ptr<Ui::ChooseCustdiaps> ui;
};

// A list report's parameters: suspended objects shown or not (never
// remembered), categories and ranges side by side.
class ChooseComplexReportParams : public QDialog
{
    Q_OBJECT

public:
    ChooseComplexReportParams(QWidget* parent, int idtvrkernel, QSet<int>* categories, QList<int>* custdiaps);
    ~ChooseComplexReportParams() override;

    bool isShowPaused() const;
    bool isCategoriesChoosed() const;
    QString getCategoriesChecked(QSet<int>& ids) const;
    bool isCustdiapsChoosed() const;
    QString getCustdiapsChecked(QList<int>& ids) const;
    QList<int> getCustdiapsIds() const;

private:
    std::unique_ptr<Ui::ChooseComplexReportParams> ui;
};

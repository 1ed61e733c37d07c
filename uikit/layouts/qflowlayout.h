#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places its items from left to right and starts a new line when the next one
// would not fit, like words in a paragraph. A line is as tall as its tallest
// item, and the items of a line are centred vertically in it. The height
// follows the width. The layout owns its items.
class QFlowLayout : public QLayout
{
    Q_OBJECT

public:
    // A spacing below 0 is taken from the parent (see horizontalSpacing).
    QFlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit QFlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~QFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    // The index is limited to 0 .. count(); a null widget is ignored.
    void insertWidget(int index, QWidget* widget);
    // Adds the widget inside a plain container with those contents margins.
    void addWidgetWithMargins(QWidget* widget, int left, int top, int right, int bottom);

    // The given spacing when 0 or more; else the parent widget's style metric
    // or the parent layout's spacing; -1 without a parent, and then each gap
    // comes from the style of the item's widget.
    int horizontalSpacing() const;
    int verticalSpacing() const;

    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    // Places the items in rect (or only measures when trial) and gives the
    // height used.
    int layoutPass(const QRect& rect, bool trial) const;
    int spacingFromParent(QStyle::PixelMetric metric) const;
    int gap(QLayoutItem* item, int spacing, Qt::Orientation orientation) const;

    QList<QLayoutItem*> items;
    int hSpacing;
    int vSpacing;
};

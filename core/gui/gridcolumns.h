#pragma once

#include <QFont>
#include <QList>
#include <QMap>

// What the operator's profile reads from a grid view and puts back: its font
// and the widths and order of its columns. The widget kit's grids implement
// it, so that the profile's window functions reach them without knowing the
// kit's classes.
class GridColumns
{
public:
    virtual ~GridColumns() = default;

    // False until the grid has been laid out since its model was set.
    virtual bool isValid() const = 0;
    virtual QFont gridFont() const = 0;
    virtual void setGridFont(const QFont& font) = 0;
    virtual bool isSectionsMovable() const = 0;
    // Logical index per visual position.
    virtual QList<int> sectionLogicalIndexes() const = 0;
    virtual void setSectionLogicalIndexes(const QList<int>& order) = 0;
    // Logical index to width in pixels.
    virtual QMap<int, int> sectionSizes() const = 0;
    virtual void setSectionSizes(const QMap<int, int>& widths) = 0;
};

#pragma once

#include <QProxyStyle>

namespace velmor::tvra::mvc {

// The look of every table: the application's own style (under its style
// sheet), optionally without focus frames.
class TableViewStyle : public QProxyStyle
{
public:
    explicit TableViewStyle(bool hideFocusFrame);

    // Takes the application's style as the base once the application has
    // chosen it (the set-up functions call this before they hand the style to
    // a view): a proxy left to itself would fall back to the desktop's default
    // style, which draws a selection the theme has hidden.
    void followApplicationStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool hideFocusFrame;
    QString baseKey;
};

// Trees drawn with solid black branch lines and boxes, a 2-pixel black focus
// frame, and no selection under the branch area.
class TreeViewSolidStyle : public QProxyStyle
{
public:
    TreeViewSolidStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// Trees ruled like a table: every item gets a dark-grey line along its left
// and bottom edges.
class TreeViewGridStyle : public QProxyStyle
{
public:
    explicit TreeViewGridStyle(bool hideFocusFrame);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    bool hideFocusFrame;
};

// Draws everything as the base style does.
class TreeViewGroupStyle : public QProxyStyle
{
public:
    TreeViewGroupStyle() = default;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace velmor::tvra::mvc

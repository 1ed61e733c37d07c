#pragma once

#include <QPushButton>

#include <functional>

class QAction;

// A push button that shows one action and triggers it when clicked: it takes
// the action's tips, icon, enabled, checkable and checked states and
// shortcut, and follows every later change of the action. A text with a
// shortcut reads "text shortcut" in bold. While disabled the button sets its
// own style sheet aside, so that the theme's look for disabled buttons shows.
// The action is not owned and must outlive the button. GUI thread only.
class QActionButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool focusClick READ focusClick CONSTANT)

public:
    enum Option {
        None = 0,
        ForceFontBold = 1, // bold even without a shortcut
        NotUpdateText = 2, // the text is set once, when the action is bound
    };
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    // allow, when set, is asked before each trigger and may refuse it (and do
    // work of its own instead); with clickOnFocus, gaining the focus counts
    // as a click.
    explicit QActionButton(QWidget* parent, std::function<bool(QAction*)> allow = {}, bool clickOnFocus = false,
                           Options options = None);

    // A button bound to action, added to the layout of parent (which must have one).
    static QActionButton* make(QWidget* parent, QAction* action, std::function<bool(QAction*)> allow,
                               bool clickOnFocus, Options options);

    // Binds the button to action instead of any earlier one.
    void setAction(QAction* action);
    QAction* action() const { return m_action; }

    bool focusClick() const { return m_clickOnFocus; }

public slots:
    void updateButtonStatusFromAction();
    // init: the binding itself, when the text is set even with NotUpdateText.
    void doUpdateButtonStatusFromAction(bool init = false);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onClick();

private:
    QAction* m_action = nullptr;
    std::function<bool(QAction*)> m_allow;
    bool m_clickOnFocus;
    QString m_savedStyleSheet; // null while nothing is set aside
    Options m_options;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(QActionButton::Options)

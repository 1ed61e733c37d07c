/*
 * The button and its action stay in step: setAction connects the action's changed signal to
 * updateButtonStatusFromAction, and both routes copy the action's state in
 * doUpdateButtonStatusFromAction. Every click, including one made by gaining the focus, goes
 * through onClick, which asks allow before triggering. paintEvent has the style draw a bare
 * button, then adds the icon and text itself.
 */
#include "uikit/widgets/qactionbutton.h"

#include <QAction>
#include <QLayout>
#include <QStyleOptionButton>
#include <QStylePainter>

QActionButton::QActionButton(QWidget* parent, std::function<bool(QAction*)> allow, bool clickOnFocus,
                             Options options)
    : QPushButton(parent)
    , m_allow(std::move(allow))
    , m_clickOnFocus(clickOnFocus)
    , m_options(options)
{
    setDefault(true);
    // Triggering hangs on clicked, so the clicked(false) that focusInEvent emits reaches onClick
    // as well.
    connect(this, &QPushButton::clicked, this, &QActionButton::onClick);
}

QActionButton* QActionButton::make(QWidget* parent, QAction* action, std::function<bool(QAction*)> allow,
                                   bool clickOnFocus, Options options)
{
    auto* button = new QActionButton(parent, std::move(allow), clickOnFocus, options);
    parent->layout()->addWidget(button);
    button->setAction(action);
    return button;
}

void QActionButton::setAction(QAction* action)
{
    // The earlier action is disconnected first, so its later changes no longer reach this button.
    if (m_action)
        disconnect(m_action, &QAction::changed, this, &QActionButton::updateButtonStatusFromAction);
    m_action = action;
    // The state is copied before connecting, with init true so the text is set even under
    // NotUpdateText. With a null action the button keeps what it showed.
    doUpdateButtonStatusFromAction(true);
    if (m_action)
        connect(m_action, &QAction::changed, this, &QActionButton::updateButtonStatusFromAction);
}

void QActionButton::updateButtonStatusFromAction()
{
    doUpdateButtonStatusFromAction(false);
}

void QActionButton::doUpdateButtonStatusFromAction(bool init)
{
    if (!m_action)
        return;
    setStatusTip(m_action->statusTip());
    setToolTip(m_action->toolTip());
    setIcon(m_action->icon());
    setEnabled(m_action->isEnabled());
    setCheckable(m_action->isCheckable());
    setChecked(m_action->isChecked());

    const QKeySequence shortcut = m_action->shortcut();
    const bool withShortcut = !shortcut.isEmpty();
    // Example: text "Save" with shortcut Ctrl+S gives "Save Ctrl+S", written in the platform's own
    // notation.
    const QString text = withShortcut ? QStringLiteral("%1 %2").arg(m_action->text(),
                                                                     shortcut.toString(QKeySequence::NativeText))
                                      : m_action->text();
    if (init || !m_options.testFlag(NotUpdateText))
        setText(text);
    // After the text: setting a button's text replaces its shortcut with the text's mnemonic.
    setShortcut(shortcut);

    QFont buttonFont = font();
    // Bold when there is a shortcut or ForceFontBold is set, otherwise the normal weight is
    // restored.
    buttonFont.setWeight(withShortcut || m_options.testFlag(ForceFontBold) ? QFont::Bold : QFont::Normal);
    setFont(buttonFont);

    // The sheet is set aside only on the first disabled update: the null check stops a second
    // update from saving the already cleared sheet over it. On re-enabling it is restored and the
    // copy becomes null again.
    if (!isEnabled() && m_savedStyleSheet.isNull()) {
        // A null saved copy means "nothing set aside", so an empty sheet is kept as empty, not null.
        m_savedStyleSheet = styleSheet().isNull() ? QString(QLatin1String("")) : styleSheet();
        setStyleSheet(QString());
    } else if (isEnabled() && !m_savedStyleSheet.isNull()) {
        setStyleSheet(m_savedStyleSheet);
        m_savedStyleSheet = QString();
    }
}

void QActionButton::onClick()
{
    if (!m_action)
        return;
    // A refusal from allow skips the trigger; allow may have done its own work instead.
    if (m_allow && !m_allow(m_action))
        return;
    m_action->activate(QAction::Trigger);
}

void QActionButton::focusInEvent(QFocusEvent* event)
{
    if (m_clickOnFocus)
        emit clicked(false);
    QPushButton::focusInEvent(event);
}

void QActionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The text and icon are removed from the option so the style draws only the button itself. The
    // icon and the centred text, which shows mnemonics, are drawn below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    if (!icon().isNull()) {
        const QPixmap pixmap = icon().pixmap(iconSize(), QIcon::Normal, QIcon::Off);
        // The icon sits left-aligned and vertically centred, 6 pixels in and 1 pixel down.
        painter.drawItemPixmap(rect().translated(6, 1), Qt::AlignLeft | Qt::AlignVCenter, pixmap);
    }
    painter.drawItemText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text(),
                         QPalette::ButtonText);
}

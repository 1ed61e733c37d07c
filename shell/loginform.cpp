/*
 * Implements the login and password-change dialog, one per link object. The static show either
 * raises the dialog already pooled for a link or creates one, subscribes it to the key reader
 * unless "-noreader" is given, and wires the link's signals and slots by signature. The pool entry
 * goes when the dialog is done, closed or destroyed, or when the link is destroyed. setMode
 * switches between the authentication pane, which sends a password or a key read from the reader,
 * and the change-password pane. There, each edit of the new password asks the link for a check,
 * and the answer, matched by a request uid, drives the verdict, the rule list and whether
 * confirmation is allowed.
 */
#include "shell/loginform.h"

#include "shell/keyreaderwrapper.h"
#include "ui_loginform.h"
#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgethelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFormLayout>
#include <QMessageBox>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QTimer>

using velmor::tvra::PwdRule;

namespace {

const QString checkIcon = QStringLiteral(":/images/chk_16_1.png");
// The rule list names the same picture with a doubled slash.
const QString ruleCheckIcon = QStringLiteral("://images/chk_16_1.png");
const QString eyeOpened = QStringLiteral(":/images/eye_opened_16.png");
const QString eyeClosed = QStringLiteral(":/images/eye_closed_16.png");
const QString green = QStringLiteral("green");
const QString red = QStringLiteral("red");

// A rule's rich text with its two style placeholders filled: the first with
// the given style, the second with underlining.
QString styled(QString text, const QString& first)
{
    // This is a plain replace, so every occurrence is filled; e.g. "<span style='%1'>" with
    // "color:red" gives "<span style='color:red'>".
    return text.replace(QLatin1String("%1"), first).replace(QLatin1String("%2"), QLatin1String("text-decoration:underline"));
}

void registerPwdRuleTypes()
{
    // The names must match those in the SIGNAL/SLOT signatures below, and queued connections need
    // the types registered before they carry them.
    qRegisterMetaType<SharedPwdRule>("SharedPwdRule");
    qRegisterMetaType<SharedPwdRules>("SharedPwdRules");
}

} // namespace

// Runs registerPwdRuleTypes when the program loads, before any dialog connects.
Q_CONSTRUCTOR_FUNCTION(registerPwdRuleTypes)

QHash<const QObject*, LoginForm*> LoginForm::pool;
QAtomicInt LoginForm::genuid(0);

uint LoginForm::nextUid()
{
    // fetchAndAdd returns the old value, so the first uid is 1; an edit property never set reads
    // back as 0 and matches no answer.
    return uint(genuid.fetchAndAddOrdered(1) + 1);
}

void LoginForm::show(QWidget* parent, const QObject* link, QString title, int keyMode)
{
    // A second request for the same link reuses the open dialog and puts it back in authentication
    // mode, which clears the password.
    if (LoginForm* open = pool.value(link)) {
        open->setMode(ModeAuth);
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new LoginForm(parent, title);
    pool.insert(link, dialog);

    velmor::KeyReader* reader = velmor::KeyReader::getInstance();
    // Only the exact argument "-noreader" skips the subscription; subscribed records it so the
    // destructor removes just the subscription it added.
    if (!QCoreApplication::arguments().contains(QStringLiteral("-noreader"))) {
        reader->addSubscriber();
        dialog->subscribed = true;
    }
    dialog->setKeyMode(keyMode);

    // Calls from the link to the dialog are queued, while calls from the dialog to the link are
    // direct, so the link's slots run inside the emit.
    connect(link, SIGNAL(operatorNameIdentified(QString)), dialog, SLOT(operatorNameIdentified(QString)),
            Qt::QueuedConnection);
    connect(link, SIGNAL(setKeyMode(int)), dialog, SLOT(setKeyMode(int)), Qt::QueuedConnection);
    connect(dialog, SIGNAL(sendAuth(QString, QString)), link, SLOT(sendAuth(QString, QString)), Qt::DirectConnection);
    connect(dialog, SIGNAL(sendAuthKey(QString)), link, SLOT(sendAuthKey(QString)), Qt::DirectConnection);
    connect(dialog, SIGNAL(sendIdentifyKey(QString)), link, SLOT(sendIdentifyKey(QString)), Qt::DirectConnection);
    connect(dialog, SIGNAL(sendChangepwd(QString, QString, QString, QString)), link,
            SLOT(sendChangepwd(QString, QString, QString, QString)), Qt::DirectConnection);
    connect(dialog, SIGNAL(sendCheckpwd(uint, QString)), link, SLOT(sendCheckpwd(uint, QString)),
            Qt::DirectConnection);
    connect(dialog, SIGNAL(sendGenpwd(uint)), link, SLOT(sendGenpwd(uint)), Qt::DirectConnection);
    connect(link, SIGNAL(changePwd(QString, QString, QString)), dialog,
            SLOT(setModeChangepwd(QString, QString, QString)), Qt::QueuedConnection);
    connect(link, SIGNAL(checkPwd(uint, bool, SharedPwdRule, SharedPwdRules)), dialog,
            SLOT(setResultCheckpwd(uint, bool, SharedPwdRule, SharedPwdRules)), Qt::QueuedConnection);
    connect(link, SIGNAL(genPwd(uint, QString)), dialog, SLOT(setResultGenpwd(uint, QString)),
            Qt::QueuedConnection);
    connect(link, SIGNAL(genPwdFailed(uint, QString)), dialog, SLOT(setResultGenpwdFailed(uint, QString)),
            Qt::QueuedConnection);
    connect(reader, &velmor::KeyReader::readerState, dialog, &LoginForm::onReaderStateChanged);
    // The dialog's own destruction leaves the pool and the reader (destructor).
    connect(link, &QObject::destroyed, dialog, [link] { pool.remove(link); }, Qt::DirectConnection);
    // Pulls the state known so far, because addSubscriber emitted it before this dialog was
    // connected.
    dialog->onReaderStateChanged(reader->isOnline());

    dialog->setMode(ModeAuth);
    dialog->showNormal();
    velmor::utils::windowsCascade(dialog);
    qInfo().noquote() << "[LoginForm]" << dialog << "opened for" << title;
}

void LoginForm::shut(const QObject* link)
{
    if (LoginForm* dialog = pool.value(link))
        dialog->close();
}

void LoginForm::leavePool()
{
    // Erases by value, so every entry pointing at this dialog goes.
    for (auto it = pool.begin(); it != pool.end();) {
        if (it.value() == this)
            it = pool.erase(it);
        else
            ++it;
    }
}

// A closed dialog is only deleted later: it leaves the pool now, so that a
// login asked for again before the deletion gets a new dialog.
void LoginForm::done(int result)
{
    leavePool();
    QDialog::done(result);
}

void LoginForm::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Only an accepted close leaves the pool; an ignored close keeps the dialog reachable for its
    // link.
    if (event->isAccepted())
        leavePool();
}

LoginForm::LoginForm(QWidget* parent, const QString& title)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      ui(new Ui::LoginForm)
{
    ui->setupUi(this);
    // Closing deletes the dialog, and its destructor leaves the pool and unsubscribes.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* loader = new QMovie(QStringLiteral(":/images/loading_32.gif"), QByteArray(), this);
    ui->label_Loader->setMovie(loader);
    loader->start();
    ui->label_Loader->hide();

    smallSpinner = new QMovie(QStringLiteral(":/images/loading_16.gif"), QByteArray(), this);
    spinnerDelay = new QTimer(this);
    // The small spinner starts only when an answer takes over a second; stopSpinner stops this
    // timer, so a quick answer never shows it.
    spinnerDelay->setInterval(1000);
    connect(spinnerDelay, &QTimer::timeout, this, [this] {
        if (smallSpinner->state() != QMovie::Running)
            smallSpinner->start();
    });

    ui->pane_Auth->hide();
    ui->pane_Changepwd->hide();
    ui->frame_Key->hide();
    ui->editPult->setText(title);

    // The link that proposes a password.
    connect(ui->label_NewGenerate, &QClickableLabel::clicked, this, &LoginForm::doGenPwd);
    ui->label_NewGenerate->setCursor(Qt::PointingHandCursor);

    addEyeAction(ui->edit_Password);
    addEyeAction(ui->edit_NewPassword);
    addEyeAction(ui->edit_NewConfirm);
    newPasswordStatus = ui->edit_NewPassword->addAction(QIcon(), QLineEdit::TrailingPosition);
    newConfirmStatus = ui->edit_NewConfirm->addAction(QIcon(), QLineEdit::TrailingPosition);
    newPasswordStatus->setVisible(false);
    newConfirmStatus->setVisible(false);
    // Each spinner frame takes over the new password's status icon, covering its verdict until the
    // answer arrives.
    connect(smallSpinner, &QMovie::frameChanged, this, [this] {
        const QPixmap frame = smallSpinner->currentPixmap();
        if (frame.isNull())
            return;
        newPasswordStatus->setIcon(QIcon(frame));
        newPasswordStatus->setToolTip(tr("Загрузка..."));
        newPasswordStatus->setVisible(true);
    });
    // Until the first check answers there is no verdict to show.
    showPasswordVerdict();
    on_edit_NewConfirm_textChanged(QString());
}

LoginForm::~LoginForm()
{
    leavePool();
    if (subscribed)
        velmor::KeyReader::getInstance()->removeSubscriber();
    delete ui;
}

void LoginForm::addEyeAction(QLineEdit* edit)
{
    QAction* eye = edit->addAction(QIcon(eyeOpened), QLineEdit::TrailingPosition);
    if (edit->echoMode() == QLineEdit::Normal)
        eye->setIcon(QIcon(eyeClosed));
    connect(eye, &QAction::triggered, edit, [edit, eye] {
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(QIcon(hidden ? eyeClosed : eyeOpened));
    });
}

void LoginForm::setMode(Mode mode)
{
    setUpdatesEnabled(false);
    ui->label_Loader->hide();
    // Every direct child pane of the content frame is hidden, so only the pane for the new mode
    // shows below.
    const QList<QWidget*> panes = ui->frame_Content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* pane : panes)
        pane->hide();

    // Earlier connections are dropped first, so each switch leaves one handler for accepted and
    // one for rejected, and keyRead reaches the dialog only in authentication mode.
    disconnect(ui->buttonBox, &QDialogButtonBox::accepted, nullptr, nullptr);
    disconnect(ui->buttonBox, &QDialogButtonBox::rejected, nullptr, nullptr);
    velmor::KeyReader* reader = velmor::KeyReader::getInstance();
    disconnect(reader, &velmor::KeyReader::keyRead, this, nullptr);

    const bool wasVisible = isVisible();
    // The old centre is taken before any pane changes the size.
    const QPoint centre = geometry().center();
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    currentMode = mode;

    if (mode == ModeAuth) {
        ui->editUser->hide();
        ui->label_User->hide();
        ui->pane_Auth->show();
        ui->edit_Password->clear();
        ui->buttonBox->setEnabled(true);
        ui->edit_Username->setEnabled(true);
        ui->edit_Password->setEnabled(true);
        ok->setEnabled(true);
        connect(reader, &velmor::KeyReader::keyRead, this, &LoginForm::onKeyRead);
        connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &LoginForm::loginStep);
        connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    } else {
        ui->editUser->show();
        ui->label_User->show();
        // The change pane checks the current new password at once, so its rules appear before the
        // first edit.
        doCheckPwd();
        ui->pane_Changepwd->show();
        ui->edit_NewPassword->setFocus();
        ui->buttonBox->setEnabled(true);
        ui->edit_NewPassword->setEnabled(true);
        // Called by hand because switching mode changes no text. It issues a fresh uid, so the
        // answer to the check above is ignored.
        on_edit_NewPassword_textChanged(QString());
        ui->edit_NewConfirm->setEnabled(true);
        on_edit_NewConfirm_textChanged(QString());
        ok->setEnabled(true);
        connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &LoginForm::changeStep);
        connect(ui->buttonBox, &QDialogButtonBox::rejected, this, [this] { setMode(ModeAuth); });
    }

    showNormal();
    adjustSize();
    if (wasVisible) {
        // Keep the client area centred where the dialog was.
        QPoint point = centre - QPoint(width() / 2, height() / 2) + (frameGeometry().topLeft() - geometry().topLeft());
        velmor::utils::ensureScreen(point, frameGeometry().size());
        move(point);
    }
    setUpdatesEnabled(true);
    repaint();
}

void LoginForm::loginStep()
{
    // A password login carries no key into a later password change.
    key.clear();
    if (ui->edit_Username->text().isEmpty()) {
        ui->edit_Username->setFocus();
        return;
    }
    if (ui->edit_Password->text().isEmpty()) {
        ui->edit_Password->setFocus();
        return;
    }
    ui->edit_Username->setEnabled(false);
    ui->edit_Password->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->label_Loader->show();
    emit sendAuth(ui->edit_Username->text(), ui->edit_Password->text());
}

void LoginForm::onKeyRead(QString keyText, QString, QString)
{
    // Only the active window takes keys, so with several dialogs open a key reaches the focused
    // one; mode 1 identifies the operator and mode 2 authenticates with the key.
    if (!isActiveWindow() || (keyModeValue != 1 && keyModeValue != 2) || keyText.isEmpty())
        return;
    ui->edit_Username->setEnabled(false);
    ui->edit_Password->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->label_Loader->show();
    key.clear();
    if (keyModeValue == 1) {
        emit sendIdentifyKey(keyText);
    } else {
        // Only a key used to authenticate is kept, to go with sendChangepwd if a password change
        // follows.
        key = keyText;
        emit sendAuthKey(keyText);
    }
}

void LoginForm::operatorNameIdentified(QString username)
{
    // Returns to the authentication pane, re-enabling the fields a key read disabled; an empty
    // name means the key identified no one.
    setMode(ModeAuth);
    if (username.isEmpty()) {
        ui->edit_Username->clear();
    } else {
        ui->edit_Username->setText(username);
        ui->edit_Password->setFocus();
    }
}

void LoginForm::setKeyMode(int mode)
{
    keyModeValue = mode;
    updateKeyFrameVisibility();
}

void LoginForm::onReaderStateChanged(bool online)
{
    readerOnline = online;
    updateKeyFrameVisibility();
}

void LoginForm::updateKeyFrameVisibility()
{
    // Mode 0 or an offline reader hides the frame; any mode other than 1 or 2 hides it too.
    if (keyModeValue == 0 || !readerOnline) {
        ui->frame_Key->hide();
        return;
    }
    if (keyModeValue == 1 || keyModeValue == 2) {
        ui->label_IdKey->setVisible(keyModeValue == 1);
        ui->label_Key->setVisible(keyModeValue == 2);
        ui->frame_Key->show();
    } else {
        ui->frame_Key->hide();
    }
}

void LoginForm::setModeChangepwd(QString username, QString, QString reason)
{
    ui->editUser->setText(username);
    ui->label_NewReason->setText(reason);
    // The reason frame shows only when there is a reason.
    ui->frame_NewReason->setVisible(!reason.isEmpty());
    setMode(ModeChangepwd);
    raise();
    activateWindow();
}

void LoginForm::doCheckPwd()
{
    const uint uid = nextUid();
    // The uid is stored on the edit so that only the answer to the latest request is applied; each
    // text change issues a new one.
    ui->edit_NewPassword->setProperty("checkpwduid", uid);
    emit sendCheckpwd(uid, ui->edit_NewPassword->text());
    spinnerDelay->start();
}

void LoginForm::doGenPwd()
{
    const uint uid = nextUid();
    ui->edit_NewPassword->setProperty("genpwduid", uid);
    emit sendGenpwd(uid);
    spinnerDelay->start();
}

void LoginForm::on_edit_NewPassword_textChanged(const QString&)
{
    doCheckPwd();
    // Any change of the new password voids the confirmation.
    ui->edit_NewConfirm->clear();
}

void LoginForm::on_edit_NewConfirm_textChanged(const QString& text)
{
    showVerdict(newConfirmStatus, ui->label_NewConfirmStatus, text.isEmpty(), text == ui->edit_NewPassword->text(),
                tr("Пароли совпадают"), tr("Пароли не совпадают"));
}

void LoginForm::showVerdict(QAction* action, QLabel* label, bool empty, bool good, const QString& goodText,
                            const QString& badText)
{
    // Empty input shows neither text nor colour. A mismatch shows the red bad text in the label,
    // while a match shows only the check icon in the field, with the good text as its tooltip.
    const QString message = empty ? QString() : good ? goodText : badText;
    const QString colour = empty ? QString() : good ? green : red;
    label->setStyleSheet(QStringLiteral("#%1 {color: %2}").arg(label->objectName(), colour));
    if (empty || !good) {
        action->setIcon(QIcon());
        action->setVisible(false);
        action->setToolTip(QString());
        label->setText(message);
    } else {
        action->setIcon(QIcon(checkIcon));
        action->setVisible(true);
        action->setToolTip(message);
        label->clear();
    }
}

void LoginForm::setResultGenpwd(uint uid, QString value)
{
    // Setting the text fires on_edit_NewPassword_textChanged, which starts a check of the
    // generated password.
    if (ui->edit_NewPassword->property("genpwduid").toUInt() == uid)
        ui->edit_NewPassword->setText(value);
}

void LoginForm::setResultGenpwdFailed(uint uid, QString reason)
{
    if (ui->edit_NewPassword->property("genpwduid").toUInt() != uid)
        return;
    stopSpinner();
    // The spinner took the verdict's place in the field; the password there
    // is the one that verdict is about.
    showPasswordVerdict();
    // The failure reason replaces the rule list as a single rule titled "!".
    auto why = SharedPwdRule::create();
    why->title = QStringLiteral("!");
    why->text = reason;
    showRules({why});
}

void LoginForm::stopSpinner()
{
    spinnerDelay->stop();
    smallSpinner->stop();
}

void LoginForm::showPasswordVerdict()
{
    // The first letter of the verdict is a Latin C, as the Kernel's clients have always shown it.
    showVerdict(newPasswordStatus, ui->label_NewPasswordStatus, checkedEmpty, checkedVerified,
                tr("Cоответствует требованиям"), tr("Не выполнены требования"));
}

void LoginForm::setResultCheckpwd(uint uid, bool verified, SharedPwdRule errmsg, SharedPwdRules rules)
{
    if (ui->edit_NewPassword->property("checkpwduid").toUInt() != uid)
        return;
    stopSpinner();
    // Any edit issues a new uid, so a matching answer is about the text still in the field.
    checkedEmpty = ui->edit_NewPassword->text().isEmpty();
    checkedVerified = verified;
    showPasswordVerdict();

    // The Kernel marks its texts with style spans even when they hold no words:
    // an error line with nothing to read stays hidden.
    const bool hasError = errmsg && !QTextDocumentFragment::fromHtml(errmsg->text).toPlainText().trimmed().isEmpty();
    if (hasError) {
        ui->label_NewErrmsg->setToolTip(errmsg->text2);
        ui->label_NewErrmsg->setText(styled(errmsg->text, QStringLiteral("color:red")));
    }
    ui->label_NewErrmsg->setVisible(hasError);
    showRules(rules);
    // Confirmation is allowed only for a verified password, and changeStep reads this enabled
    // state as the verdict.
    ui->edit_NewConfirm->setEnabled(verified);
}

void LoginForm::showRules(const SharedPwdRules& rules)
{
    QFormLayout* list = ui->layout_NewRules;
    // Rows are reused: extras go from the end, existing ones are refilled and missing ones added.
    // With 5 rows and 3 rules, rows 4 and 3 are removed and rows 0 to 2 refilled.
    while (list->rowCount() > rules.size())
        list->removeRow(list->rowCount() - 1);
    for (int i = 0; i < rules.size(); ++i) {
        const PwdRule* rule = rules.at(i).data();
        if (!rule)
            continue;
        if (i < list->rowCount()) {
            // Both widgets are the QLabels added by addRow below.
            auto* title = qobject_cast<QLabel*>(list->itemAt(i, QFormLayout::LabelRole)->widget());
            auto* text = qobject_cast<QLabel*>(list->itemAt(i, QFormLayout::FieldRole)->widget());
            setResultCheckpwdRule(rule, title, text);
            continue;
        }
        auto* title = new QLabel(rule->title, ui->frame_NewRules);
        auto* text = new QLabel(ui->frame_NewRules);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        list->addRow(title, text);
        setResultCheckpwdRule(rule, title, text);
    }
    ui->frame_NewInfo->setVisible(!rules.isEmpty());
}

void LoginForm::setResultCheckpwdRule(const PwdRule* rule, QLabel* title, QLabel* text)
{
    if (!rule || !title || !text)
        return;
    text->setProperty("styleclass", QStringLiteral("pwdrule-text"));
    text->setText(styled(rule->text, QStringLiteral("color:green")));
    velmor::utils::repolish(text);

    title->setProperty("styleclass", QStringLiteral("pwdrule-title"));
    // The fixed width keeps the title column the same whether it shows text or the check picture.
    title->setFixedWidth(30);
    if (rule->status == PwdRule::Met)
        title->setPixmap(QPixmap(ruleCheckIcon));
    else
        title->setText(rule->title);
    velmor::utils::repolish(title);
}

void LoginForm::changeStep()
{
    // Shows the refusal, then returns focus to the field at fault if that field still exists once
    // the box closes.
    const auto refuse = [this](const QString& text, QLineEdit* focus) {
        // On the heap: a dialog closed by shut while the box is open takes
        // the box with it, and exec returns.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, tr("Изменение пароля"), text,
                                                    QMessageBox::Ok, this);
        QPointer<QLineEdit> field = focus;
        box->exec();
        delete box.data();
        if (field)
            field->setFocus();
    };
    // The checks run in this order, and the first one that fails gives the single message shown.
    if (ui->edit_NewPassword->text().isEmpty()) {
        refuse(tr("Новый пароль не указан.\nПожалуйста, введите новый пароль."), ui->edit_NewPassword);
        return;
    }
    // A disabled confirmation means the last check did not verify the password (see
    // setResultCheckpwd).
    if (!ui->edit_NewConfirm->isEnabled()) {
        refuse(tr("Новый пароль не соответствует требованиям.\n\nПожалуйста, измените пароль, исключив из него "
                  "фрагменты, отмеченные красным в списке ограничений, и добавьте недостающие для выполнения "
                  "требований, еще не окрашенных в зеленый цвет."),
               ui->edit_NewPassword);
        return;
    }
    if (ui->edit_NewConfirm->text().isEmpty()) {
        refuse(tr("Отсутствует подтверждение пароля.\nПожалуйста, введите пароль еще раз."), ui->edit_NewConfirm);
        return;
    }
    if (ui->edit_NewConfirm->text() != ui->edit_NewPassword->text()) {
        refuse(tr("Новый пароль и его подтверждение не совпадают.\nПроверьте правильность ввода и повторите попытку."),
               ui->edit_NewConfirm);
        return;
    }
    // The fields stay disabled until the link answers through one of the dialog's slots.
    ui->edit_NewPassword->setEnabled(false);
    ui->edit_NewConfirm->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->label_Loader->show();
    // The old password is whatever the authentication pane still holds, and key is empty unless
    // the login was made by key.
    emit sendChangepwd(ui->edit_Username->text(), ui->edit_Password->text(), key, ui->edit_NewPassword->text());
}

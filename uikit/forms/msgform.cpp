#include "uikit/forms/msgform.h"

#include "core/app/imageresources.h"

#include "ui_msgform.h"

#include <QDebug>
#include <QEventLoop>
#include <QMetaEnum>
#include <QTimer>

QMap<unsigned, MsgForm*> MsgForm::pool;
int MsgForm::waitCloseDelay = 5000;

namespace {

const Qt::WindowFlags titledFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint
                                    | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint;
// No close-button hint here: beside it the framework would drop the frameless
// hint and give the window a title bar.
const Qt::WindowFlags framelessFlags =
    Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint;

// Colours by message type, critical to success.
const char* const textColours[] = {"red", "red", "black", "green"};
const char* const borderColours[] = {"red", "red", "transparent", "green"};

// The widget's own style sheet gets the type's colour; a type outside the
// table leaves the widget as it was.
void colour(QWidget* widget, MsgForm::Type type, const char* const (&colours)[4])
{
    if (type < MsgForm::critical || type > MsgForm::success)
        return;
    widget->setStyleSheet(QStringLiteral("#%1 {color: %2}").arg(widget->objectName(), QLatin1String(colours[type])));
}

QString typeName(MsgForm::Type type)
{
    const char* key = QMetaEnum::fromType<MsgForm::Type>().valueToKey(type);
    return key ? QLatin1String(key) : QString::number(type);
}

} // namespace

void MsgForm::showmsg(QWidget* parent, unsigned id, const QString& title, Type type, const QString& text1,
                      const QString& text2, Callback callback)
{
    getmsg(parent, id)->set(title, type, text1, text2, std::move(callback));
}

void MsgForm::showmsg(QWidget* parent, unsigned id, const QString& title, Type type, const QString& text,
                      Callback callback)
{
    getmsg(parent, id)->set(title, type, text, std::move(callback));
}

void MsgForm::showmsg(QWidget* parent, unsigned id, Type type, const QString& title, const QString& info,
                      Callback callback)
{
    getmsg(parent, id)->set(type, title, info, std::move(callback));
}

MsgForm* MsgForm::getmsg(QWidget* parent, unsigned id)
{
    if (MsgForm* open = pool.value(id))
        return open;
    auto* window = new MsgForm(parent, id);
    if (id != 0)
        pool.insert(id, window);
    return window;
}

bool MsgForm::hidemsg(unsigned id)
{
    MsgForm* window = pool.value(id);
    if (!window)
        return false;
    window->close();
    // A window that was not visible closes without finishing.
    window->leave();
    return true;
}

void MsgForm::setWaitCloseDelay(int msec)
{
    waitCloseDelay = msec;
}

MsgForm::MsgForm(QWidget* parent, unsigned id)
    : QDialog(parent)
    , ui(new Ui::MsgForm)
    , messageId(id)
{
    velmor::tvra::initImageResources();
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Every way of closing (Close, Escape, the close buttons, hidemsg) ends here.
    connect(this, &QDialog::finished, this, &MsgForm::leave);
}

MsgForm::~MsgForm()
{
    qDebug().noquote() << this << QStringLiteral("UID#%1").arg(messageId) << "hide";
    delete waitTimer;
    waitTimer = nullptr;
    leave();
    delete ui;
}

void MsgForm::leave()
{
    if (messageId != 0 && pool.value(messageId) == this)
        pool.remove(messageId);
    if (callback) {
        const Callback gone = std::move(callback);
        callback = nullptr;
        gone(int(messageId));
    }
}

void MsgForm::log(Type type, const QStringList& texts) const
{
    qDebug().noquote() << this << QStringLiteral("UID#%1").arg(messageId) << "show" << typeName(type)
                       << texts.join(QStringLiteral(" | "));
}

void MsgForm::prepare(const QString& title, Callback next)
{
    delete waitTimer;
    waitTimer = nullptr;
    if (callback)
        callback(int(messageId));
    callback = std::move(next);
    ui->frame_1->hide();
    ui->frame_2->hide();
    ui->frame_3->hide();
    if (!title.isEmpty()) {
        setWindowTitle(title);
        setWindowFlags(titledFlags);
    } else {
        setWindowFlags(framelessFlags);
    }
}

void MsgForm::postproc(Type type)
{
    adjustSize();
    if (type != critical) {
        show();
        return;
    }
    // Waits for this window to close, also when a later message on the same
    // id re-uses it meanwhile, or when its parent destroys it.
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    loop.exec(QEventLoop::DialogExec);
}

void MsgForm::set(const QString& title, Type type, const QString& text, Callback next)
{
    prepare(title, std::move(next));
    ui->frame_2->show();
    ui->label_f2_text->setText(text);
    colour(ui->label_f2_text, type, textColours);
    log(type, {text});
    postproc(type);
}

void MsgForm::set(Type type, const QString& title, const QString& info, Callback next)
{
    prepare(QString(), std::move(next));
    ui->button_f3_close->hide();
    ui->button_f3_compensator->hide();
    waitTimer = new QTimer(this);
    waitTimer->setSingleShot(true);
    // Not a moment before the delay, as a coarse timer could fire.
    waitTimer->setTimerType(Qt::PreciseTimer);
    waitTimer->setInterval(waitCloseDelay);
    // The compensator keeps the title centred opposite the close button.
    connect(waitTimer, &QTimer::timeout, this, [this] {
        ui->button_f3_close->show();
        ui->button_f3_compensator->show();
    });
    waitTimer->start();
    ui->frame_3->show();
    ui->label_f3_title->setText(title);
    ui->label_f3_info->setText(info);
    colour(ui->label_f3_info, type, textColours);
    log(type, {title, info});
    postproc(type);
}

void MsgForm::set(const QString& title, Type type, const QString& text1, const QString& text2, Callback next)
{
    if (title.isNull()) {
        set(type, text1, text2, std::move(next));
        return;
    }
    prepare(title, std::move(next));
    ui->frame_1->show();
    ui->label_f1_title->setText(text1);
    ui->label_f1_info->setText(text2);
    colour(ui->frame_1, type, borderColours);
    log(type, {text1, text2});
    postproc(type);
}

void MsgForm::on_button_f3_close_clicked()
{
    close();
}

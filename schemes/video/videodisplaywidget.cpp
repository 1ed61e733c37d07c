/*
 * Implements the camera tile. The constructor copies the view record into the tile's fields, shows
 * the period line only for an archive view and puts the frame into its first state through
 * setFrame. showVideo builds the media and player through the loaded player library, registers the
 * player in pool under poolLock, binds it to the video area's native window and plays. Each player
 * event reaches playerEvent on the library's thread and is queued to the GUI thread, where the
 * current callback runs: emitCallback leads to onSetStatus, and closeStep finishes a close. The
 * frame timer drives the wait and the blinks through blickFrame.
 */
#include "schemes/video/videodisplaywidget.h"

#include "core/vocab/domaintexts.h"
#include "schemes/video/vidcore.h"
#include "ui_videodisplaywidget.h"
#include "uikit/widgethelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>

#include <vector>

// Filled by showVideo and emptied by the destructor; both take poolLock, since the binding hands
// events to tiles from the library's thread.
QMap<void*, VideoDisplayWidget*> VideoDisplayWidget::pool;
QMutex VideoDisplayWidget::poolLock;

namespace {

// Read only when a timer starts, so setFrameTimes affects the timers started after it and not one
// already running.
int videoTileWaitMs = 5000;
int videoTileBlinkMs = 500;

const QString videoTileGreen = QStringLiteral("#66FF00");
const QString videoTileRed = QStringLiteral("red");
const QString videoTileGrey = QStringLiteral("#555555");

// Queued signals carry the record under the tile's name for it too.
void registerVideoTileTypes()
{
    qRegisterMetaType<VideoData>("VideoDisplayWidget::VideoData");
}

} // namespace

// The tile's pictures live in this static library's resources.
static void initVideoTileResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // the anonymous one.
    Q_INIT_RESOURCE(video);
}

namespace {

// The loaded library, or null when it is missing.
Vidcore* loadedVidcore()
{
    Vidcore* vidcore = Vidcore::getInstance();
    // Every caller checks this pointer and then each function pointer it needs, so a missing
    // library or a missing symbol only skips that call.
    return vidcore->lib.isLoaded() ? vidcore : nullptr;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerVideoTileTypes)

void VideoDisplayWidget::setFrameTimes(int waitMs, int blinkMs)
{
    videoTileWaitMs = waitMs;
    videoTileBlinkMs = blinkMs;
}

VideoDisplayWidget::VideoDisplayWidget(const VideoData& view, MediaFlags flags, QWidget* parent)
    : QWidget(parent)
    , flags(flags)
    , ui(new Ui_VideoDisplay)
{
    // Repeats the startup registration and loads the pictures before setupUi uses them.
    registerVideoTileTypes();
    initVideoTileResources();
    qDebug() << static_cast<const void*>(this) << "create";
    ui->setupUi(this);
    // The player draws into the video area's own window.
    ui->widget->setAttribute(Qt::WA_NativeWindow);

    // A valid start marks an archive view. When both ends fall on the same day, the end shows only
    // as hh:mm:ss after the full start; otherwise both ends use the full format, and a missing end
    // leaves the start alone.
    if (view.from.isValid()) {
        QString period = tr("%1").arg(velmor::tvra::toString(view.from, velmor::tvra::DateTimeFmt::Default));
        if (view.to.isValid()) {
            const QString end = view.to.date() == view.from.date()
                                    ? view.to.toString(QStringLiteral("hh:mm:ss"))
                                    : velmor::tvra::toString(view.to, velmor::tvra::DateTimeFmt::Default);
            period += tr(" - %2").arg(end);
        }
        ui->frame_arc->show();
        ui->label_arc->setText(period);
    } else {
        ui->frame_arc->hide();
    }

    ui->label_name->setText(view.title);
    idtvrkernel = view.idtvrkernel;
    idobj = view.idobj;
    from = view.from;
    to = view.to;
    frame = view.frame;
    noarc = view.noarc;
    url = view.url;

    // The sound switch stays hidden until showVideo has a player for it to act on.
    ui->labelSound->hide();

    // Before showVideo has run, this only sets the first frame colour and, for a green frame,
    // starts the wait.
    setFrame(frame);
    connect(ui->buttonReplay, &QPushButton::clicked, this, &VideoDisplayWidget::replay);
    connect(ui->labelClose, &QClickableLabel::clicked, this, &VideoDisplayWidget::closeVideo);
    connect(ui->labelSound, &QClickableLabel::clicked, this, &VideoDisplayWidget::soundSwith);
    connect(this, &VideoDisplayWidget::onCallback, this, &VideoDisplayWidget::onSetStatus);
    connect(&frameTimer, &QTimer::timeout, this, &VideoDisplayWidget::blickFrame);
}

VideoDisplayWidget::~VideoDisplayWidget()
{
    qDebug() << static_cast<const void*>(this) << "destroy";
    // The entry is removed only while it still points at this tile, so an entry that another tile
    // holds for the same handle stays.
    if (player) {
        // Waits for an event being handed to this tile.
        QMutexLocker locker(&poolLock);
        const auto found = pool.find(player);
        if (found != pool.end() && found.value() == this)
            pool.erase(found);
    }
    Vidcore* vidcore = Vidcore::instance.load();
    if (vidcore && vidcore->lib.isLoaded() && vidcore->freeMedia)
        vidcore->freeMedia(player, media);
    delete ui;
}

void VideoDisplayWidget::setStatus(const QString& title, QString color, QString width)
{
    // An archive view always draws a grey 2px frame, whatever colour and width the caller asks
    // for.
    if (from.isValid()) {
        color = videoTileGrey;
        width = QStringLiteral("2px");
    }
    qDebug() << static_cast<const void*>(this) << "setStatus" << title << color << width;
    // A null title keeps the current status text; an empty but non-null one clears it.
    if (!title.isNull())
        ui->label_status->setText(title);
    // The selector names widget_form by its object name, so the widgets inside it do not inherit
    // the border.
    ui->widget_form->setStyleSheet(QStringLiteral("#widget_form {border-style: solid;border-width: ") + width
                                   + QStringLiteral(";border-color: ") + color + QStringLiteral(";}"));
    velmor::utils::repolish(ui->widget_form);
}

void VideoDisplayWidget::setFrame(bool frameOn)
{
    qDebug() << static_cast<const void*>(this) << "setFrame";
    // Before the start, a red frame just stays, and a green one waits videoTileWaitMs; blickFrame
    // then finds blinkCount at 0 and reports the missing picture through onCallback. Once the tile
    // has started, the player is played again and the frame blinks. With blinkCount 5 and a 500 ms
    // period, five ticks show the connecting status, and the sixth, at 3000 ms, clears the frame
    // and emits onCallback.
    if (!started) {
        if (frameOn) {
            setStatus(QString(), videoTileRed, QStringLiteral("1px"));
        } else {
            setStatus(QString(), videoTileGreen, QStringLiteral("1px"));
            frameTimer.start(videoTileWaitMs);
        }
        return;
    }
    callback = [this] { emitCallback(); };
    Vidcore* vidcore = loadedVidcore();
    if (vidcore && player && vidcore->play)
        vidcore->play(player);
    blinkCount = 5;
    frameTimer.start(videoTileBlinkMs);
}

void VideoDisplayWidget::blickFrame()
{
    // The last tick removes the frame's sheet, stops the timer and hands over to onSetStatus
    // through onCallback.
    if (blinkCount < 1) {
        ui->widget_form->setStyleSheet(QString());
        frameTimer.stop();
        emit onCallback();
        return;
    }
    --blinkCount;
    setStatus(tr("Соединение..."), frame ? videoTileRed : videoTileGreen, QStringLiteral("1px"));
}

void VideoDisplayWidget::onSetStatus()
{
    // Without the library, the tile can only report the module as missing; with it, the player
    // gave no picture.
    if (loadedVidcore())
        setStatus(tr("Отсутствует видеосигнал"), videoTileRed, QStringLiteral("2px"));
    else
        setStatus(tr("Отсутствует модуль"), videoTileRed, QStringLiteral("2px"));
}

void VideoDisplayWidget::showNoarc()
{
    // Stops a pending wait or blink, so no later tick replaces this status.
    frameTimer.stop();
    setStatus(tr("Видеоархив недоступен"), videoTileGrey, QStringLiteral("2px"));
}

void VideoDisplayWidget::showVideo()
{
    // A view without an archive never creates a player; it only shows that status.
    if (noarc) {
        showNoarc();
        return;
    }
    qDebug() << static_cast<const void*>(this) << "showVideo";
    QStringList options;
    // Each flag adds one option. For example, RtpOverRtsp with NoDropLateFrames gives rtsp-tcp and
    // no-drop-late-frames.
    if (flags.testFlag(RtpOverRtsp))
        options << QStringLiteral("rtsp-tcp");
    if (flags.testFlag(NoSkipFrames))
        options << QStringLiteral("no-skip-frames");
    if (flags.testFlag(NoDropLateFrames))
        options << QStringLiteral("no-drop-late-frames");
    qDebug() << static_cast<const void*>(this) << "create media" << options;

    Vidcore* vidcore = loadedVidcore();
    if (vidcore && vidcore->newMedia) {
        // texts owns the UTF-8 bytes that pointers refers to, so it must stay unchanged and alive
        // until newMedia returns; the url's bytes live until the end of that call's statement.
        QList<QByteArray> texts;
        std::vector<const char*> pointers;
        for (const QString& option : qAsConst(options))
            texts << option.toUtf8();
        for (const QByteArray& text : qAsConst(texts))
            pointers.push_back(text.constData());
        media = vidcore->newMedia(url.toUtf8().constData(), pointers.data(), int(pointers.size()));
    }
    qDebug() << static_cast<const void*>(this) << "create player...";
    // When newMedia is missing, media stays null and is handed to newMediaPlayer as it is.
    if (vidcore && vidcore->newMediaPlayer)
        player = vidcore->newMediaPlayer(media);

    if (player) {
        {
            // The tile is in pool before the player is started.
            QMutexLocker locker(&poolLock);
            pool.insert(player, this);
        }
        ui->labelSound->show();
        const WId window = ui->widget->winId();
        qDebug() << static_cast<const void*>(this) << "setXwindowMediaP" << window;
        // vidcore is not null here, because player can only have been set through it.
        if (vidcore->setWindow)
            vidcore->setWindow(player, static_cast<unsigned long>(window));
        callback = [this] { emitCallback(); };
        qDebug() << static_cast<const void*>(this) << "playMediaP";
        if (vidcore->play)
            vidcore->play(player);
    }
    // Without the library no player event will ever come, so the missing-module status is reported
    // at once.
    if (!vidcore)
        emit onCallback();
    // Set even when no player was made, so a later setFrame takes its started path.
    started = true;
}

void VideoDisplayWidget::playerEvent(int code)
{
    // The event code is only logged: every event runs the same current callback.
    qDebug() << static_cast<const void*>(this) << "playerEvent" << code;
    // The reaction belongs to the GUI thread; a tile deleted before the call
    // runs drops it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (callback)
                callback();
        },
        Qt::QueuedConnection);
}

void VideoDisplayWidget::replay()
{
    // Without a player there is nothing to restart; stop comes before play so that the stream
    // starts again.
    if (!player)
        return;
    Vidcore* vidcore = loadedVidcore();
    if (vidcore && vidcore->stop)
        vidcore->stop(player);
    setStatus(tr("Соединение..."), videoTileGreen, QStringLiteral("1px"));
    if (vidcore && vidcore->play)
        vidcore->play(player);
}

void VideoDisplayWidget::soundSwith()
{
    if (!player)
        return;
    Vidcore* vidcore = loadedVidcore();
    // The icon and soundOn change even when the library call is missing.
    if (soundOn) {
        ui->labelSound->setPixmap(QPixmap(QStringLiteral(":/images/off_sound.png")));
        soundOn = false;
        if (vidcore && vidcore->soundOFF)
            vidcore->soundOFF(player);
    } else {
        ui->labelSound->setPixmap(QPixmap(QStringLiteral(":/images/on_sound.png")));
        soundOn = true;
        if (vidcore && vidcore->soundON)
            vidcore->soundON(player);
    }
}

void VideoDisplayWidget::closeVideo()
{
    qDebug() << static_cast<const void*>(this) << "closeVideo";
    Vidcore* vidcore = loadedVidcore();
    // Without the library or a player no stop report can come, so the close completes at once.
    if (!vidcore || !player) {
        closeStep();
        return;
    }
    // From here on, the stop report that playerEvent queues finishes the close; a player that has
    // already stopped closes without waiting for it.
    callback = [this] { closeStep(); };
    if (vidcore->stateStopped && vidcore->stateStopped(player))
        closeStep();
    if (vidcore->stop)
        vidcore->stop(player);
}

void VideoDisplayWidget::closeStep()
{
    // closed is set before onClosed, because the pool's update pass, which that signal runs, drops
    // the tiles marked closed.
    closed = true;
    close();
    emit onClosed();
}

void VideoDisplayWidget::emitCallback()
{
    emit onCallback();
}

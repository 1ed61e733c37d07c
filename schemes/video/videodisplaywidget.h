#pragma once

#include "core/records/videodata.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QTimer>
#include <QWidget>

#include <functional>

class Ui_VideoDisplay;

// A camera tile: plays one camera view (live, or a stretch of a recording)
// through the player library into its video area, a native window, and draws
// a frame that tells how the view came about, with a status line for when
// there is no picture. Lives on the GUI thread; only playerEvent runs on the
// library's thread, and it hands the event back to the GUI thread.
//
// One view is a VideoDisplayWidget::VideoData (the core's VideoData,
// registered under that name too). The tile has the frame timer's wait and
// blinks, the sound switch and the replay of archives, and its close completes
// on the player's stop. A player event is carried to the GUI thread by a
// queued call and runs the tile's current reaction there. A tile's destructor
// takes poolLock too, so that it cannot go while the binding hands it an
// event. Its pictures are images/video/ (drawn by
// images/tools/videoicons.cpp).
class VideoDisplayWidget : public QWidget
{
    Q_OBJECT

public:
    using VideoData = ::VideoData;

    enum MediaFlag { None = 0, RtpOverRtsp = 1, NoSkipFrames = 2, NoDropLateFrames = 4 };
    Q_DECLARE_FLAGS(MediaFlags, MediaFlag)
    Q_FLAG(MediaFlags)

    VideoDisplayWidget(const VideoData& view, MediaFlags flags, QWidget* parent = nullptr);
    ~VideoDisplayWidget() override;

    void showVideo();
    void closeVideo();
    void setFrame(bool frame);
    void replay();
    void soundSwith();
    void showNoarc();
    // Called by the binding on the library's thread.
    void playerEvent(int code);

    // The frame timer's wait before the missing-picture status, and its blink
    // period (5000 and 500 ms); tests shorten them.
    static void setFrameTimes(int waitMs, int blinkMs);

    // Player handle to the tile that owns the player, guarded by poolLock.
    static QMap<void*, VideoDisplayWidget*> pool;
    static QMutex poolLock;

    std::function<void()> callback; // read and changed on the GUI thread only
    bool closed = false;
    int idobj = -1;
    int idtvrkernel = -1;
    QDateTime from;
    QDateTime to;
    MediaFlags flags;
    Ui_VideoDisplay* ui = nullptr;
    QTimer frameTimer;
    QString url;
    bool noarc = false;
    bool frame = false;
    bool soundOn = true;
    bool started = false;
    int blinkCount = 0;
    void* media = nullptr;
    void* player = nullptr;

public slots:
    void onSetStatus();

signals:
    void onClosed();
    void onCallback();

private slots:
    void blickFrame();
    void setStatus(const QString& title, QString color, QString width = QStringLiteral("1px"));

private:
    void closeStep();
    void emitCallback();
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VideoDisplayWidget::MediaFlags)

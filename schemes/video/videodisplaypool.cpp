#include "schemes/video/videodisplaypool.h"
#include "core/app/log.h"

#include "ui_videodisplaypool.h"

#include <QCloseEvent>
#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QTimer>

namespace {

int poolCloseWaitMs = 3000;

// Grid cell of each tile position: one tile fills the grid, two stand side
// by side, up to four make 2 x 2, six 2 x 3, nine 3 x 3, twelve 3 x 4; a new
// column fills from the top, a new row from the left.
constexpr int poolRows[VideoDisplayPool::maxTiles] = {0, 0, 1, 1, 0, 1, 2, 2, 2, 0, 1, 2};
constexpr int poolColumns[VideoDisplayPool::maxTiles] = {0, 1, 0, 1, 2, 2, 0, 1, 2, 3, 3, 3};

const VideoDisplayWidget::MediaFlags poolTileFlags =
    VideoDisplayWidget::RtpOverRtsp | VideoDisplayWidget::NoSkipFrames | VideoDisplayWidget::NoDropLateFrames;

bool isArchiveView(const VideoDisplayWidget::VideoData& view)
{
    return view.from.isValid();
}

} // namespace

void VideoDisplayPool::setCloseWaitMs(int ms)
{
    poolCloseWaitMs = ms;
}

VideoDisplayPool::VideoDisplayPool(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_VideoDisplayPool)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    connect(ui->label_CloseVideoarcs, &QClickableLabel::clicked, this, &VideoDisplayPool::closeVideoarcs);
}

VideoDisplayPool::~VideoDisplayPool()
{
    delete ui;
}

void VideoDisplayPool::addCamera(VideoDisplayWidget::VideoData videodata)
{
    openCamera(videodata, true);
}

void VideoDisplayPool::openCamera(const VideoDisplayWidget::VideoData& videodata, bool remember)
{
    qDebug() << static_cast<const void*>(this) << "addCamera" << videodata.idtvrkernel << videodata.idobj
             << videodata.title << videodata.from << videodata.to;
    if (videodata.idobj == 0 || videodata.title.isEmpty())
        return;

    if (tiles.size() >= maxTiles) {
        QMessageBox box(QMessageBox::Critical, tr("Внимание"),
                        tr("Слишком много открытых просмотров видео с IP камер!!!\nЗакройте хотябы одну!"));
        box.exec();
    } else {
        bool matched = false;
        if (!isArchiveView(videodata)) {
            for (const QPointer<VideoDisplayWidget>& tile : qAsConst(tiles)) {
                if (tile && tile->idobj == videodata.idobj && tile->idtvrkernel == videodata.idtvrkernel
                    && tile->from == videodata.from && tile->to == videodata.to) {
                    tile->setFrame(videodata.frame);
                    matched = true;
                }
            }
        }
        if (!matched) {
            if (remember)
                cams.append(videodata);
            auto* tile = new VideoDisplayWidget(videodata, poolTileFlags, this);
            connect(tile, &VideoDisplayWidget::onClosed, this, &VideoDisplayPool::updatePool);
            tiles.append(tile);
            updatePool();
            tile->showVideo();
        }
    }

    if (!isVisible()) {
        show();
        activateWindow();
    }
}

void VideoDisplayPool::forgetTileCam(const VideoDisplayWidget* tile)
{
    for (int i = cams.size() - 1; i >= 0; --i) {
        const VideoDisplayWidget::VideoData& cam = cams.at(i);
        if (cam.idobj == tile->idobj && cam.idtvrkernel == tile->idtvrkernel && cam.from == tile->from
            && cam.to == tile->to) {
            cams.removeAt(i);
            return;
        }
    }
}

void VideoDisplayPool::updatePool()
{
    if (!bulkClosing) {
        for (int i = tiles.size() - 1; i >= 0; --i) {
            VideoDisplayWidget* tile = tiles.at(i);
            if (!tile) {
                tiles.removeAt(i);
                continue;
            }
            if (tile->closed) {
                qDebug() << static_cast<const void*>(this) << "removeTile" << static_cast<const void*>(tile);
                forgetTileCam(tile);
                ui->gridLayout_poolVideoDisplay->removeWidget(tile);
                tile->deleteLater();
                tiles.removeAt(i);
            }
        }
    }

    // Taken out and put back, so that every tile lands in its cell of the
    // table whatever cell it held before.
    for (const QPointer<VideoDisplayWidget>& tile : qAsConst(tiles)) {
        if (tile)
            ui->gridLayout_poolVideoDisplay->removeWidget(tile);
    }
    int archives = 0;
    for (int j = 0; j < tiles.size(); ++j) {
        VideoDisplayWidget* tile = tiles.at(j);
        if (!tile)
            continue;
        if (j < maxTiles)
            ui->gridLayout_poolVideoDisplay->addWidget(tile, poolRows[j], poolColumns[j]);
        if (tile->from.isValid())
            ++archives;
    }

    ui->currentCountVideocams->setText(tr("Камеры: %1 / 12").arg(tiles.size()));
    if (archives == 0) {
        ui->frame_Videoarcs->hide();
    } else {
        ui->currentCountVideoarcs->setText(tr("Архивы: %1").arg(archives));
        ui->frame_Videoarcs->show();
    }

    if (closeWait && !closingLeft())
        closeWait->quit();
}

bool VideoDisplayPool::closingLeft() const
{
    for (const QPointer<VideoDisplayWidget>& tile : tiles) {
        if (tile && closingTiles.contains(tile))
            return true;
    }
    return false;
}

void VideoDisplayPool::closeVideoarcs()
{
    qDebug() << static_cast<const void*>(this) << "closeVideoarcs";
    bulkClosing = true;
    for (int i = tiles.size() - 1; i >= 0; --i) {
        VideoDisplayWidget* tile = tiles.at(i);
        if (tile && tile->from.isValid())
            tile->closeVideo();
    }
    bulkClosing = false;
    updatePool();
}

void VideoDisplayPool::closeEvent(QCloseEvent* event)
{
    // A second close while the first still waits changes nothing.
    if (closeWait) {
        event->ignore();
        return;
    }
    qDebug() << static_cast<const void*>(this) << "closeVideo" << tiles.size();
    bulkClosing = true;
    closingTiles = tiles;
    for (const QPointer<VideoDisplayWidget>& tile : qAsConst(closingTiles)) {
        if (tile)
            tile->closeVideo();
    }
    bulkClosing = false;
    updatePool();

    // The players report their stops from their own thread; the reports reach
    // the tiles as events, so the wait lets events through, and ends when
    // the last stopped tile has gone or after the bound. A view asked in the
    // meantime (an alarm's camera) opens a tile of its own.
    if (closingLeft()) {
        QEventLoop loop;
        closeWait = &loop;
        QTimer::singleShot(poolCloseWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
        closeWait = nullptr;
    }
    QList<QPointer<VideoDisplayWidget>> stuck;
    for (const QPointer<VideoDisplayWidget>& tile : qAsConst(tiles)) {
        if (tile && closingTiles.contains(tile))
            stuck << tile;
    }
    closingTiles.clear();
    if (!stuck.isEmpty()) {
        velmor::tvra::log::traceLine() << static_cast<const void*>(this) << "closeVideo: no stop reported by" << stuck.size()
                   << "tile(s) within" << poolCloseWaitMs << "ms; their players are released";
        for (const QPointer<VideoDisplayWidget>& tile : qAsConst(stuck)) {
            tiles.removeAll(tile);
            if (!tile)
                continue;
            forgetTileCam(tile);
            ui->gridLayout_poolVideoDisplay->removeWidget(tile);
            delete tile.data();
        }
    }
    updatePool();
    if (!tiles.isEmpty()) {
        // Views asked while the window closed: it stays open with them.
        qInfo() << static_cast<const void*>(this) << "closeVideo: kept open for" << tiles.size()
                << "view(s) asked while closing";
        event->ignore();
        return;
    }
    cams.clear();
    event->accept();
}

void VideoDisplayPool::deleteDataCam(int idobj)
{
    for (int i = cams.size() - 1; i >= 0; --i) {
        if (cams.at(i).idobj == idobj)
            cams.removeAt(i);
    }
}

void VideoDisplayPool::getDataCam(QRect& geometry, QList<VideoDisplayWidget::VideoData>& cams) const
{
    geometry = this->geometry();
    cams.clear();
    for (const VideoDisplayWidget::VideoData& cam : this->cams) {
        if (!isArchiveView(cam))
            cams.append(cam);
    }
}

void VideoDisplayPool::setDataCam(QRect geometry, QList<VideoDisplayWidget::VideoData> cams)
{
    this->cams = cams;
    // A profile that never saved the window holds no size: the window keeps
    // its own and opens over its parent, as on its first showing.
    if (geometry.width() > 0 && geometry.height() > 0)
        setGeometry(geometry);
    for (const VideoDisplayWidget::VideoData& cam : qAsConst(cams))
        openCamera(cam, false);
}

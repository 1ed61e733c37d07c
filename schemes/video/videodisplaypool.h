#pragma once

#include "schemes/video/videodisplaywidget.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>

class QCloseEvent;
class QEventLoop;
class Ui_VideoDisplayPool;

// The window "Видеокамеры": every camera view the operator opens, live or
// archive, as a camera tile on a fixed grid of at most twelve (three rows of
// four), with the counters of tiles and archive views below. The video window
// owns the one pool and hands it each view the Director announces; the main
// window saves and restores its live cameras with the operator's profile.
// GUI thread only.
class VideoDisplayPool : public QDialog
{
    Q_OBJECT

public:
    static constexpr int maxTiles = 12;

    explicit VideoDisplayPool(QWidget* parent = nullptr);
    ~VideoDisplayPool() override;

    // Opens a view, re-frames an open live view of the same camera, or
    // refuses beyond the limit; shows the window.
    void addCamera(VideoDisplayWidget::VideoData videodata);
    // Drops closed tiles (with their camera list entries), lays the rest out
    // on the grid and updates the counters; every tile's onClosed runs it.
    void updatePool();
    // Removes every camera list entry of that camera object.
    void deleteDataCam(int idobj);
    // For saving: the window's geometry and its live views (archive views are
    // left out: the profile keeps no period, so one would come back live).
    void getDataCam(QRect& geometry, QList<VideoDisplayWidget::VideoData>& cams) const;
    // For restoring: the geometry, then each record opened as a view; the
    // list becomes the camera list as given.
    void setDataCam(QRect geometry, QList<VideoDisplayWidget::VideoData> cams);

    // How long closing the window waits for the tiles' stop reports (3000
    // ms); tests shorten it.
    static void setCloseWaitMs(int ms);

    Ui_VideoDisplayPool* ui = nullptr;
    // The open tiles in opening order.
    QList<QPointer<VideoDisplayWidget>> tiles;
    // Set while the pool closes several tiles at once: holds back the removal
    // step of the update pass.
    bool bulkClosing = false;
    // One record per view opened, in opening order.
    QList<VideoDisplayWidget::VideoData> cams;

public slots:
    void closeVideoarcs();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Opens the view; `remember` appends its record to the camera list.
    void openCamera(const VideoDisplayWidget::VideoData& videodata, bool remember);
    // Removes the one camera list entry the tile was opened from.
    void forgetTileCam(const VideoDisplayWidget* tile);

    // Whether a tile that the running close stopped is still in the pool.
    bool closingLeft() const;

    QEventLoop* closeWait = nullptr;
    // The tiles the running close stopped; a view asked during its wait opens
    // a tile outside this list, which the close keeps.
    QList<QPointer<VideoDisplayWidget>> closingTiles;
};

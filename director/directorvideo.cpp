// Camera views: the RTSP address of each camera an object has, or of one
// camera, live or for an archive period, emitted as showVideodata. Cameras
// of a video server (178/4) ask that server for its recorded ranges and turn
// to a preset; stream cameras (178/102) carry their own address.

#include "director/director.h"

#include "vidsrv/vidsrv2httpapi.h"

#include <optional>

namespace {

const int typeCamera = 178;
const int subtypeServerCamera = 4;
const int subtypeStreamCamera = 102;

// What one view needs of the camera and its video server, copied under the
// map's read lock so that the server is asked without it.
struct CameraShot
{
    VideoData view;
    bool stream = false; // a stream camera: the view is complete as it is
    int camera = 0;      // the camera's number on its server
    int streamNo = 0;
    QString host;
    int rtspPort = 0;
    int apiPort = 0;
    QString user;
    QString password;
    QString preset; // the preset to turn to after a live view; empty: none
};

} // namespace

void Director::onTvrkernelShowVideocam(int idtvrkernel, int idobj, bool alarm)
{
    showObjVideocam(idtvrkernel, idobj, alarm, QDateTimePeriod());
}

void Director::showObjVideocam(int idtvrkernel, int idobj, bool alarm, QDateTimePeriod period)
{
    QList<int> cameras;
    {
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* k = tvrkernelAt(idtvrkernel);
        if (!k)
            return;
        cameras = k->getObjVideocams(idobj);
    }
    for (int idcam : cameras)
        doShowVideocam(idtvrkernel, idobj, idcam, alarm, period);
}

void Director::showVideocam(int idtvrkernel, int idcam, QDateTimePeriod period)
{
    doShowVideocam(idtvrkernel, -1, idcam, false, period);
}

bool Director::doShowVideocam(int idtvrkernel, int idobj, int idcam, bool alarm, QDateTimePeriod period)
{
    const bool archive = period.isValid();
    std::optional<CameraShot> shot;
    {
        QReadLocker locker(&tvrkernelsLock);
        const Tvrkernel* k = tvrkernelAt(idtvrkernel);
        if (!k)
            return false;
        const SharedObjrec cam = k->objcache.get(idcam);
        if (!cam)
            return false;
        qInfo().noquote() << "showcam" << QStringLiteral("tvrkernel#%1").arg(idtvrkernel)
                          << QStringLiteral("cam#%1").arg(idcam)
                          << QStringLiteral("%1/%2").arg(cam->type).arg(cam->subtype);
        if (cam->type != typeCamera)
            return false;
        CameraShot s;
        s.view.title = cam->label.text();
        s.view.idtvrkernel = idtvrkernel;
        s.view.idobj = idcam;
        s.view.frame = alarm;
        if (cam->subtype == subtypeServerCamera) {
            if (alarm && !cam->cameraShowWithAlarm())
                return false;
            const SharedObjrec server = k->objcache.get(cam->parent);
            if (!server)
                return false;
            s.camera = cam->localaddr;
            s.streamNo = cam->cameraStream();
            s.host = server->ipaddrText();
            s.rtspPort = server->videoserverRtspPort();
            s.apiPort = server->videoserverApiPort();
            s.user = server->videoserverUser();
            s.password = server->videoserverPassword();
            if (!archive && cam->cameraHasPresets()) {
                if (const SharedObjrec preset = k->getObjVideocamMacros(idobj, idcam))
                    s.preset = preset->label.text();
            }
        } else if (cam->subtype == subtypeStreamCamera) {
            if (archive)
                return false;
            const VideocamParam param = k->objcache.getDataVideocam(idcam);
            if (!param.valid || (alarm && !param.showWithAlarm))
                return false;
            s.stream = true;
            s.view.url = param.stream;
        } else {
            return false;
        }
        shot = s;
    }

    CameraShot& s = *shot;
    if (!s.stream && archive) {
        s.view.from = period.start;
        s.view.to = period.end;
        const QDateTime start = period.start.toLocalTime();
        QList<VidsrvV2ArchiveRange> ranges;
        bool found = false;
        {
            Vidsrv2HttpAPI api(this, s.host, s.apiPort, s.user, s.password);
            if (api.getArchiveRanges(s.camera, ranges, start)) {
                for (const VidsrvV2ArchiveRange& range : ranges) {
                    if (range.from < start && (range.to.isNull() || range.to > start)) {
                        found = true;
                        break;
                    }
                }
            }
        }
        if (found) {
            const QDateTime end = period.end.toLocalTime();
            s.view.from = start;
            s.view.to = end;
            s.view.url = Vidsrv2HttpAPI::getArchiveRTSP(s.camera, start, end, 1, s.host, s.rtspPort, s.user,
                                                        s.password);
        }
        s.view.noarc = s.view.url.isEmpty();
    } else if (!s.stream) {
        s.view.url = Vidsrv2HttpAPI::getCommonRTSP(s.camera, Vidsrv2HttpAPI::StreamNo(s.streamNo), s.host, s.rtspPort,
                                                   s.user, s.password);
    }

    emit showVideodata(s.view);

    if (!s.preset.isEmpty()) {
        Vidsrv2HttpAPI api(this, s.host, s.apiPort, s.user, s.password);
        api.setPtzPreset(s.camera, s.preset);
    }
    return true;
}

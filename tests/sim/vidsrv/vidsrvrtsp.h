#pragma once

#include <QList>
#include <QString>

#include <memory>

// A video server's RTSP side on 127.0.0.1 for tests and the demo: one
// account asked for with a Basic challenge; live streams at
// "/camera=N&stream=M" and archive clips at
// "/camera=N&stream=M&range=FROM-TO&scale=S". The server's own mount points
// match a path only at "/" boundaries, and the RTSP URL parser keeps the
// "&range=…" part inside the path, so the simulator finds the camera in the
// path itself and mounts a stream for exactly that path.
//
// Test video is made while it plays: colour bars for camera 1, a moving
// ball for the others, the camera number written on the picture, H.264
// with an A-law tone. A live stream runs until stopped; an archive clip
// lasts a few seconds and ends with the end of stream. An unknown camera is
// not found.
//
// The server runs on a thread of its own; every member is safe to call from
// the test's thread while it runs.
class VidsrvRtsp
{
public:
    struct Request
    {
        QString path;
        int camera = 0;
        int stream = 0;
        QString range; // empty for a live stream
        QString scale;
    };

    VidsrvRtsp();
    ~VidsrvRtsp();

    // Before start.
    void setAccount(const QString& user, const QString& password);
    void setCameras(const QList<int>& cameras); // 1..4 unless set

    // Listens on host:port (port 0 picks a free one); false when it cannot.
    bool start(const QString& host = QStringLiteral("127.0.0.1"), int port = 0);
    void stop();
    int port() const;

    // Each stream asked for, in order.
    QList<Request> requests() const;
    // Closes the connections of every client that plays the camera live.
    void dropLiveClients(int camera);
    // Connected clients that have asked for the camera (live or archive); a
    // client counts until its connection is closed or torn down.
    int clientCount(int camera) const;

    // The server's state, which its GLib callbacks reach.
    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

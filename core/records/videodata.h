#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One camera view of the video pool: what a camera tile plays. The camera
// tile class names it VideoDisplayWidget::VideoData; the record itself lives
// here because the operator profile, below the video windows, stores the
// pool's cameras. A view is an archive view when `from` is valid.
struct VideoData
{
    QString url;           // RTSP URL to play; empty when there is nothing to play
    QString title;         // the camera's name, shown in the tile's header
    QDateTime from;        // start of the recorded stretch; invalid for a live view
    QDateTime to;          // end of the recorded stretch; invalid for an open end
    int idtvrkernel = -1;  // Kernel connection the camera belongs to
    int idobj = -1;        // object id of the camera on that Kernel
    bool frame = false;    // opened because of an alarm (highlighted frame)
    bool noarc = false;    // archive view for which no recording was found
};

Q_DECLARE_METATYPE(VideoData)

/*
 * Shows one of three contents in a label inside a resizable scroll area: a still picture, a QMovie
 * or a text. The still picture is kept unscaled in picture and shown as a scaled copy. setImage
 * loads a file, and zoomFill then fits it to the viewport and records the nearest step. zoomIn,
 * zoomOut and zoomReal move along the fixed step table through showStep, which scales from the
 * stored picture each time. The area filters the label's events to pan by dragging and to report
 * double clicks. clear resets the picture, the movie and the label, and emits a zero scale.
 */
#include "uikit/widgets/qimagearea.h"

#include "uikit/widgethelpers.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The step that shows the picture at its own size.
int realSizeIndex()
{
    // Computed once: 1.0 sits at index 10 of the table.
    static const int index = int(std::find(QImageArea::zoomSteps().cbegin(), QImageArea::zoomSteps().cend(), 1.0)
                                 - QImageArea::zoomSteps().cbegin());
    return index;
}

// A global position of (-1,-1) is taken to mean that no drag is under way.
const QPoint noPointer(-1, -1);

} // namespace

const QVector<double>& QImageArea::zoomSteps()
{
    static const QVector<double> steps{0.01, 0.05, 0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 0.8, 0.9,
                                       1.0,  1.1,  1.25, 1.5, 1.75, 2.0, 2.5,  3.0,  4.0, 5.0};
    return steps;
}

int QImageArea::nearestStep(double factor)
{
    const QVector<double>& steps = zoomSteps();
    // lower_bound finds the first step not below factor. For 0.7 it finds 0.75, and since 0.7−0.67
    // is below 0.75−0.7, index 6 (0.67) is returned; the strict comparison sends a tie to the
    // upper step.
    const auto upper = std::lower_bound(steps.cbegin(), steps.cend(), factor);
    if (upper == steps.cbegin())
        return 0;
    if (upper == steps.cend())
        return steps.size() - 1;
    const auto lower = upper - 1;
    return int((factor - *lower < *upper - factor ? lower : upper) - steps.cbegin());
}

QImageArea::QImageArea(QWidget* parent)
    : QScrollArea(parent)
    , step(realSizeIndex())
    , label(new QLabel)
{
    label->setAlignment(Qt::AlignCenter);
    setWidgetResizable(true);
    // The area becomes the label's event filter here.
    setWidget(label);
}

QPixmap QImageArea::shownPicture() const
{
    return label->pixmap(Qt::ReturnByValue);
}

void QImageArea::clear()
{
    loadedPath.clear();
    loaded = false;
    label->clear();
    picture = QPixmap();
    movie.stop();
    movie.setFileName(QString());
    emit scaleChanged(0);
}

bool QImageArea::setImage(const QString& path, bool clearFirst)
{
    if (clearFirst)
        clear();
    QPixmap next;
    if (next.load(path)) {
        // A movie shown before would keep playing unseen.
        movie.stop();
        picture = next;
        loadedPath = path;
        loaded = true;
        // On success, zoomFill has already emitted the fitted factor.
        if (zoomFill())
            return true;
    }
    // With clearFirst, the area is already empty unless the load succeeded; without clearFirst,
    // clearing here removes the old picture too.
    if (!clearFirst || loaded)
        clear();
    return false;
}

bool QImageArea::setFile(QSharedPointer<QTemporaryFile> file, bool clearFirst)
{
    if (!file) {
        clear();
        return false;
    }
    // The pointer is held until another file replaces it; clear does not drop it.
    keptFile = file;
    return setImage(keptFile->fileName(), clearFirst);
}

bool QImageArea::setMovie(const QString& path)
{
    clear();
    // clear has already stopped and emptied the movie and set loaded to false, so the zoom slots
    // refuse to act while a movie plays.
    movie.setFileName(path);
    if (!movie.isValid())
        return false;
    label->setMovie(&movie);
    movie.start();
    return true;
}

void QImageArea::setText(const QString& text, const QString& styleClass)
{
    clear();
    label->setText(text);
    const QVariant previous = label->property("styleclass");
    label->setProperty("styleclass", styleClass);
    // A dynamic property change alone does not restyle a widget, so the label is polished again,
    // but only when the class differs.
    if (previous.toString() != styleClass)
        velmor::utils::repolish(label);
}

bool QImageArea::showStep(int index)
{
    if (picture.isNull() || !loaded || index < 0 || index >= zoomSteps().size())
        return false;
    step = index;
    currentFactor = zoomSteps().at(index);
    // Scaling by height keeps the aspect ratio: a picture 600 pixels high is shown 300 high at
    // step 0.5.
    label->setPixmap(picture.scaledToHeight(int(picture.height() * currentFactor), Qt::SmoothTransformation));
    emit scaleChanged(currentFactor);
    return true;
}

bool QImageArea::zoomIn()
{
    return step < zoomSteps().size() - 1 && showStep(step + 1);
}

bool QImageArea::zoomOut()
{
    return step > 0 && showStep(step - 1);
}

bool QImageArea::zoomReal()
{
    return showStep(realSizeIndex());
}

bool QImageArea::zoomFill()
{
    if (!zoomReal())
        return false;
    // The room the area gives its contents without scroll bars.
    const QSize room = maximumViewportSize();
    // zoomReal has set the step and emitted 1.0; that view is replaced by the fitted copy. A
    // 2000×1000 picture in a 500×400 room gives min(0.25, 0.4) = 0.25, which is step 3.
    label->setPixmap(picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The factor of the side that limits the fit.
    currentFactor = qMin(double(room.width()) / picture.width(), double(room.height()) / picture.height());
    step = nearestStep(currentFactor);
    emit scaleChanged(currentFactor);
    return true;
}

void QImageArea::wheelEvent(QWheelEvent* event)
{
    if (!interactive) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Only the vertical angle counts, and each event moves one step whatever its size. The event
    // is accepted so the area does not scroll as well.
    const int delta = event->angleDelta().y();
    if (delta > 0)
        zoomIn();
    else if (delta < 0)
        zoomOut();
    event->accept();
}

void QImageArea::dragBy(const QPoint& globalPosition)
{
    // The first move after a release only records the pointer. Later moves scroll by the
    // difference, so a move 5 px right lowers the horizontal value by 5.
    if (lastPointer != noPointer) {
        // The picture follows the pointer.
        const QPoint moved = globalPosition - lastPointer;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - moved.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() - moved.y());
    }
    lastPointer = globalPosition;
}

bool QImageArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != label)
        return QScrollArea::eventFilter(watched, event);
    // Double clicks are announced even when the area is not interactive.
    if (notifyDoubleClick && event->type() == QEvent::MouseButtonDblClick)
        emit doubleClick();
    if (!interactive)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        label->setCursor(Qt::SizeAllCursor);
        // The move is consumed so the label does not see it.
        dragBy(static_cast<QMouseEvent*>(event)->globalPos());
        return true;
    case QEvent::MouseButtonRelease:
        // Resetting the pointer makes the next drag start fresh instead of jumping. Returning
        // false lets the label still receive the release.
        lastPointer = noPointer;
        label->setCursor(Qt::ArrowCursor);
        return false;
    default:
        // The area sizes the label itself (widget resizable), so the scroll
        // area's own filter has nothing to do for it here.
        return false;
    }
}

#pragma once

#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QPoint>
#include <QScrollArea>
#include <QSharedPointer>

class QTemporaryFile;

// A scrollable picture view: a picture file fitted to the area and zoomed in
// fixed steps with the wheel, an animated picture, or a text in place of a
// picture. The picture can be dragged around; a double click is announced.
// GUI thread only.
class QImageArea : public QScrollArea
{
    Q_OBJECT

public:
    // The zoom factors, ascending.
    static const QVector<double>& zoomSteps();
    // The step index nearest to factor: the first step below them all, the
    // last above them all, the larger of two neighbours on an exact tie.
    static int nearestStep(double factor);

    explicit QImageArea(QWidget* parent = nullptr);

    // Loads the picture and fits it to the area. With clearFirst the area is
    // empty while it loads; without, the old picture stays until the new one
    // is shown. False, with the area empty, when the file is no picture.
    bool setImage(const QString& path, bool clearFirst);
    // As setImage, keeping the file alive while its picture is shown; a null
    // file clears the area.
    bool setFile(QSharedPointer<QTemporaryFile> file, bool clearFirst);
    // Plays an animated picture; the zoom steps do nothing on it.
    bool setMovie(const QString& path);
    // Shows a text, styled by the style sheet's rules for styleClass.
    void setText(const QString& text, const QString& styleClass);

    // Wheel zooms and dragging pans; otherwise the wheel scrolls.
    bool isInteractive() const { return interactive; }
    void setInteractive(bool on) { interactive = on; }
    bool notifiesDoubleClick() const { return notifyDoubleClick; }
    void setNotifyDoubleClick(bool on) { notifyDoubleClick = on; }

    bool isLoaded() const { return loaded; }
    QString fileName() const { return loadedPath; }
    int stepIndex() const { return step; }
    double factor() const { return currentFactor; }
    // The picture as shown now (null when none).
    QPixmap shownPicture() const;

signals:
    // The factor now shown; 0 when the area was cleared.
    void scaleChanged(double factor);
    void doubleClick();

public slots:
    // Each false, and without effect, when no picture is loaded.
    bool zoomIn();
    bool zoomOut();
    bool zoomReal();
    bool zoomFill();
    void clear();

protected:
    // Sees the picture label's events: double clicks and drags.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool showStep(int index);
    void dragBy(const QPoint& globalPosition);

    int step;
    bool loaded = false;
    QLabel* label;
    QPixmap picture;
    QMovie movie;
    QSharedPointer<QTemporaryFile> keptFile;
    QString loadedPath;
    bool interactive = true;
    bool notifyDoubleClick = true;
    double currentFactor = 1.0;
    QPoint lastPointer{-1, -1};
};

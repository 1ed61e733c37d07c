#pragma once

#include <QDialog>
#include <QPoint>

class QImageArea;
namespace Ui {
class ImageForm;
}

// A stay-on-top window that shows one picture file, zoomable, with its scale
// in per cent below it. All picture windows open where the last of them was
// hidden. Closing only hides it, and never ends the program. GUI thread only.
class ImageForm : public QDialog
{
    Q_OBJECT

public:
    // Where the last picture window was hidden; (0, 0) stands for none.
    static QPoint lastPosition;

    explicit ImageForm(QWidget* parent);
    ~ImageForm() override;

    // Titles, shows and raises the window and loads the picture into it,
    // fitted; a file that is no picture leaves the viewer empty.
    void showImage(const QString& title, const QString& fileName);

    QImageArea* imageArea() const;

public slots:
    // The factor in per cent, rounded; hidden when it is not above 0.
    void setScaleText(double factor);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Ui::ImageForm* ui;
};

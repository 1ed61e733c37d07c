/*
 * Builds a stay-on-top picture window, loads a picture file into its viewer and shows the viewer's
 * scale factor as a rounded percentage. The static lastPosition is written on every hide and read
 * on every show, so any picture window opens where the last one, of whichever instance, was
 * hidden.
 */
#include "uikit/forms/imageform.h"

#include "core/app/imageresources.h"

#include "ui_imageform.h"

#include <cmath>

QPoint ImageForm::lastPosition;

ImageForm::ImageForm(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::ImageForm)
{
    velmor::tvra::initImageResources();
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowStaysOnTopHint
                   | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    // Closing this window, even when it is the last one visible, never makes the application quit;
    // the window only hides.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui->imageArea->setNotifyDoubleClick(false);
}

ImageForm::~ImageForm()
{
    delete ui;
}

QImageArea* ImageForm::imageArea() const
{
    return ui->imageArea;
}

void ImageForm::showImage(const QString& title, const QString& fileName)
{
    setWindowTitle(title);
    show();
    ui->imageArea->setImage(fileName, true);
    raise();
}

void ImageForm::setScaleText(double factor)
{
    // Written as !(factor > 0) so that NaN is hidden as well, which a plain factor <= 0 test would
    // let through.
    if (!(factor > 0)) {
        ui->label_Scale->hide();
        return;
    }
    // Halves away from zero: 0.125 shows 13%.
    ui->label_Scale->setText(QStringLiteral("%1%").arg(std::lround(factor * 100)));
    ui->label_Scale->show();
}

void ImageForm::showEvent(QShowEvent* event)
{
    if (!lastPosition.isNull())
        move(lastPosition);
    QDialog::showEvent(event);
}

void ImageForm::hideEvent(QHideEvent* event)
{
    lastPosition = pos();
    QDialog::hideEvent(event);
}

#pragma once

// Shared by the drawing programs in this folder (each is built alone with g++,
// see its head comment): paints one transparent, antialiased picture and
// saves it as <folder>/<name>.png.

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>

// A transparent square picture of `size` pixels.
inline QImage blankImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Saves the picture as PNG; says on stderr when it cannot.
inline bool savePng(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

inline bool drawPng(const QDir& out, const QString& name, QSize size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    p.end();
    return savePng(image, out.filePath(name + QStringLiteral(".png")));
}

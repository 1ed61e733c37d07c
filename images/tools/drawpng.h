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

// Whether every picture drawn through draw() was saved; a program returns 0
// when it was and 1 when not.
inline bool& allSaved()
{
    static bool saved = true;
    return saved;
}

// drawPng, remembering a failure in allSaved() so that the program draws the
// rest and still ends with an error.
inline void draw(const QDir& out, const QString& name, QSize size, const std::function<void(QPainter&)>& paint)
{
    allSaved() &= drawPng(out, name, size, paint);
}

// The same for a square picture of `size` pixels.
inline void draw(const QDir& out, const QString& name, int size, const std::function<void(QPainter&)>& paint)
{
    draw(out, name, QSize(size, size), paint);
}

// The one argument of every drawing program: the folder to write into. Says
// the usage on stderr and returns false when the arguments are not that.
inline bool imagesFolder(int argc, char** argv, QDir* out)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <images folder>\n", argv[0]);
        return false;
    }
    *out = QDir(QString::fromLocal8Bit(argv[1]));
    return true;
}

// bench_start's baseline: the smallest program that does what the
// workstation's start must do before its login dialog, linking Qt alone (no
// library of the workstation): a QApplication with the same OpenGL
// attributes, one QQuickWidget panel and one dialog over it. It prints, as
// bench_start reads them, the milliseconds from the process's start (the
// kernel's own record) to the dialog exposed on the screen and the resident
// size there.

#include "bench/benchwait.h"
#include "bench/procstatus.h"
#include "tests/processage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    // As the workstation's main() sets them.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QCoreApplication::setAttribute(Qt::AA_UseOpenGLES, true);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QFile qml(dir.filePath(QStringLiteral("panel.qml")));
    if (!qml.open(QIODevice::WriteOnly))
        return 2;
    qml.write("import QtQuick 2.15\nRectangle { color: \"#dde4ee\"; Text { anchors.centerIn: parent; "
              "text: \"Панель\" } }\n");
    qml.close();
    QQuickWidget panel;
    panel.setResizeMode(QQuickWidget::SizeRootObjectToView);
    panel.setSource(QUrl::fromLocalFile(qml.fileName()));
    panel.resize(800, 600);
    panel.show();
    QDialog dialog(&panel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Пользователь")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    dialog.show();
    const auto exposed = [&dialog] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); };
    if (!benchWaitUntil(exposed, 180000))
        return 2;
    std::printf("FIG start_ms %.3f\n", double(processAgeMs()));
    std::printf("FIG rss_dialog_mb %.3f\n", statusMb("VmRSS"));
    std::fflush(stdout);
    return 0;
}

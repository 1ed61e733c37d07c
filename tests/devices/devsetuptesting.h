#pragma once

// Helpers of the device set-up window's tests: modal boxes and dialogs
// answered as they open, the window's widgets and terminal, and the ints of
// a frame the simulator received.

#include "devices/checkfortable.h"
#include "devices/devsetup.h"
#include "director/director.h"
#include "tests/director/directorfixture.h"
#include "tests/sim/kernel/kernelframe.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>

template <typename T>
T* child(QWidget* window, const char* name)
{
    return window->findChild<T*>(QLatin1String(name));
}

inline QList<qint32> intsOf(const KernelFrame& frame)
{
    QList<qint32> ints;
    KernelBodyReader reader(frame.body());
    qint32 value = 0;
    while (reader.readInt(value))
        ints << value;
    return ints;
}

// Answers every modal box with the given button (OK where it has none), and
// every file dialog with the given path or, when it is empty, Cancel;
// remembers each box's title and text and each dialog's suggested name and
// the folder it opened in.
class ModalAnswerer : public QObject
{
public:
    explicit ModalAnswerer(QMessageBox::StandardButton answer = QMessageBox::Yes, QString path = QString())
        : answer(answer), path(std::move(path))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
                const QMessageBox::StandardButton wanted = answers.isEmpty() ? this->answer : answers.takeFirst();
                QAbstractButton* button = box->button(wanted);
                (button ? button : box->button(QMessageBox::Ok))->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible()) {
                const auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                seen << (nameEdit ? nameEdit->text() : QString());
                folders << dialog->directory().absolutePath();
                if (this->path.isEmpty()) {
                    dialog->reject();
                } else {
                    dialog->setDirectory(QFileInfo(this->path).path());
                    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                        edit->setText(QFileInfo(this->path).fileName());
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
            }
        });
        timer.start(20);
    }

    QStringList seen;
    QStringList folders;
    // Answers for the next boxes, in order, before the constant one.
    QList<QMessageBox::StandardButton> answers;

private:
    QMessageBox::StandardButton answer;
    QString path;
    QTimer timer;
};

inline QString terminalText(DevSetup* window)
{
    return child<QPlainTextEdit>(window, "textEdit_terminal")->toPlainText();
}

inline QString lastLine(DevSetup* window)
{
    return terminalText(window).section(QLatin1Char('\n'), -1);
}

// Runs `act` on each modal dialog of type T as it opens (its number of
// appearances from 1), on the GUI thread.
template <typename T>
class DialogRunner : public QObject
{
public:
    explicit DialogRunner(std::function<void(T*, int)> act) : act(std::move(act))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog == last)
                return;
            last = dialog;
            QTimer::singleShot(0, dialog, [this, dialog] {
                last = nullptr;
                this->act(dialog, ++count);
            });
        });
        timer.start(20);
    }

    int count = 0;

private:
    std::function<void(T*, int)> act;
    QPointer<T> last;
    QTimer timer;
};

inline QTableWidget* tableOf(QDialog* dialog)
{
    return dialog->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
}

inline void checkRow(QDialog* dialog, int row, const QString& value = QString())
{
    QTableWidget* table = tableOf(dialog);
    qobject_cast<CheckForTable*>(table->cellWidget(row, 0))->setChecked(true);
    if (auto* box = qobject_cast<QComboBox*>(table->cellWidget(row, 2)); box && !value.isNull())
        box->setEditText(value);
}


// Opens (or brings forward) the set-up window of a cached object.
inline DevSetup* openDevSetup(int idtvrkernel, int idobj)
{
    const SharedObjrec objrec = Director::getInstance()->getObj(idtvrkernel, idobj);
    if (!objrec)
        return nullptr;
    DevSetup::show(nullptr, idtvrkernel, objrec.data());
    return DevSetup::pool.value(DevSetup::Key(idtvrkernel, idobj));
}

// Every frame the connection sent before this call has reached its simulator
// once this returns true: a command-list request marked `mark` is awaited.
inline bool syncedAt(int idtvrkernel, const directorfixture::SimKernel& sim, int mark)
{
    if (!directorfixture::tvrkernel(idtvrkernel)->sendGetObjcmds(mark))
        return false;
    return QTest::qWaitFor(
        [&sim, mark] {
            for (const KernelFrame& frame : sim.framesOf(1349)) {
                if (intsOf(frame).value(0) == mark)
                    return true;
            }
            return false;
        },
        directorfixture::waitMs);
}

// Deletes every open set-up window; true when the pool is empty then.
inline bool closeDevSetups()
{
    const auto windows = DevSetup::pool.values();
    for (DevSetup* window : windows)
        delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return DevSetup::pool.isEmpty();
}

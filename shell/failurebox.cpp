/*
 * Builds the pieces of the start-up failure box. failureMessage turns a captured exception into
 * text, failureText and failureTitle frame it, and showFailureBox displays the result.
 */
#include "shell/failurebox.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace velmor::shell {

QString failureMessage(std::exception_ptr failure)
{
    try {
        // Rethrowing is how the stored exception's type is inspected; each catch below picks one
        // case.
        std::rethrow_exception(failure);
    } catch (const QString& text) {
        return text;
    } catch (int code) {
        // For example, code 255 gives "0xff"; uint(code) turns a negative code into its unsigned
        // word first.
        return QCoreApplication::translate("main", "Код ошибки: 0x%1").arg(QString::number(uint(code), 16));
    } catch (...) {
    }
    return QString();
}

QString failureText(QString message)
{
    if (message.isEmpty())
        message = QCoreApplication::translate("main", "Неизвестная ошибка");
    // A message that already ends in a full stop does not get a second one.
    if (!message.endsWith(QLatin1Char('.')))
        message += QLatin1Char('.');
    return QCoreApplication::translate("main", "%1 Приложение будет закрыто.").arg(message);
}

QString failureTitle(const QString& applicationName, const QString& stepText)
{
    return QStringLiteral("%1 (%2)").arg(applicationName, stepText.toLower());
}

void showFailureBox(const QString& title, const QString& text)
{
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

} // namespace velmor::shell

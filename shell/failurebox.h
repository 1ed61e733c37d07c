#pragma once

// The box that ends a failed start-up: it names the step that failed and
// says why, then the process ends with the negated step number.

#include <QString>

#include <exception>
#include <functional>

namespace velmor::shell {

// The message of what a start-up step threw: a QString as it stands, an int
// as "Код ошибки: 0x…" in lower-case hexadecimal (a negative one as its
// unsigned word), anything else no message.
QString failureMessage(std::exception_ptr failure);

// "%1 Приложение будет закрыто." with the message, "Неизвестная ошибка" when
// it is empty, and a full stop added when it has none.
QString failureText(QString message);

// "<application> (<step text in lower case>)".
QString failureTitle(const QString& applicationName, const QString& stepText);

// Shows (or, in tests, records) the box: title and text.
using FailurePresenter = std::function<void(const QString& title, const QString& text)>;

// The critical message box without a parent, with the single button OK.
void showFailureBox(const QString& title, const QString& text);

} // namespace velmor::shell

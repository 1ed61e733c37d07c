#pragma once

#include <QRegularExpression>
#include <QRegularExpressionValidator>

// The input validators that the forms put on their line edits, each without
// parent and shared by every form. Those of card numbers and phone numbers
// belong to the domain vocabulary (core/domaintexts.h).
namespace velmor::utils {

// A port number from 1 to 65535, without leading zeros.
extern const QRegularExpression rxPort;
extern QRegularExpressionValidator validrPort;
// A whole number.
extern const QRegularExpression rxNum;
extern QRegularExpressionValidator validrNum;
// One or two digits.
extern const QRegularExpression rxNum_2;
extern QRegularExpressionValidator validrNum_2;
// Hexadecimal digits.
extern const QRegularExpression rxHex;
extern QRegularExpressionValidator validrHex;

} // namespace velmor::utils

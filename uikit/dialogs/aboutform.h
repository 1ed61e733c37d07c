#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QHostAddress;

namespace Ui {
class AboutForm;
}

// The modal "О программе" window: product line and title, the full version
// with a button that copies the build identification line, and facts about
// the running process. The values are taken once, when it is built.
class AboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit AboutForm(QWidget* parent = nullptr);
    ~AboutForm() override;

public slots:
    // Qt's own About box.
    void showQtinfo();
    // Puts the build identification line on the clipboard.
    void copyBuildid();

private:
    Ui::AboutForm* ui;
};

namespace velmor::utils {

// The text forms of the IPv4 addresses other than 127.0.0.1, in the order
// given.
QStringList ipv4Addresses(const QList<QHostAddress>& addresses);

} // namespace velmor::utils

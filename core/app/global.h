#pragma once

#include <QObject>
#include <QString>

namespace velmor::tvra {

// The application globals: names the application and its organisation and
// reads or creates the installation identifier. One per process.
class Global : public QObject
{
    Q_OBJECT

public:
    static Global* getInstance();

signals:
    void fatal(int code, QString msg);

private:
    Global();
};

} // namespace velmor::tvra

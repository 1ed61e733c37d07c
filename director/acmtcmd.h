#pragma once

#include <QAction>
#include <QPointer>
#include <QString>

class QWidget;
class Tvrkernel;

namespace velmor::tvra {

// A menu action that sends one commutator request for one device through a
// Kernel connection. A question, when given, is asked first; a done text,
// when given, is shown once the connection has handed the request over. The
// action has no parent object: the menu that takes it owns it. It holds the
// connection only through the signal connections made here, which go when
// either side is destroyed.
class ACmtcmd : public QAction
{
    Q_OBJECT

public:
    // slot: the connection's sender as SLOT() names it; none connects nothing.
    ACmtcmd(QWidget* parent, QString caption, QString question, QString done, const Tvrkernel* kernel, int idobj,
            const char* slot);

    const int idobj;
    const QString caption;
    const QString doneText;
    const QString questionText;

signals:
    void sendcmd(int idobj);

public slots:
    virtual void handler(bool checked);
    virtual void assign(const Tvrkernel* kernel);

private:
    // The parent of the message boxes; the action itself is not its child.
    QPointer<QWidget> parentWidget;
    // Set when the connection reports this device's request as handed over.
    bool handedOver = false;
};

class CmtcmdGetVersion : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdGetVersion(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                     QString done = QString());
};

class CmtcmdGetState : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdGetState(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                   QString done = QString());
};

class CmtcmdLoad : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdLoad(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
               QString done = QString());
};

class CmtcmdReset : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdReset(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                QString done = QString());
};

class CmtcmdGetRetrs : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdGetRetrs(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                   QString done = QString());
};

class CmtcmdSetRetrs : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdSetRetrs(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                   QString done = QString());
};

class CmtcmdGetSpiState : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdGetSpiState(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                      QString done = QString());
};

class CmtcmdSetSpiState : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdSetSpiState(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                      QString done = QString());
};

class CmtcmdGetSpiTypes : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdGetSpiTypes(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                      QString done = QString());
};

class CmtcmdSetSpiTypes : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdSetSpiTypes(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                      QString done = QString());
};

class CmtcmdSkdInit : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdSkdInit(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                  QString done = QString());
};

class CmtcmdSkdLoad : public ACmtcmd
{
    Q_OBJECT

public:
    CmtcmdSkdLoad(QWidget* parent, const Tvrkernel* kernel, int idobj, QString caption, QString question = QString(),
                  QString done = QString());
};

} // namespace velmor::tvra

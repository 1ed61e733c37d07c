#pragma once

#include <QDate>
#include <QFile>
#include <QObject>
#include <QString>

class QTextStream;

namespace velmor::tvra {

// One daily log file: <folder><yyyyMMdd>/opdesk-<version>/opdesk-<name>_<yyyyMMdd>[~NNNNN].log.
// A new file starts each day and whenever the current one has grown beyond
// maxSize. Not locked: the owner serialises the calls.
class Logger : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 defaultMaxSize = 104857600; // 100 MiB

    Logger(QString const& name, QString const& folder);
    ~Logger() override;

    // Makes sure the right file is open; false when it cannot be.
    bool preparefile();
    // Writes one time-stamped line; throws QString when the file cannot be prepared.
    bool writeData(QString const& text, QString const& tail);

    QString fileName() const;
    void setMaxSize(qint64 bytes);

public slots:
    void write(QString line);

protected:
    virtual void writeHeader(QTextStream& stream);

private:
    QString buildFileName() const;
    bool makeFolders(QString const& path) const;

    QString name;
    QString folder;
    qint64 maxSize = defaultMaxSize;
    int depth = 0;
    QFile file;
    QDate date;
    quint16 index = 0;
};

} // namespace velmor::tvra

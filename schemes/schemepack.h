#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <map>
#include <memory>

class QDebug;
class QIODevice;

// One stored entry of a scheme pack: the content type field and the payload.
struct SchemepackEntry {
    QString contentType;
    QByteArray data;
};

enum class SchemepackStatus : int {
    none = 0,
    loaded = 1,
    failed_device = 2,
    failed_version = 3,
};

QString toString(SchemepackStatus status);
QDebug operator<<(QDebug debug, SchemepackStatus status);

// A scheme pack (one plan: markup, binds and images) read whole from a
// readable, seekable device at construction. The pack arrives from a Kernel,
// so every size it announces is checked against the device: reading stops at
// the first entry that would run past the end, and the pack keeps the entries
// read before it. Nothing is allocated beyond what the device holds.
class Schemepack {
public:
    explicit Schemepack(QIODevice* device);
    ~Schemepack();
    Schemepack(const Schemepack&) = delete;
    Schemepack& operator=(const Schemepack&) = delete;

    SchemepackStatus getStatus() const { return m_status; }
    bool isLoaded() const { return m_status == SchemepackStatus::loaded; }
    // The markup and binds entries, or null; owned by the pack.
    const SchemepackEntry* getMarkup() const { return m_markup.get(); }
    const SchemepackEntry* getBinds() const { return m_binds.get(); }
    // The image of exactly that name, or null; owned by the pack.
    const SchemepackEntry* getImage(const QString& name) const;
    // Image name to entry; the entries stay owned by the pack.
    QMap<QString, const SchemepackEntry*> getImages() const;
    qint32 getHash() const { return m_hash; }

private:
    void read(QIODevice* device);

    SchemepackStatus m_status = SchemepackStatus::none;
    qint32 m_hash = 0;
    std::unique_ptr<SchemepackEntry> m_markup;
    std::unique_ptr<SchemepackEntry> m_binds;
    std::map<QString, std::unique_ptr<SchemepackEntry>> m_images;
};

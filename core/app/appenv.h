#pragma once

#include <QDateTime>
#include <QString>

namespace velmor::tvra {

// Application identifier within the product family; this program is 24.
enum QTaviroAId : int {
    OpdeskAppId = 24,
};

extern const QString orgName;
extern const QString packageName;
extern const QString applicationName;
extern const QString whatsnewFilename;
// The installation identifier; empty until initguid() has run.
extern QString guidData;

// Every fixed folder of the program (/etc/..., /var/..., the temporary
// folder) goes through this: with OPDESK_ROOT set, it is placed under that
// folder so that tests and the demo never touch the real system folders.
QString systemPath(QString const& fixedPath);
QString configFolder();   // /etc/velmor/taviroa-arm
QString logFolder();      // /var/log/velmor/taviroa-arm
QString guidFilepath();

void initguid();
QString guid();
QString whatsnewFilepath();
QString buildid(QTaviroAId id);

QString _folder(QString const& sep);
// A private folder of this run (mode 0700), named with the prefix
// velmor_taviroa-arm_opdesk_<start time in hex>; the same for the whole run,
// whichever thread asks first. Removed with its contents at process exit.
QString tempfolder(bool create);
QString datafolder(QString const& sub, bool create);
QString userfolder(QString const& sub, bool create);
// The operator's home folder, for the per-user files (the window store, the
// user folder): with OPDESK_ROOT set, its "home" sub-folder, so that tests and
// the demo leave the real user's files alone.
QString userHome();

// Handles a single "-v", "-r" or "-p" argument: prints and returns 1.
int argsHandle(int argc, char** argv);

} // namespace velmor::tvra

namespace velmor::utils {

QString systemUsername();
QString systemHostname();
QString systemOS();
qint64 processId();
QDateTime startTimestamp();

} // namespace velmor::utils

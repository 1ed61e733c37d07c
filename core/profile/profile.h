#pragma once

#include "core/records/videodata.h"
#include "core/util/pair.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QReadWriteLock>
#include <QRegularExpression>
#include <QSharedPointer>
#include <QSize>
#include <QString>

class QRect;

// The interface settings of the operator logged in at one Kernel connection:
// event tape length, interface and card-range options, alarm-category and
// event sounds, window geometry and grid column state. Its XML form, which the
// Kernel stores, is read by loadFromXml and written by saveToXml.
//
// Locking: one non-recursive read/write lock guards `xml` and every member
// below it. Readers bracket their reads with beginRead()/endRead(), writers
// with beginWrite()/endWrite(); loadFromXml takes the write lock and saveToXml
// the read lock, so neither may be called inside a section on the same
// profile. `id` and `name` are set at construction (and `id` by assign).
class Profile : public QObject
{
    Q_OBJECT

public:
    // Parts of a profile that a change touched. Diaps and Events carry the
    // Sounds bit: a listener tests Alarmpots, Sounds and Intf as single bits
    // and Diaps and Events as whole values (testFlag does both).
    enum Renew {
        None = 0,
        Alarmpots = 1,
        Sounds = 2,
        Widgets = 4,
        Intf = 8,
        Diaps = 22,
        Events = 50,
    };
    Q_DECLARE_FLAGS(Renews, Renew)
    Q_FLAG(Renews)

    struct SoundAlert
    {
        SoundAlert() = default;
        SoundAlert(int code, const QString& sound, bool loop);

        void set(bool enabled, const QString& sound);
        void set(bool enabled, int code, const QString& sound);

        // The file to play: the resource of a built-in sound name ("Звук 2"),
        // otherwise the sound text itself, taken as a file path.
        QString path() const;
        // The built-in sound name of a resource path; null for any other path.
        static QString nameOf(const QString& path);

        bool enabled = false;
        int code = 0;     // alarm category number or event code
        QString sound;    // built-in sound name or file path
        bool loop = true;

        static const QRegularExpression rxSndName;
        static const QRegularExpression rxSndPath;
    };

    // Font, column widths (logical index to pixels) and column order (logical
    // index per visual position) of one grid; only what is marked valid is
    // saved or applied. The functions that copy them from live widgets and
    // back are in core/gui/profileview.h.
    struct GridProperties
    {
        GridProperties() = default;
        explicit GridProperties(const QFont& font);

        void setFont(const QFont& font);
        void setSizes(const QMap<int, int>& sizes);
        void setIndexes(const QList<int>& indexes);
        bool isValidFont() const { return validFont; }
        bool isValidSizes() const { return validSizes; }
        bool isValidIndexes() const { return validIndexes; }

        void clear();

        QFont font;
        QMap<int, int> sizes;
        QList<int> indexes;
        bool validFont = false;
        bool validSizes = false;
        bool validIndexes = false;
    };

    // Size -1 x -1 and position (0, 0) mean "none".
    class WidgetProperties
    {
    public:
        WidgetProperties() = default;
        WidgetProperties(const QSize& size, const QPoint& position);
        virtual ~WidgetProperties() = default;

        void setSize(const QSize& size) { this->size = size; }
        void setPosition(const QPoint& position) { this->position = position; }

        virtual void clear();

        QSize size{-1, -1};
        QPoint position{0, 0};

    protected:
        void setGeometry(const QRect& rect);
    };

    class MainWindowProperties : public WidgetProperties
    {
    public:
        void clear() override;

        GridProperties custdiapObjs;
        GridProperties evtape;
        GridProperties history;
        GridProperties alarmpot;
        GridProperties xolist;
        GridProperties operlog;
        Pair<int> splitter;
    };

    class AlarmpotProperties : public WidgetProperties
    {
    public:
        GridProperties grid;
    };

    class OperlogProperties : public WidgetProperties
    {
    public:
        GridProperties grid;
    };

    class ChoosedinodeProperties : public WidgetProperties
    {
    public:
        // Nothing changes for an invalid rectangle.
        void set(QRect* rect);
        void clear() override;

        GridProperties grid;
    };

    class DevSetupProperties : public WidgetProperties
    {
    public:
        // Nothing changes for an invalid rectangle.
        void set(QRect* rect, const QList<int>& splitterSizes);
        void clear() override;

        Pair<int> splitter;
    };

    class VideoPoolProperties : public WidgetProperties
    {
    public:
        void set(QRect* rect, QList<VideoData>& cams);
        void clear() override;

        QList<VideoData> cams;
    };

    struct SoundSettings
    {
        bool offOnlyOwnPc = true;
        // The fifteen alarm categories, in the order of their numbers.
        SoundAlert forTrouble;
        SoundAlert forAlarm;
        SoundAlert forDamages;
        SoundAlert forLongAlarm;
        SoundAlert forTestTs;
        SoundAlert forFuckedArms;
        SoundAlert forAcFails;
        SoundAlert forNormalCusts;
        SoundAlert forDisarmc;
        SoundAlert forTestMode;
        SoundAlert forMpoAlarm;
        SoundAlert forReactGrdweb;
        SoundAlert forPultHwFail;
        SoundAlert forDamagesHw;
        SoundAlert errConnect;
        // Owned; when a code occurs twice the list holds both and the map the later.
        QList<SoundAlert*> eventsSounds;
        QMap<int, SoundAlert*> eventSoundsByCode;

        static constexpr int categoryCount = 15;
        // Category 0 .. 14 in the order above, with the name of its XML element.
        SoundAlert& category(int index);
        const SoundAlert& category(int index) const;
        static QString categoryName(int index);
    };

    struct EventSettings
    {
        int tapeLength = 500;
    };

    struct IntfSettings
    {
        bool showAlarmPot = true;
        int alarmsDblClickAction = 1;
        bool showTzname = false;
    };

    struct DiapSettings
    {
        bool showGlyph = false;
        bool showClosedBranches = false;
        bool showInactiveOtvs = false;
    };

    struct WidgetSettings
    {
        MainWindowProperties mainWindow;
        DevSetupProperties devSetup;
        VideoPoolProperties videoPool;
        GridProperties complexWork;
        ChoosedinodeProperties chooseDinode;
        WidgetProperties* wndScheme = nullptr;          // owned; null until loaded
        OperlogProperties* operlogForm = nullptr;       // owned; null until loaded
        QMap<int, AlarmpotProperties*> alarmpotForms;   // owned, by alarm pot id

        // The form of that pot, created with nothing stored when missing.
        AlarmpotProperties* addAlarmpotForm(int idpot);
    };

    // The empty profile: id -1, the defaults, only the two categories that
    // sound without an operator's profile.
    explicit Profile(QObject* parent = nullptr);
    // The defaults with every category sound, then the text loaded.
    Profile(int id, const QString& name, const QString& text, QObject* parent = nullptr);
    ~Profile() override;

    void beginRead() const;
    void endRead() const;
    void beginWrite(bool silent);
    // Releases the lock, then emits changed(renews) unless the write was silent.
    void endWrite(Renews renews);

    // Drops the window and grid state and the event sounds.
    void clear();
    // Takes the other profile's id and loads its text; a null profile only
    // resets the id to -1.
    void assign(const Profile* other);

    void loadFromXml(const QString& text);
    QString saveToXml() const;

    int id = -1;
    QString name;
    QString xml; // the text last loaded; saving starts from it

private:
    mutable QReadWriteLock lock;

public:
    SoundSettings sounds;
    EventSettings events;
    IntfSettings intf;
    DiapSettings diaps;
    WidgetSettings widgets;
    bool silent = false;

signals:
    void changed(Profile::Renews renews);

private:
    void clearUnlocked();
    void loadUnlocked(const QString& text);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Profile::Renews)
Q_DECLARE_METATYPE(Profile::Renews)

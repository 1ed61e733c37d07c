/*
 * Holds the in-memory side of the operator profile. Sound alerts map built-in sound names to
 * resource paths and back, and a table reaches each alarm category by index. Window and grid
 * holders carry their own set and clear rules, and Profile handles construction, locking and
 * clearing. Writers bracket their changes with beginWrite and endWrite, and endWrite emits changed
 * only after the lock is released. clear, assign and loadFromXml take the lock themselves and then
 * work through the unlocked helpers, while loadUnlocked and saveToXml do the XML work.
 */
#include "core/profile/profile.h"

#include <QRect>

namespace {

using SoundAlert = Profile::SoundAlert;
using SoundSettings = Profile::SoundSettings;

// Pairs a category's XML element name with a pointer to its SoundSettings member, so one index
// reaches both.
struct Category
{
    const char* element;
    SoundAlert SoundSettings::*member;
};

// Order is significant: the constructor gives index i the code i + 1, and loading and saving walk
// this table by index, so reordering it moves sounds and codes between elements.
const Category categories[SoundSettings::categoryCount] = {
    {"XML_SOUNDS_FOR_TROUBLE", &SoundSettings::forTrouble},
    {"XML_SOUNDS_FOR_ALARM", &SoundSettings::forAlarm},
    {"XML_SOUNDS_FOR_DAMAGES", &SoundSettings::forDamages},
    {"XML_SOUNDS_FOR_LONG_ALARM", &SoundSettings::forLongAlarm},
    {"XML_SOUNDS_FOR_TEST_TS", &SoundSettings::forTestTs},
    {"XML_SOUNDS_FOR_FUCKED_ARMS", &SoundSettings::forFuckedArms},
    {"XML_SOUNDS_FOR_AC_FAILS", &SoundSettings::forAcFails},
    {"XML_SOUNDS_FOR_NORMAL_CUSTS", &SoundSettings::forNormalCusts},
    {"XML_SOUNDS_FOR_DISARMC", &SoundSettings::forDisarmc},
    {"XML_SOUNDS_FOR_TEST_MODE", &SoundSettings::forTestMode},
    {"XML_SOUNDS_FOR_MPO_ALARM", &SoundSettings::forMpoAlarm},
    {"XML_SOUNDS_FOR_REACT_GRDWEB", &SoundSettings::forReactGrdweb},
    {"XML_SOUNDS_FOR_PULT_HW_FAIL", &SoundSettings::forPultHwFail},
    {"XML_SOUNDS_FOR_DAMAGES_HW", &SoundSettings::forDamagesHw},
    {"XML_SOUNDS_ERR_CONNECT", &SoundSettings::errConnect},
};

// Same form that SoundAlert::path recognises: 3 gives "Звук 3", which plays from
// :/audio/sound3.wav.
QString builtinSound(int number)
{
    return QStringLiteral("Звук %1").arg(number);
}

// Rejects null, and rectangles whose right edge lies left of the left edge or whose bottom lies
// above the top. QRect::right() is left + width - 1, so a 1-pixel-wide rect passes and a
// zero-width one fails.
bool isValidRect(const QRect* rect)
{
    return rect && rect->right() >= rect->left() && rect->bottom() >= rect->top();
}

} // namespace

// ---- SoundAlert

const QRegularExpression Profile::SoundAlert::rxSndName(QStringLiteral("^Звук\\ (\\d+)$"));
// Inverse of rxSndName's mapping, anchored so only resource paths of exactly that form are
// recognised.
const QRegularExpression Profile::SoundAlert::rxSndPath(QStringLiteral("^\\:\\/audio\\/sound(\\d+)\\.wav$"));

Profile::SoundAlert::SoundAlert(int code, const QString& sound, bool loop)
    : enabled(true)
    , code(code)
    , sound(sound)
    , loop(loop)
{
}

void Profile::SoundAlert::set(bool enabled, const QString& sound)
{
    this->enabled = enabled;
    this->sound = sound;
}

void Profile::SoundAlert::set(bool enabled, int code, const QString& sound)
{
    this->enabled = enabled;
    this->code = code;
    this->sound = sound;
}

QString Profile::SoundAlert::path() const
{
    // Only a whole-string match of "Звук N" maps to a resource; any other text, empty included, is
    // returned unchanged as a file path.
    const QRegularExpressionMatch match = rxSndName.match(sound);
    if (match.hasMatch())
        return QStringLiteral(":/audio/sound%1.wav").arg(match.captured(1));
    return sound;
}

QString Profile::SoundAlert::nameOf(const QString& path)
{
    // A path that is not a built-in resource yields a null QString, which callers can tell apart
    // from a name.
    const QRegularExpressionMatch match = rxSndPath.match(path);
    if (match.hasMatch())
        return QStringLiteral("Звук %1").arg(match.captured(1));
    return QString();
}

// ---- SoundSettings

Profile::SoundAlert& Profile::SoundSettings::category(int index)
{
    // index must lie in 0 .. categoryCount - 1; the table is indexed directly.
    return this->*categories[index].member;
}

const Profile::SoundAlert& Profile::SoundSettings::category(int index) const
{
    return this->*categories[index].member;
}

QString Profile::SoundSettings::categoryName(int index)
{
    return QString::fromLatin1(categories[index].element);
}

// ---- GridProperties

Profile::GridProperties::GridProperties(const QFont& font)
    : font(font)
    , validFont(true)
{
}

void Profile::GridProperties::setFont(const QFont& font)
{
    this->font = font;
    validFont = true;
}

// Each setter also marks its part valid; gridText writes only the valid parts, and clear() resets
// all three flags.
void Profile::GridProperties::setSizes(const QMap<int, int>& sizes)
{
    this->sizes = sizes;
    validSizes = true;
}

void Profile::GridProperties::setIndexes(const QList<int>& indexes)
{
    this->indexes = indexes;
    validIndexes = true;
}

// Resets to a default-constructed grid, so the font, sizes and order all become invalid again.
void Profile::GridProperties::clear()
{
    *this = GridProperties();
}

// ---- WidgetProperties and its kinds

Profile::WidgetProperties::WidgetProperties(const QSize& size, const QPoint& position)
    : size(size)
    , position(position)
{
}

void Profile::WidgetProperties::clear()
{
    // Back to the "none" values, for which geometryText writes neither LEFT/TOP (null position)
    // nor WIDTH/HEIGHT (non-positive size).
    size = QSize(-1, -1);
    position = QPoint(0, 0);
}

void Profile::WidgetProperties::setGeometry(const QRect& rect)
{
    // The rectangle's top-left becomes the position; its size is taken as is.
    size = rect.size();
    position = rect.topLeft();
}

void Profile::MainWindowProperties::clear()
{
    WidgetProperties::clear();
    // Every main window grid is reset here; the window's own geometry is reset by the base call.
    for (GridProperties* grid : {&custdiapObjs, &evtape, &history, &alarmpot, &xolist, &operlog})
        grid->clear();
    splitter = Pair<int>();
}

void Profile::ChoosedinodeProperties::set(QRect* rect)
{
    if (isValidRect(rect))
        setGeometry(*rect);
}

void Profile::ChoosedinodeProperties::clear()
{
    WidgetProperties::clear();
    grid.clear();
}

void Profile::DevSetupProperties::set(QRect* rect, const QList<int>& splitterSizes)
{
    if (!isValidRect(rect))
        return;
    setGeometry(*rect);
    splitter.setFirstTwo(splitterSizes);
}

void Profile::DevSetupProperties::clear()
{
    WidgetProperties::clear();
    splitter = Pair<int>();
}

void Profile::VideoPoolProperties::set(QRect* rect, QList<VideoData>& cams)
{
    // Unlike the other set functions, a non-null rect is applied without validation, and the
    // camera list is replaced even when rect is null.
    if (rect)
        setGeometry(*rect);
    this->cams = cams;
}

void Profile::VideoPoolProperties::clear()
{
    WidgetProperties::clear();
    cams.clear();
}

Profile::AlarmpotProperties* Profile::WidgetSettings::addAlarmpotForm(int idpot)
{
    // operator[] inserts a null entry for a new id, which the reference then fills, so repeated
    // calls for one pot return the same object.
    AlarmpotProperties*& form = alarmpotForms[idpot];
    if (!form)
        form = new AlarmpotProperties;
    return form;
}

// ---- Profile

Profile::Profile(QObject* parent)
    : QObject(parent)
{
    // Only these two categories sound in the empty profile. Code 12 is forReactGrdweb's category
    // number, and every other category stays disabled with code 0.
    sounds.forReactGrdweb.set(true, 12, builtinSound(2));
    sounds.errConnect.set(true, 101, builtinSound(7));
}

Profile::Profile(int id, const QString& name, const QString& text, QObject* parent)
    : QObject(parent)
    , id(id)
    , name(name)
{
    // Enabled flag and built-in sound number of categories 1 .. 14; the
    // connection-error sound is number 101.
    static const struct { bool enabled; int sound; } defaults[] = {
        {false, 3}, {true, 2}, {false, 4}, {false, 2}, {false, 7}, {false, 7}, {false, 4},
        {false, 7}, {false, 2}, {false, 7}, {true, 2}, {true, 2}, {false, 4}, {false, 4},
    };
    // Index i gets code i + 1. For example, index 1 (forAlarm) becomes enabled, code 2, "Звук 2".
    // Index 14, the connection error, lies outside the table and is set next.
    for (int i = 0; i < 14; ++i)
        sounds.category(i).set(defaults[i].enabled, i + 1, builtinSound(defaults[i].sound));
    sounds.errConnect.set(true, 101, builtinSound(7));
    // Loading runs after the defaults, so categories absent from the text keep them.
    loadFromXml(text);
}

Profile::~Profile()
{
    // clearUnlocked never deletes wndScheme, so it is freed here.
    clearUnlocked();
    delete widgets.wndScheme;
}

void Profile::beginRead() const
{
    lock.lockForRead();
}

void Profile::endRead() const
{
    lock.unlock();
}

void Profile::beginWrite(bool silent)
{
    lock.lockForWrite();
    // Stored under the write lock so that endWrite can read it before unlocking.
    this->silent = silent;
}

void Profile::endWrite(Renews renews)
{
    // Read before unlocking, then emitted after release, so receivers may lock this non-recursive
    // lock without blocking.
    const bool quiet = silent;
    lock.unlock();
    if (!quiet)
        emit changed(renews);
}

void Profile::clear()
{
    QWriteLocker locker(&lock);
    clearUnlocked();
}

void Profile::clearUnlocked()
{
    // The list owns the event sounds; the map holds the same pointers, so it is only cleared.
    qDeleteAll(sounds.eventsSounds);
    sounds.eventsSounds.clear();
    sounds.eventSoundsByCode.clear();
    widgets.mainWindow.clear();
    widgets.complexWork.clear();
    widgets.chooseDinode.clear();
    widgets.videoPool.clear();
    widgets.devSetup.clear();
    qDeleteAll(widgets.alarmpotForms);
    widgets.alarmpotForms.clear();
    delete widgets.operlogForm;
    widgets.operlogForm = nullptr;
}

void Profile::assign(const Profile* other)
{
    // A null source leaves every setting as it was; only the id marks the profile as having no
    // source.
    if (!other) {
        QWriteLocker locker(&lock);
        id = -1;
        return;
    }
    // Source read lock first, then this write lock, matching the manager's lock order. other must
    // not be this profile, since the second lock would block on the first.
    QReadLocker otherLocker(&other->lock);
    QWriteLocker locker(&lock);
    id = other->id;
    // The content is rebuilt from the source's loaded text, not copied member by member, so
    // in-memory edits the source has not saved are not carried over.
    loadUnlocked(other->xml);
}

void Profile::loadFromXml(const QString& text)
{
    QWriteLocker locker(&lock);
    loadUnlocked(text);
}

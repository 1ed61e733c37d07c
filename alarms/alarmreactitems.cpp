// What the rows of the reaction tree show: the executor rows and the reaction
// rows of SourceAlarmreactsModel.

#include "alarms/sourcealarmreactsmodel.h"

#include "core/vocab/domaintexts.h"
#include "core/vocab/eventcode.h"
#include "core/vocab/palette.h"

#include <QBrush>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QSize>

namespace palette = velmor::tvra::color::palette;
using velmor::tvra::Alarmreact;
using velmor::tvra::DateTimeFmt;

namespace {

// Flag bits the rows read beside the stages of Alarmreact.
constexpr short flagApplied = Alarmreact::Accepted | Alarmreact::Declined;
// The foreground colour reads this bit: when it is set, the reaction row is painted green.
constexpr short flagDone = 0x0008;
// Status codes that mean the executor accepted the call.
constexpr int codeAccepted = 921;
// Either code makes stateText show the accepted text instead of the code's own name.
constexpr int codeAcceptedByCrew = 1003;

// The picture path and tooltip of one stage; a stage number from getStages indexes stagePictures.
struct StagePicture
{
    const char* path;
    const char* tip;
};

const StagePicture stagePictures[] = {
    {":/images/gz_accepted_24_1.png", QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Принята")},
    {":/images/gz_arrived_24_1.png", QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Прибыл")},
    {":/images/gz_declined_24_1.png", QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Отклонена")},
    {":/images/gz_detour_24_1.png", QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "\"Подобъезд\"")},
    {":/images/gz_warning_24_1.png", QT_TRANSLATE_NOOP("SourceAlarmreactsModel", "Внимание! Не принята!")},
};
// Stage numbers outside 0 to stageCount-1 get no picture and no tip.
constexpr int stageCount = int(sizeof(stagePictures) / sizeof(stagePictures[0]));

// Translates in the SourceAlarmreactsModel context, the same context the QT_TRANSLATE_NOOP markers
// above use.
QString trModel(const char* text)
{
    return QCoreApplication::translate("SourceAlarmreactsModel", text);
}

// The stage's picture, loaded once; a null pixmap when it cannot be loaded.
const QPixmap& stagePixmap(int stage)
{
    // Each picture is loaded the first time it is asked for and then kept. loaded marks each
    // attempt, so a file that fails to load is not tried again and stays a null pixmap.
    static QPixmap pixmaps[stageCount];
    static bool loaded[stageCount] = {};
    static const QPixmap none;
    if (stage < 0 || stage >= stageCount)
        return none;
    if (!loaded[stage]) {
        pixmaps[stage].load(QString::fromLatin1(stagePictures[stage].path));
        loaded[stage] = true;
    }
    return pixmaps[stage];
}

// Every missing time becomes the same null QDateTime, which the proxy's time comparison puts
// first.
QVariant timeOrNull(const QDateTime& dt)
{
    return dt.isValid() ? dt : QDateTime();
}

} // namespace

QVariant SourceAlarmreactsModel::ExecItem::data(int role, int column) const
{
    switch (role) {
    case Qt::DisplayRole:
        if (column == SectionTitle)
            return name;
        if (column == SectionState) {
            // An active executor shows connected; an inactive one shows disconnected unless the
            // HideExecFailStatus option asks for a blank cell.
            if (active)
                return trModel("ПОДКЛЮЧЕН");
            return model->getOptions().testFlag(HideExecFailStatus) ? QVariant() : trModel("отключен");
        }
        if (column == SectionInfo)
            return status;
        return {};
    case Qt::BackgroundRole:
        return QBrush(palette::bg_purple);
    case Qt::ForegroundRole:
        if (column == SectionState)
            return QBrush(active ? palette::fg_green3 : palette::fg_gray3);
        return {};
    case Qt::SizeHintRole:
        return QSize(-1, rowHeight);
    // These roles let the proxy and the forms read ids and the order key without parsing text; the
    // proxy sorts executor rows by OrderKeyRole.
    case IdtvrkernelRole:
        return idtvrkernel;
    case IdexecRole:
        return idexec;
    case OrderKeyRole:
        return orderKey;
    case TypeRole:
        return type;
    // Marks executor rows; reaction rows give nothing for this role.
    case ExecRowRole:
        return true;
    default:
        return {};
    }
}

QString SourceAlarmreactsModel::ReactItem::stateText() const
{
    const Alarmreact& r = *alarmreact;
    // True when either the Accepted or the Declined bit is set.
    const bool applied = (r.flags & flagApplied) != 0;
    // Counts as not accepted when NoStatusUntilApplied is on and neither bit is set, or when the
    // last code still equals the start code.
    const bool notAccepted = (model->getOptions().testFlag(NoStatusUntilApplied) && !applied)
                             || r.lastCode == r.startCode;
    if (notAccepted) {
        // The NotAcceptedInTime bit picks the warning text.
        return r.flags & Alarmreact::NotAcceptedInTime ? trModel("Внимание! Не принята!")
                                                       : trModel("Не принята");
    }
    if (r.lastCode == codeAccepted || r.lastCode == codeAcceptedByCrew)
        return trModel("Принята");
    return velmor::tvra::event::code::toString(r.lastCode, false);
}

QVariant SourceAlarmreactsModel::ReactItem::stageIcons() const
{
    const QList<int> stages = alarmreact->getStages();
    if (stages.isEmpty())
        return {};
    // A single stage returns its pixmap as it is; several are drawn side by side, so 3 stages give
    // an image 3*stageSize wide and stageSize high.
    if (stages.size() == 1)
        return stagePixmap(stages.first());
    QPixmap joined(stageSize * stages.size(), stageSize);
    // The transparent fill leaves a gap where a picture failed to load.
    joined.fill(Qt::transparent);
    QPainter painter(&joined);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < stages.size(); ++i) {
        const QPixmap& icon = stagePixmap(stages.at(i));
        if (!icon.isNull())
            painter.drawPixmap(QRect(stageSize * i, 0, stageSize, stageSize), icon);
    }
    // The painter is ended before the pixmap it draws on is returned.
    painter.end();
    return joined;
}

QString SourceAlarmreactsModel::ReactItem::stageTips() const
{
    QStringList tips;
    // One tip per line, in stage order; unknown stage numbers are skipped.
    for (int stage : alarmreact->getStages()) {
        if (stage >= 0 && stage < stageCount)
            tips << trModel(stagePictures[stage].tip);
    }
    return tips.join(QLatin1Char('\n'));
}

QVariant SourceAlarmreactsModel::ReactItem::data(int role, int column) const
{
    const Alarmreact& r = *alarmreact;
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case SectionTitle:
            return title;
        case SectionTransferred:
            // The cell shows the short form; the tooltip shows the full date with the year.
            return velmor::tvra::toString(r.dtStart, DateTimeFmt::TimeToday);
        case SectionUpdated:
            return velmor::tvra::toString(r.dtLast, DateTimeFmt::TimeToday);
        case SectionState:
            return stateText();
        case SectionInfo:
            return r.lastText;
        case SectionComment:
            return r.commentText;
        default:
            return {};
        }
    case Qt::DecorationRole:
        return column == SectionIcons ? stageIcons() : QVariant();
    case Qt::ToolTipRole:
        if (column == SectionTransferred)
            return velmor::tvra::toString(r.dtStart, DateTimeFmt::WithYear);
        if (column == SectionUpdated)
            return velmor::tvra::toString(r.dtLast, DateTimeFmt::WithYear);
        if (column == SectionIcons)
            return stageTips();
        return {};
    case Qt::ForegroundRole:
        // Done takes precedence over accepted: a done row is green, an accepted row uses the
        // default colour, and any other row is red.
        if (r.flags & flagDone)
            return QBrush(palette::fg_green3);
        if (r.flags & Alarmreact::Accepted)
            return {};
        return QBrush(palette::fg_red3);
    case Qt::SizeHintRole:
        return QSize(-1, rowHeight);
    case IdtvrkernelRole:
        return idtvrkernel;
    case IdalarmRole:
        return r.idalarm;
    case IdexecRole:
        // On reaction rows this role carries the reaction's idreact; executor rows give idexec.
        return r.idreact;
    case IdcustRole:
        return r.idcust;
    case IdobjRole:
        return r.idobj;
    case TypeRole:
        return r.reactType;
    case CallTimeRole:
        // Times go through timeOrNull so that the proxy's time sort sees a missing time as null.
        return timeOrNull(r.dtStart);
    case StatusTimeRole:
        return timeOrNull(r.dtLast);
    case FlagsRole:
        return int(r.flags);
    default:
        return {};
    }
}

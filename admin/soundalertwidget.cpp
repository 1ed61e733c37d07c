#include "admin/soundalertwidget.h"

#include "alarms/audio/soundcontroller.h"
#include "ui_soundalertwidget.h"
#include "uikit/eventfilters.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSignalBlocker>
#include <QSoundEffect>
#include <QTimer>

// The preview buttons' pictures live in the library's resources, which a
// static library registers on first use.
static void initSoundAlertResources()
{
    Q_INIT_RESOURCE(options);
}

int SoundAlertWidget::loadTimeoutMs = velmor::audio::SoundController::decodeTimeoutMs;

SoundAlertWidget::SoundAlertWidget(QWidget* parent, const QString& title)
    : QWidget(parent)
    , ui(new Ui::SoundAlertWidget)
{
    initSoundAlertResources();
    ui->setupUi(this);
    ui->checkBox_loop->hide();
    ui->checkBox_action->setText(title);
    // A wheel turn over the unfocused list scrolls the page, not the sound.
    ui->comboBox_sounds->installEventFilter(&velmor::utils::mouseWheelPreventer);
}

SoundAlertWidget::SoundAlertWidget(QWidget* parent, const QString& title, QAbstractItemModel* model)
    : SoundAlertWidget(parent, title)
{
    const QSignalBlocker blocker(ui->comboBox_sounds);
    ui->comboBox_sounds->setModel(model);
    ui->comboBox_sounds->setCurrentIndex(-1);
}

SoundAlertWidget::SoundAlertWidget(QWidget* parent, const QString& title, const QString& sound, int code,
                                   bool loop, QAbstractItemModel* model)
    : SoundAlertWidget(parent, title, model)
{
    code_ = code;
    ui->checkBox_loop->show();
    ui->checkBox_loop->setChecked(loop);
    set(true, sound);
}

SoundAlertWidget::~SoundAlertWidget()
{
    delete ui;
}

void SoundAlertWidget::set(bool enabled, const QString& sound)
{
    ui->checkBox_action->setChecked(enabled);
    int row = -1;
    if (!sound.isEmpty()) {
        row = ui->comboBox_sounds->findText(sound, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A stored text that names a row without a sound (the browse entry,
        // the heading) is a file name too: choosing that row would open the
        // file dialog while the owner loads its settings.
        if (!carriesSound(row))
            row = appendSound(sound);
    }
    ui->comboBox_sounds->setCurrentIndex(row);
    if (carriesSound(row))
        lastSoundRow = row;
}

bool SoundAlertWidget::isEnabled() const
{
    return ui->checkBox_action->isChecked();
}

bool SoundAlertWidget::isLoop() const
{
    return ui->checkBox_loop->isChecked();
}

QString SoundAlertWidget::wave() const
{
    return ui->comboBox_sounds->currentText();
}

int SoundAlertWidget::code() const
{
    return code_;
}

int SoundAlertWidget::appendSound(const QString& path)
{
    QAbstractItemModel* model = ui->comboBox_sounds->model();
    if (path.isEmpty() || !model)
        return -1;
    QString entry = QDir::current().relativeFilePath(path);
    if (entry.startsWith(QLatin1String("..")))
        entry = path;
    const QUrl url = QUrl::fromLocalFile(entry);
    const int existing = ui->comboBox_sounds->findData(url, Qt::UserRole, Qt::MatchExactly);
    if (existing >= 0)
        return existing;

    const QSignalBlocker blocker(ui->comboBox_sounds);
    const int row = qMax(0, model->rowCount() - 1);
    ui->comboBox_sounds->insertItem(row, QDir::toNativeSeparators(entry), url);
    return row;
}

bool SoundAlertWidget::carriesSound(int row) const
{
    return row >= 0 && row < ui->comboBox_sounds->count() && ui->comboBox_sounds->itemData(row).isValid();
}

void SoundAlertWidget::on_comboBox_sounds_activated(int index)
{
    if (carriesSound(index))
        lastSoundRow = index;
}

void SoundAlertWidget::on_comboBox_sounds_currentIndexChanged(int index)
{
    if (index < 0 || index >= ui->comboBox_sounds->count() || carriesSound(index))
        return;
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Выбрать звуковой файл"), QString(),
                                                      QStringLiteral("Waveform Audio Format (*.wav)"));
    // The row the list returns to: the new file, or the previous choice.
    int row = file.isEmpty() ? lastSoundRow : appendSound(file);
    if (!carriesSound(row))
        row = -1;
    ui->comboBox_sounds->setCurrentIndex(row);
    if (row >= 0)
        lastSoundRow = row;
}

void SoundAlertWidget::on_button_playback_toggled(bool checked)
{
    if (checked) {
        ui->comboBox_sounds->setEnabled(false);
        return;
    }
    if (player) {
        if (player->isPlaying())
            player->stop();
        player->deleteLater();
        player = nullptr;
    }
    ui->comboBox_sounds->setEnabled(true);
}

void SoundAlertWidget::on_button_playback_clicked(bool checked)
{
    if (!checked)
        return;
    const int row = ui->comboBox_sounds->currentIndex();
    if (!carriesSound(row)) {
        ui->button_playback->setChecked(false);
        return;
    }
    QAbstractItemModel* model = ui->comboBox_sounds->model();
    model->setData(model->index(row, ui->comboBox_sounds->modelColumn()), QVariant(), Qt::ForegroundRole);
    playSound(ui->comboBox_sounds->itemData(row).toUrl());
}

namespace {

// Whether the file begins as a waveform file does: a RIFF (or big-endian RIFX)
// container of the WAVE form. The sound server is not asked: without one, or
// for some damaged files, the effect never reports an error and would keep the
// preview loading.
bool looksLikeWave(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && (head.startsWith("RIFF") || head.startsWith("RIFX")) && head.mid(8, 4) == "WAVE";
}

} // namespace

void SoundAlertWidget::playSound(QUrl url)
{
    if (!looksLikeWave(url.toLocalFile())) {
        markLoadFailed();
        return;
    }
    // Without a sound server no effect is made (the player says why once):
    // the preview ends unplayed, and the file is not at fault.
    if (!velmor::audio::SoundController::getInstance()->serverAnswers()) {
        ui->button_playback->setChecked(false);
        return;
    }
    player = new QSoundEffect(this);
    player->setLoopCount(1);
    connect(player, &QSoundEffect::playingChanged, this, &SoundAlertWidget::onSoundPlayingChanged,
            Qt::DirectConnection);
    connect(player, &QSoundEffect::statusChanged, this, &SoundAlertWidget::onSoundStatusChanged,
            Qt::DirectConnection);
    player->setSource(url);
    // Without a sound server the effect stays loading and reports nothing:
    // the preview then ends unplayed, and the sound is not marked, for the
    // file is not at fault.
    QSoundEffect* loading = player;
    QTimer::singleShot(loadTimeoutMs, loading, [this, loading] {
        if (player == loading && player->status() != QSoundEffect::Ready)
            ui->button_playback->setChecked(false);
    });
}

void SoundAlertWidget::onSoundStatusChanged()
{
    if (!player)
        return;
    switch (player->status()) {
    case QSoundEffect::Ready:
        player->play();
        break;
    case QSoundEffect::Error:
        markLoadFailed();
        break;
    default:
        break;
    }
}

void SoundAlertWidget::markLoadFailed()
{
    QAbstractItemModel* model = ui->comboBox_sounds->model();
    const int row = ui->comboBox_sounds->currentIndex();
    if (row >= 0)
        model->setData(model->index(row, ui->comboBox_sounds->modelColumn()), QBrush(Qt::red), Qt::ForegroundRole);
    ui->button_playback->setChecked(false);
}

void SoundAlertWidget::onSoundPlayingChanged()
{
    if (player && !player->isPlaying())
        ui->button_playback->setChecked(false);
}

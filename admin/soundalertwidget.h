#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QAbstractItemModel;
class QSoundEffect;

namespace Ui {
class SoundAlertWidget;
}

// Chooses the sound of one alert: a check box switching the sound on or off,
// a list of sounds, a button playing the chosen sound once for preview and,
// for per-event sounds, a repeat box. The list model is shared by every such
// widget of a dialog; rows carrying a sound hold its file URL in
// Qt::UserRole, the last row is the browse entry, and local files are
// inserted just before it. The widget sends nothing: its owner reads its
// state back when saving.
//
// A file added, or a sound that failed to load, shows in every widget through
// that shared model. A widget previews through one QSoundEffect of its own at
// a time, its list locked meanwhile: a file whose header is not a WAV's fails
// at once, and a preview that never gets ready (as without a sound server)
// ends after the sound player's decode limit.
class SoundAlertWidget : public QWidget
{
    Q_OBJECT

public:
    // No model; the repeat box hidden.
    SoundAlertWidget(QWidget* parent, const QString& title);
    // The shared model with nothing chosen; the repeat box hidden.
    SoundAlertWidget(QWidget* parent, const QString& title, QAbstractItemModel* model);
    // A per-event sound: the repeat box shown, the stored sound chosen and
    // the sound switched on.
    SoundAlertWidget(QWidget* parent, const QString& title, const QString& sound, int code, bool loop,
                     QAbstractItemModel* model);
    ~SoundAlertWidget() override;

    // Shows a stored choice: a sound name that matches no sound's row is taken
    // as a file path and added to the list.
    void set(bool enabled, const QString& sound);
    bool isEnabled() const;
    bool isLoop() const;
    // The chosen sound's display name; empty when nothing is chosen.
    QString wave() const;
    int code() const;
    // Puts a local file into the shared list (relative to the current
    // directory when inside it) unless a row already has it; its row, or -1
    // for an empty path.
    int appendSound(const QString& path);

    // How long a preview may load before it ends unplayed (tests shorten it).
    static int loadTimeoutMs;

private slots:
    void on_comboBox_sounds_activated(int index);
    void on_comboBox_sounds_currentIndexChanged(int index);
    void on_button_playback_clicked(bool checked);
    void on_button_playback_toggled(bool checked);
    void onSoundStatusChanged();
    void onSoundPlayingChanged();

private:
    bool carriesSound(int row) const;
    void playSound(QUrl url);
    // Paints the chosen row red in the shared list and pops the button back.
    void markLoadFailed();

    Ui::SoundAlertWidget* ui;
    int code_ = 0;
    // The row of the last sound chosen by the operator or by set(); -1 at first.
    int lastSoundRow = -1;
    // Exists only while a preview loads or plays.
    QSoundEffect* player = nullptr;
};

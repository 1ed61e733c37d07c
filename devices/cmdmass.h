#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTimer>

class QSortFilterProxyModel;
class Ui_CmdMass;

// The one window "Ожидание ответов на команды" that follows a group command:
// a row per card a command was sent for with the card's state at that time
// and, once the Kernel answers, the command's outcome; a progress bar counts
// the answers, one clock the time since the window opened and another an
// estimate of the time still to wait. While it is open a new group command
// is refused. It deletes itself when closed. GUI thread only.
class CmdMass : public QDialog
{
    Q_OBJECT

public:
    class StatesModel;

    static CmdMass* instance;

    // A new window to fill, or null (after telling the operator) while one is open.
    static CmdMass* get(QWidget* parent);
    // An answer for a card; false when no window is open or the card is not in it.
    static bool result(int idtvrkernel, int idcust, bool succ, int state);
    static void shut();

    ~CmdMass() override;

    void add(int cmd, int idtvrkernel, int idcust, int custnum, int zonenum, QString name, int state);
    bool isEmpty() const;
    bool setResult(int idtvrkernel, int idcust, bool succ, int state);

    bool isRunning() const { return running; }
    qint64 remainingSeconds() const { return remains; }
    StatesModel* statesModel() const { return states; }

public slots:
    void updateTime();

private:
    explicit CmdMass(QWidget* parent);

    Ui_CmdMass* ui;
    StatesModel* states;
    QSortFilterProxyModel* proxy;
    QTimer clock;
    bool running = true;
    qint64 remains = 40;
    QDateTime opened;
    QDateTime lastAnswer;
};

class CmdMass::StatesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row
    {
        int cmd = 0;
        int custnum = 0;
        int zonenum = 0;
        QString cust;
        QString name;
        int state = 0;
        QString stateText;
        QColor background;
        bool answered = false;
        QString resultText;
        QColor resultColor;
    };

    explicit StatesModel(QObject* parent = nullptr);
    ~StatesModel() override;

    void append(int cmd, int idtvrkernel, int idcust, int custnum, int zonenum, QString name, int state);
    bool set(int idtvrkernel, int idcust, bool succ, int state);
    // (rows, answered cards)
    QPair<int, int> result() const;
    const Row* rowAt(int row) const { return row >= 0 && row < rows.size() ? rows.at(row) : nullptr; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    using Key = QPair<int, int>;
    QList<Row*> rows;
    QMap<Key, int> keys;
    QSet<Key> answered;
};

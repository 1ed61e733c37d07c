/*
 * Checks FontManager against its settings store: load applies a font, either the one given or the
 * one stored for the widget and owner, and calls the owner's onFontChanged slot once; setup asks
 * through a QFontDialog and stores the choice only when told to; addAction puts that dialog behind
 * a menu entry. initTestCase points QSettings at a fresh directory before the Global singleton is
 * first built, so stored fonts come only from these slots. answerDialog must run before the
 * blocking call that opens the dialog, because its zero timer fires inside the dialog's modal
 * loop.
 */
#include "core/app/global.h"
#include "core/gui/widgetstore.h"
#include "uikit/fontmanager.h"
#include "tests/testroot.h"

#include <QApplication>
#include <QFontDialog>
#include <QHeaderView>
#include <QMenu>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <stdexcept>

namespace local = velmor::tvra::ini::local;

// A window that wants to hear of its widgets' fonts.
class Owner : public QWidget
{
    Q_OBJECT

public:
    // Widgets whose font change reached this owner, in order of arrival.
    QList<QWidget*> heard;

public slots:
    void onFontChanged(QWidget* widget) { heard.append(widget); }
};

// An owner whose reaction to a font fails.
class ThrowingOwner : public Owner
{
    Q_OBJECT

public slots:
    // Records the widget before throwing, so the slot's single run can be counted despite the
    // exception.
    void onFontChanged(QWidget* widget)
    {
        heard.append(widget);
        throw std::runtime_error("font reaction failed");
    }
};

class TestFontManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loadAppliesAndNotifiesOneOwner();
    void throwingOwnerIsLetGo();
    void tableRowsFollowTheFont();
    void nothingSavedNothingHappens();
    void chosenFontSavedOnlyWhenAsked_data();
    void chosenFontSavedOnlyWhenAsked();
    void cancelledDialogChangesNothing();
    void menuItem();

private:
    // Answers the font dialog, once it is open, with font (or cancels with
    // an invalid one) and notes its title.
    void answerDialog(const QFont& font);
    // Reset to a marker before each dialog, so a dialog that never opened fails the title
    // comparison.
    QString dialogTitle;
};

void TestFontManager::initTestCase()
{
    const QString configHome = testroot::path() + QStringLiteral("/home/.config");
    // Removed so that fonts saved by an earlier run cannot satisfy the load checks.
    QDir(configHome).removeRecursively();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome);
    velmor::tvra::Global::getInstance();
}

void TestFontManager::answerDialog(const QFont& font)
{
    dialogTitle = QStringLiteral("not opened");
    // The timer fires once the caller has entered the dialog's modal loop; QTRY gives the dialog
    // up to 2 s to become the active modal widget.
    QTimer::singleShot(0, this, [this, font] {
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QFontDialog*>(QApplication::activeModalWidget()), 2000);
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        dialogTitle = dialog->windowTitle();
        // A default QFont means cancel: the dialog is rejected and no font is chosen.
        if (font == QFont()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentFont(font);
        dialog->accept();
    });
}

void TestFontManager::loadAppliesAndNotifiesOneOwner()
{
    Owner owner;
    Owner other;
    owner.setObjectName(QStringLiteral("Main"));
    auto* text = new QTextEdit(&owner);
    text->setObjectName(QStringLiteral("textEdit_Info"));
    QFont font(QStringLiteral("PT Sans"), 17);

    FontManager::getInstance()->load(text, &owner, &font);
    QCOMPARE(text->font().pointSize(), 17);
    // The owner heard of the widget exactly once, and the other owner not at all.
    QCOMPARE(owner.heard, QList<QWidget*>{text});
    QVERIFY(other.heard.isEmpty());

    // A second load reaches the owner once more, and only then: the
    // connection is gone again after each call.
    FontManager::getInstance()->load(text, &other, &font);
    QCOMPARE(owner.heard.size(), 1);
    QCOMPARE(other.heard.size(), 1);

    // An owner without the slot still gets the font applied, silently.
    QWidget plain;
    font.setPointSize(19);
    // Static because only a capture-free lambda converts to the QtMessageHandler function pointer.
    static int warnings = 0;
    // Every message during the load counts, so a plain owner without the slot must produce no log
    // output.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {
        ++warnings;
    });
    FontManager::getInstance()->load(text, &plain, &font);
    qInstallMessageHandler(previous);
    QCOMPARE(warnings, 0);
    QCOMPARE(text->font().pointSize(), 19);
    // A null owner still gets the font applied and notifies nobody, so owner's count stays 1.
    FontManager::getInstance()->load(text, nullptr, &font);
    QCOMPARE(owner.heard.size(), 1);
}

// An owner that throws is still disconnected: a later load for another
// owner does not reach it.
void TestFontManager::throwingOwnerIsLetGo()
{
    ThrowingOwner failing;
    Owner next;
    auto* text = new QTextEdit(&failing);
    text->setObjectName(QStringLiteral("textEdit_Info"));
    QFont font(QStringLiteral("PT Sans"), 15);

    FontManager::getInstance()->load(text, &failing, &font);
    // The load returned normally and the font stayed in place despite the slot throwing.
    QCOMPARE(text->font().pointSize(), 15);
    QCOMPARE(failing.heard.size(), 1);
    FontManager::getInstance()->load(text, &next, &font);
    QCOMPARE(next.heard, QList<QWidget*>{text});
    QCOMPARE(failing.heard.size(), 1);
}

void TestFontManager::tableRowsFollowTheFont()
{
    QTableView table;
    table.setWordWrap(false);
    QStandardItemModel model(3, 2);
    table.setModel(&model);
    QFont font(QStringLiteral("PT Sans"), 24);
    FontManager::getInstance()->load(&table, nullptr, &font);
    QCOMPARE(table.font().pointSize(), 24);
    // Row height is the font's line height times 1.2, cut by int(): a height of 37 gives 44.
    QCOMPARE(table.verticalHeader()->defaultSectionSize(), int(QFontMetrics(font).height() * 1.2));
    QCOMPARE(table.rowHeight(1), int(QFontMetrics(font).height() * 1.2));
}

void TestFontManager::nothingSavedNothingHappens()
{
    Owner owner;
    owner.setObjectName(QStringLiteral("Alarms"));
    QWidget widget(&owner);
    widget.setObjectName(QStringLiteral("never_saved"));
    const QFont before = widget.font();
    // A null font means use the stored one; with none stored under this name nothing changes and
    // no owner hears of it.
    FontManager::getInstance()->load(&widget, &owner, nullptr);
    QCOMPARE(widget.font(), before);
    QVERIFY(owner.heard.isEmpty());
}

void TestFontManager::chosenFontSavedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("whatsThis");
    QTest::addColumn<QString>("title");

    // The saved row expects a dialog title built from whatsThis; the unsaved row has an empty
    // whatsThis and expects an empty title.
    QTest::newRow("kept") << true << "Журнал" << "Шрифт (Журнал)";
    QTest::newRow("for this run only") << false << "" << "";
}

void TestFontManager::chosenFontSavedOnlyWhenAsked()
{
    QFETCH(bool, save);
    QFETCH(QString, whatsThis);
    QFETCH(QString, title);

    // Each row gets its own object name from its flag, so a font saved by one row cannot affect
    // the other.
    const QString name = QStringLiteral("textEdit_%1").arg(save);
    Owner owner;
    owner.setObjectName(QStringLiteral("Main"));
    auto* text = new QTextEdit(&owner);
    text->setObjectName(name);
    text->setWhatsThis(whatsThis);
    QFont chosen(QStringLiteral("PT Serif"), 21);

    answerDialog(chosen);
    // setup returns true when a font was chosen in the dialog.
    QVERIFY(FontManager::getInstance()->setup(text, &owner, save));
    QCOMPARE(dialogTitle, title);
    QCOMPARE(text->font().pointSize(), 21);
    QCOMPARE(owner.heard, QList<QWidget*>{text});

    // The next start builds the window again.
    Owner next;
    next.setObjectName(QStringLiteral("Main"));
    auto* again = new QTextEdit(&next);
    again->setObjectName(name);
    const QFont plain = again->font();
    // New widgets with the same names stand for a restart; a null font makes load read what setup
    // stored, if anything.
    FontManager::getInstance()->load(again, &next, nullptr);
    if (save) {
        QCOMPARE(again->font().pointSize(), 21);
        QCOMPARE(again->font().family(), text->font().family());
        QCOMPARE(next.heard.size(), 1);
    } else {
        QCOMPARE(again->font(), plain);
        QFont stored;
        // loadFont returns false when no font is stored for the widget under this owner.
        QVERIFY(!local::loadFont(again, stored, &next));
        QVERIFY(next.heard.isEmpty());
    }
}

void TestFontManager::cancelledDialogChangesNothing()
{
    Owner owner;
    owner.setObjectName(QStringLiteral("Main"));
    auto* text = new QTextEdit(&owner);
    text->setObjectName(QStringLiteral("textEdit_cancelled"));
    const QFont before = text->font();
    answerDialog(QFont());
    // A cancelled dialog makes setup return false, apply nothing and store nothing.
    QVERIFY(!FontManager::getInstance()->setup(text, &owner, true));
    QCOMPARE(text->font(), before);
    QVERIFY(owner.heard.isEmpty());
    QFont stored;
    QVERIFY(!local::loadFont(text, stored, &owner));
}

void TestFontManager::menuItem()
{
    Owner owner;
    owner.setObjectName(QStringLiteral("Main"));
    auto* text = new QTextEdit(&owner);
    text->setObjectName(QStringLiteral("textEdit_menu"));
    text->setWhatsThis(QStringLiteral("Карточка"));
    QMenu menu;
    // With false as the last argument the action gets no shortcut.
    FontManager::getInstance()->addAction(&menu, text, &owner, false);
    QCOMPARE(menu.actions().size(), 1);
    QAction* action = menu.actions().first();
    QCOMPARE(action->text(), QStringLiteral("Настроить шрифт..."));
    QVERIFY(action->shortcut().isEmpty());

    answerDialog(QFont(QStringLiteral("PT Sans"), 15));
    // Triggering opens the dialog in the same call, where the timer already set by answerDialog
    // answers it.
    action->trigger();
    QCOMPARE(dialogTitle, QStringLiteral("Шрифт (Карточка)"));
    QCOMPARE(text->font().pointSize(), 15);
}

// QTEST_MAIN creates the QApplication that the widgets and dialogs need.
QTEST_MAIN(TestFontManager)
#include "tst_fontmanager.moc"

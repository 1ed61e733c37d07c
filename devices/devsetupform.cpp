/*
 * Builds the device set-up dialog's widget tree in code and gives it its texts. setupUi creates
 * the header, then a tab widget with command, firmware and configuration pages, then a splitter
 * that holds the device tree and a read-only terminal, and last a remark label. It stores each
 * widget in the Ui_DevSetup pointer fields. It ends by calling retranslateUi and then
 * connectSlotsByName, which links the dialog's slots named on_<objectName>_<signal> to widgets
 * through the object names set here. retranslateUi dereferences those fields, so setupUi must run
 * before it.
 */
#include "devices/devsetupform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Creates a push button owned by parent. A null icon leaves it without an icon. With enlarged set,
// the button gets the dynamic property "enlarged", which a style sheet can select on; otherwise
// the property stays unset.
QPushButton* formButton(QWidget* parent, const char* name, const char* icon, bool enlarged)
{
    auto* button = new QPushButton(parent);
    // The object name matters: connectSlotsByName finds the dialog's slots by this name, so
    // renaming a button here breaks its on_..._clicked slot.
    button->setObjectName(QLatin1String(name));
    if (icon)
        button->setIcon(QIcon(QLatin1String(icon)));
    if (enlarged)
        button->setProperty("enlarged", true);
    return button;
}

// Creates a label that has only an object name; retranslateUi sets its text later.
QLabel* formLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// An auto-raised tool button draws no frame until the pointer is over it. Unlike formButton, it
// always sets the icon.
QToolButton* terminalButton(QWidget* parent, const char* name, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Every widget is created with a parent, or is reparented by addTab or by a layout, so the dialog
// owns and deletes all of them; the fields only point at them.
void Ui_DevSetup::setupUi(QDialog* DevSetup)
{
    DevSetup->setObjectName(QStringLiteral("DevSetup"));
    DevSetup->resize(800, 650);
    DevSetup->setMinimumSize(700, 300);
    auto* top = new QVBoxLayout(DevSetup);

    frame_header = new QFrame(DevSetup);
    frame_header->setObjectName(QStringLiteral("frame_header"));
    // The header stays 55 px high whatever the window height is, and its "styleclass" property
    // lets a style sheet single it out.
    frame_header->setFixedHeight(55);
    frame_header->setProperty("styleclass", QStringLiteral("formHeaderY"));
    auto* header = new QHBoxLayout(frame_header);
    label_icon = formLabel(frame_header, "label_icon");
    label_icon->setFixedSize(48, 48);
    label_icon->setPixmap(QPixmap(QStringLiteral(":/images/form_devsetup.png")));
    label_tabDescription = formLabel(frame_header, "label_tabDescription");
    label_tabDescription->setWordWrap(true);
    header->addWidget(label_icon);
    // Stretch 1 gives the description all spare width, while the icon keeps its fixed 48x48.
    header->addWidget(label_tabDescription, 1);
    top->addWidget(frame_header);

    tabWidget = new QTabWidget(DevSetup);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));

    // Tab pages are created without a parent; addTab reparents them to the tab widget.
    tabCommands = new QWidget;
    tabCommands->setObjectName(QStringLiteral("tabCommands"));
    auto* commandsRow = new QHBoxLayout(tabCommands);
    frame_commands = new QFrame(tabCommands);
    frame_commands->setObjectName(QStringLiteral("frame_commands"));
    // The command frame starts disabled, as do the parameter field and both command buttons below.
    frame_commands->setEnabled(false);
    auto* commandsGrid = new QHBoxLayout(frame_commands);
    label_4 = formLabel(frame_commands, "label_4");
    comboBox_commandsList = new QComboBox(frame_commands);
    comboBox_commandsList->setObjectName(QStringLiteral("comboBox_commandsList"));
    // The command list shows up to 15 entries before its popup scrolls.
    comboBox_commandsList->setMaxVisibleItems(15);
    label_5 = formLabel(frame_commands, "label_5");
    comboBox_commandsArg = new QComboBox(frame_commands);
    comboBox_commandsArg->setObjectName(QStringLiteral("comboBox_commandsArg"));
    comboBox_commandsArg->setEditable(true);
    // The field can be edited, but with NoInsert, pressing Enter does not add the typed text to
    // the list.
    comboBox_commandsArg->setInsertPolicy(QComboBox::NoInsert);
    comboBox_commandsArg->setEnabled(false);
    button_commandsOpen = formButton(frame_commands, "button_commandsOpen", ":/images/opento_16_1.png", false);
    button_commandsOpen->setEnabled(false);
    button_commandsExec = formButton(frame_commands, "button_commandsExec", ":/images/exec_16_1.png", false);
    button_commandsExec->setEnabled(false);
    commandsGrid->addWidget(label_4);
    // Stretch factors 2 and 1 split spare width two to one between the command list and the
    // parameter field.
    commandsGrid->addWidget(comboBox_commandsList, 2);
    commandsGrid->addWidget(label_5);
    commandsGrid->addWidget(comboBox_commandsArg, 1);
    commandsGrid->addWidget(button_commandsOpen);
    commandsGrid->addWidget(button_commandsExec);
    label_commandsLoad = formLabel(tabCommands, "label_commandsLoad");
    label_commandsLoad->setWordWrap(true);
    // The frame takes the row's spare width, and the load label keeps its own width beside it.
    commandsRow->addWidget(frame_commands, 1);
    commandsRow->addWidget(label_commandsLoad);
    // The tab title is left empty here; retranslateUi fills it by looking up the page with
    // indexOf.
    tabWidget->addTab(tabCommands, QString());

    tabFwupd = new QWidget;
    tabFwupd->setObjectName(QStringLiteral("tabFwupd"));
    auto* fw = new QVBoxLayout(tabFwupd);
    auto* fwPathRow = new QHBoxLayout;
    label_6 = formLabel(tabFwupd, "label_6");
    label_fwPath = formLabel(tabFwupd, "label_fwPath");
    label_fwInfo = formLabel(tabFwupd, "label_fwInfo");
    label_fwWrong = formLabel(tabFwupd, "label_fwWrong");
    // This label shows a pixmap and never a text; retranslateUi does not touch it.
    label_fwWrong->setPixmap(QPixmap(QStringLiteral(":/images/attention_16.png")));
    fwPathRow->addWidget(label_6);
    fwPathRow->addWidget(label_fwPath, 1);
    fwPathRow->addWidget(label_fwInfo);
    fwPathRow->addWidget(label_fwWrong);
    auto* fwButtons = new QHBoxLayout;
    // A null icon makes a text-only button; the same holds for button_fwExecModule, button_fwExec,
    // button_confGet and button_confSet.
    button_fwOpen = formButton(tabFwupd, "button_fwOpen", nullptr, true);
    button_fwLoad = formButton(tabFwupd, "button_fwLoad", ":/images/recdown_16_1.png", false);
    button_fwExecModule = formButton(tabFwupd, "button_fwExecModule", nullptr, false);
    button_fwExec = formButton(tabFwupd, "button_fwExec", nullptr, true);
    button_fwExecCancel = formButton(tabFwupd, "button_fwExecCancel", ":/images/cancel_16_1.png", false);
    // Buttons go in left to right in list order. The stretch added after them pushes them all to
    // the left.
    for (QPushButton* button : {button_fwOpen, button_fwLoad, button_fwExecModule, button_fwExec, button_fwExecCancel})
        fwButtons->addWidget(button);
    fwButtons->addStretch(1);
    fw->addLayout(fwPathRow);
    fw->addLayout(fwButtons);
    tabWidget->addTab(tabFwupd, QString());

    tabConfupd = new QWidget;
    tabConfupd->setObjectName(QStringLiteral("tabConfupd"));
    auto* conf = new QHBoxLayout(tabConfupd);
    // button_confGet, button_confSet and button_confFolder get the "enlarged" property.
    button_confGet = formButton(tabConfupd, "button_confGet", nullptr, true);
    button_confSet = formButton(tabConfupd, "button_confSet", nullptr, true);
    button_confFolder = formButton(tabConfupd, "button_confFolder", ":/images/open_16_1.png", true);
    frame_pwd = new QFrame(tabConfupd);
    frame_pwd->setObjectName(QStringLiteral("frame_pwd"));
    // The password buttons stand in a column beside the configuration's, so
    // that both columns keep their texts whole in the window's width.
    auto* pwd = new QVBoxLayout(frame_pwd);
    button_pwdCheck = formButton(frame_pwd, "button_pwdCheck", ":/images/req_16_1.png", true);
    button_pwdInstall = formButton(frame_pwd, "button_pwdInstall", ":/images/setpwd_16_1.png", true);
    button_pwdRemove = formButton(frame_pwd, "button_pwdRemove", ":/images/rempwd_16.png", true);
    pwd->addWidget(button_pwdCheck);
    pwd->addWidget(button_pwdInstall);
    pwd->addWidget(button_pwdRemove);
    auto* confButtons = new QVBoxLayout;
    confButtons->addWidget(button_confGet);
    confButtons->addWidget(button_confSet);
    confButtons->addWidget(button_confFolder);
    conf->addLayout(confButtons);
    conf->addWidget(frame_pwd);
    // The stretch keeps both button columns at the left edge of the page.
    conf->addStretch(1);
    tabWidget->addTab(tabConfupd, QString());
    top->addWidget(tabWidget);

    // The two frames created with the splitter as parent become its panes in creation order:
    // devices on the left, terminal on the right, with a 3 px handle between them.
    splitter = new QSplitter(Qt::Horizontal, DevSetup);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(3);
    frame_Devices = new QFrame(splitter);
    frame_Devices->setObjectName(QStringLiteral("frame_Devices"));
    auto* devices = new QVBoxLayout(frame_Devices);
    // Zero margins line each pane's contents up with the splitter's edges.
    devices->setContentsMargins(0, 0, 0, 0);
    label_10 = formLabel(frame_Devices, "label_10");
    treeWidget = new QTreeWidget(frame_Devices);
    treeWidget->setObjectName(QStringLiteral("treeWidget"));
    treeWidget->setIconSize(QSize(50, 50));
    treeWidget->setIndentation(35);
    // Scroll bars that are always shown keep the view's width steady as items are added or
    // expanded.
    treeWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    treeWidget->setExpandsOnDoubleClick(true);
    devices->addWidget(label_10);
    devices->addWidget(treeWidget);
    frame_Terminal = new QFrame(splitter);
    frame_Terminal->setObjectName(QStringLiteral("frame_Terminal"));
    auto* terminal = new QVBoxLayout(frame_Terminal);
    terminal->setContentsMargins(0, 0, 0, 0);
    auto* terminalHead = new QHBoxLayout;
    label_3 = formLabel(frame_Terminal, "label_3");
    button_terminalSave = terminalButton(frame_Terminal, "button_terminalSave", ":/images/save_16_1.png");
    button_terminalClear = terminalButton(frame_Terminal, "button_terminalClear", ":/images/blank_16_1.png");
    terminalHead->addWidget(label_3, 1);
    terminalHead->addWidget(button_terminalSave);
    terminalHead->addWidget(button_terminalClear);
    textEdit_terminal = new QPlainTextEdit(frame_Terminal);
    textEdit_terminal->setObjectName(QStringLiteral("textEdit_terminal"));
    textEdit_terminal->setReadOnly(true);
    // Undo is off, so lines appended to the terminal build no undo history.
    textEdit_terminal->setUndoRedoEnabled(false);
    textEdit_terminal->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textEdit_terminal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textEdit_terminal->setProperty("styleclass", QStringLiteral("terminal"));
    // The id selector limits the style to this one widget: black background, green text and a
    // fixed font at 9 pt.
    textEdit_terminal->setStyleSheet(QStringLiteral(
        "#textEdit_terminal { selection-background-color: #E1E1E1; selection-color: #A000A0; "
        "background-color: #000000; color: #00FF00; border: none; font-family: \"PT Mono\"; font-size: 9pt; }"));
    terminal->addLayout(terminalHead);
    terminal->addWidget(textEdit_terminal);
    // Stretch 1 gives the splitter all spare height; the header is fixed, and the tabs and the
    // remark keep their own heights.
    top->addWidget(splitter, 1);

    label_Remark = formLabel(DevSetup, "label_Remark");
    top->addWidget(label_Remark);

    // retranslateUi needs every field filled, and connectSlotsByName runs last so that every named
    // child already exists when slots are matched.
    retranslateUi(DevSetup);
    QMetaObject::connectSlotsByName(DevSetup);
}

// Sets every visible text through QCoreApplication::translate in the "DevSetup" context, so a
// translation loaded for that context replaces the Russian source texts. The method only sets
// texts, so calling it again is harmless.
void Ui_DevSetup::retranslateUi(QDialog* DevSetup)
{
    // The local tr fixes the context to "DevSetup" for every text below.
    const auto tr = [](const char* text) { return QCoreApplication::translate("DevSetup", text); };
    DevSetup->setWindowTitle(tr("Настройка прибора"));
    // Tab titles are found by page with indexOf, so they stay right if the tab order changes.
    tabWidget->setTabText(tabWidget->indexOf(tabCommands), tr("Команды"));
    tabWidget->setTabText(tabWidget->indexOf(tabFwupd), tr("Обновление ПО"));
    tabWidget->setTabText(tabWidget->indexOf(tabConfupd), tr("Конфигурация"));
    label_4->setText(tr("Команда:"));
    label_5->setText(tr("Параметры:"));
    button_commandsOpen->setText(tr("Выбрать файл..."));
    button_commandsExec->setText(tr("Выполнить"));
    label_commandsLoad->setText(tr("Загрузка..."));
    label_6->setText(tr("Программа: "));
    // The path label starts as a plain "-", which is not passed through translation.
    label_fwPath->setText(QStringLiteral("-"));
    button_fwOpen->setText(tr("Выбрать файл..."));
    button_fwLoad->setText(tr("Загрузить ПО в прибор"));
    button_fwExecModule->setText(tr("Начать обновление модуля  "));
    button_fwExec->setText(tr("Начать обновление"));
    button_fwExecCancel->setText(tr("Прервать"));
    button_confGet->setText(tr("Прочитать из прибора"));
    button_confSet->setText(tr("Записать в прибор..."));
    button_confFolder->setText(tr("Открыть папку прибора..."));
    button_pwdCheck->setText(tr("Проверить наличие пароля"));
    button_pwdInstall->setText(tr("Установить пароль"));
    button_pwdRemove->setText(tr("Убрать пароль"));
    label_10->setText(tr("Конфигурация:"));
    label_3->setText(tr("Команды и сообщения:"));
    // With a tool button's default icon-only style these "..." texts do not show; the icons stand
    // for the buttons.
    button_terminalSave->setText(QStringLiteral("..."));
    button_terminalClear->setText(QStringLiteral("..."));
}

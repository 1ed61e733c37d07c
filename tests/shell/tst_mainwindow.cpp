/*
 * A Qt Test suite for the operator's main window. initTestCase builds one MainWindow, shows it and
 * activates it, and most slots then read or drive that same instance. Several tests change tabs,
 * tab bars, enabled actions or status labels and reset them before they end, because later slots
 * run on the same window. The tables in the anonymous namespace list what the form must hold; the
 * data functions turn them into rows that checklist, actions and menus compare against live
 * objects, and find resolves "name>h"-style paths to view headers. The last slots check
 * tabTitleCount, PultsModel and QmlImageProvider, the provider against a fixture kernel.
 */
#include "shell/mainwindow.h"

#include "ui_mainwindow.h"

#include "shell/pultsmodel.h"
#include "shell/qmlimageprovider.h"
#include "tests/director/directorfixture.h"
#include "tests/shell/qtwarnings.h"
#include "uikit/widgets/qactionbutton.h"
#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgets/qimagearea.h"
#include "tests/shell/mainwindowmain.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QRegularExpression>
#include <QShortcut>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// Every widget and layout of the form: object name and class.
const QList<QPair<const char*, const char*>> formObjectTable = {
    {"centralWidget", "QWidget"},
    {"frame_Custnav", "QFrame"},
    {"quick_Custnav", "QQuickWidget"},
    {"bigben", "QLabel"},
    {"frame_Custinfo", "QFrame"},
    {"quick_Deskinfo", "QQuickWidget"},
    {"frame_Custcmds", "QFrame"},
    {"quick_Custcmds", "QQuickWidget"},
    {"tabWidget", "QTabWidget"},
    {"tabCustdiaps", "QWidget"},
    {"splitter_CustdiapsH", "QSplitter"},
    {"splitter_CustdiapsV", "QSplitter"},
    {"treeView_Custdiaplist", "QTreeGrid"},
    {"treeView_Communitlist", "QTreeGrid"},
    {"layoutWidget", "QWidget"},
    {"frame_CustdiapButtons", "QFrame"},
    {"button_CustdiapRefresh", "QToolButton"},
    {"button_CustdiapComplexMenu", "QToolButton"},
    {"treeView_Custdiapobjs", "QTreeGrid"},
    {"tabEvtape", "QWidget"},
    {"frame_EvtapeUpdatesDisabled", "QFrame"},
    {"label_EvtapeUpdatesDisabledWarning", "QBlinkLabel"},
    {"label_EvtapeUpdatesEnable", "QClickableLabel"},
    {"tableView_Evtape", "QTableGrid"},
    {"tabHistory", "QWidget"},
    {"frame_HistoryCtrl", "QFrame"},
    {"button_HistoryArchMenu", "QToolButton"},
    {"button_HistoryOper", "QToolButton"},
    {"label_HistoryRequest", "QLabel"},
    {"progressBar_HistoryComplete", "QProgressBar"},
    {"label_HistoryTotal", "QLabel"},
    {"button_HistoryAddComment", "QToolButton"},
    {"line_HistoryFormat", "QFrame"},
    {"button_HistoryShort", "QToolButton"},
    {"button_HistoryFull", "QToolButton"},
    {"line_HistoryStrictness", "QFrame"},
    {"button_HistoryStrict", "QToolButton"},
    {"button_HistoryUnstrict", "QToolButton"},
    {"tableView_History", "QTableGrid"},
    {"tabActions", "QWidget"},
    {"frame_3", "QFrame"},
    {"frame_ActionsContainer", "QFrame"},
    {"frame_2", "QFrame"},
    {"splitter_Actions", "QSplitter"},
    {"stackedWidget_ActionsContent", "QStackedWidget"},
    {"page_ActionsContentDict", "QWidget"},
    {"label_ActionsContentDict", "QLabel"},
    {"listView_ActionsContentDinodes", "QListView"},
    {"page_ActionsContentGZ", "QWidget"},
    {"label_ActionsContentGZ", "QLabel"},
    {"tableGrid_ActionsContentGZ", "QTableGrid"},
    {"plainText_Custxka", "QPlainTextEdit"},
    {"tabAlarms", "QWidget"},
    {"tabBar_Alarmpots", "QTabBar"},
    {"tableView_Alarmpot", "QTableGrid"},
    {"tabScheme", "QWidget"},
    {"splitter_SchemeH", "QSplitter"},
    {"verticalLayoutWidget", "QWidget"},
    {"label", "QLabel"},
    {"plainText_SchemeRoute", "QPlainTextEdit"},
    {"frame_Plans", "QFrame"},
    {"frame_Schemes", "QFrame"},
    {"splitter_SchemesCustimgV", "QSplitter"},
    {"splitter_SchemesCustimgH", "QSplitter"},
    {"frame_5", "QFrame"},
    {"label_SchemePlan", "QLabel"},
    {"frame_SchemePlan", "QFrame"},
    {"imageArea_SchemePlace", "QImageArea"},
    {"button_SchemePlaceShowWindow", "QToolButton"},
    {"line", "QFrame"},
    {"button_SchemePlaceZoomReal", "QToolButton"},
    {"button_SchemePlaceZoomIn", "QToolButton"},
    {"button_SchemePlaceZoomOut", "QToolButton"},
    {"line_2", "QFrame"},
    {"button_SchemePlaceRefresh", "QToolButton"},
    {"frame_6", "QFrame"},
    {"label_SchemePlace", "QLabel"},
    {"frame_SchemePlace", "QFrame"},
    {"imageArea_SchemePlan", "QImageArea"},
    {"button_SchemePlanShowWindow", "QToolButton"},
    {"line_4", "QFrame"},
    {"button_SchemePlanZoomReal", "QToolButton"},
    {"button_SchemePlanZoomIn", "QToolButton"},
    {"button_SchemePlanZoomOut", "QToolButton"},
    {"line_3", "QFrame"},
    {"button_SchemePlanRefresh", "QToolButton"},
    {"frame_4", "QFrame"},
    {"label_SchemeView", "QLabel"},
    {"frame_SchemeView", "QFrame"},
    {"widget_SchemeFrame", "SchemeFrameWidget"},
    {"button_SchemeViewShowWindow", "QToolButton"},
    {"line_5", "QFrame"},
    {"button_SchemeViewZoomReal", "QToolButton"},
    {"button_SchemeViewZoomIn", "QToolButton"},
    {"button_SchemeViewZoomOut", "QToolButton"},
    {"line_6", "QFrame"},
    {"button_SchemeViewRefresh", "QToolButton"},
    {"tabSearch", "QWidget"},
    {"label_SearchLoading", "QLabel"},
    {"tableView_Search", "QTableGrid"},
    {"tabXolist", "QWidget"},
    {"tableView_Xolist", "QTableGrid"},
    {"tabSKD", "QWidget"},
    {"treeView_Skdobjs", "QTreeView"},
    {"scrollArea", "QScrollArea"},
    {"scrollAreaWidgetContents", "QWidget"},
    {"groupBox", "QGroupBox"},
    {"button_SkdOpenAll", "QActionButton"},
    {"button_SkdCloseAll", "QActionButton"},
    {"groupBox_CtrlPanel", "QGroupBox"},
    {"stackedWidget_SkdPass", "QStackedWidget"},
    {"page_CtrlPanel_SkdLock", "QWidget"},
    {"frame_SkdLock", "QFrame"},
    {"button_SkdLockOpen", "QActionButton"},
    {"button_SkdLockClose", "QActionButton"},
    {"page_CtrlPanel_SkdPass", "QWidget"},
    {"frame_SkdPass", "QFrame"},
    {"button_SkdPassOne", "QToolButton"},
    {"button_SkdPassLeftMulti", "QToolButton"},
    {"button_SkdPassLeft", "QToolButton"},
    {"button_SkdPassHalt", "QToolButton"},
    {"button_SkdPassRight", "QToolButton"},
    {"button_SkdPassRightMulti", "QToolButton"},
    {"button_SkdPassAll", "QToolButton"},
    {"groupBox_SkdPassManual", "QGroupBox"},
    {"button_SkdPassManual", "QActionButton"},
    {"groupBox_2", "QGroupBox"},
    {"button_SkdUnblock", "QActionButton"},
    {"button_SkdBlock", "QActionButton"},
    {"button_SkdRestore", "QActionButton"},
    {"tabOperlog", "QWidget"},
    {"tableView_Operlog", "QTableGrid"},
    {"menuMain", "QMenuBar"},
    {"menuMain_File", "QMenu"},
    {"menuMain_Reports", "QMenu"},
    {"menuMain_Plans", "QMenu"},
    {"menuMain_Search", "QMenu"},
    {"menuMain_Oper", "QMenu"},
    {"menuMain_Hardware", "QMenu"},
    {"menuMain_Dicts", "QMenu"},
    {"menuMain_Edit", "QMenu"},
    {"menuMain_Windows", "QMenu"},
    {"menu_AlarmpotForms", "QMenu"},
    {"menuMain_Help", "QMenu"},
    {"statusBar", "QStatusBar"},
    {"verticalLayout", "QVBoxLayout"},
    {"horizontalLayout_10", "QHBoxLayout"},
    {"verticalLayout_10", "QVBoxLayout"},
    {"verticalLayout_9", "QVBoxLayout"},
    {"horizontalLayout_8", "QHBoxLayout"},
    {"verticalLayout_12", "QVBoxLayout"},
    {"layout_CustdiapButtons", "QHBoxLayout"},
    {"gridLayout", "QGridLayout"},
    {"horizontalLayout_6", "QHBoxLayout"},
    {"horizontalLayout_3", "QHBoxLayout"},
    {"verticalLayout_2", "QVBoxLayout"},
    {"layout_HistoryCtrl", "QHBoxLayout"},
    {"horizontalLayout", "QHBoxLayout"},
    {"verticalLayout_5", "QVBoxLayout"},
    {"verticalLayout_4", "QVBoxLayout"},
    {"verticalLayout_6", "QVBoxLayout"},
    {"verticalLayout_18", "QVBoxLayout"},
    {"verticalLayout_7", "QVBoxLayout"},
    {"horizontalLayout_2", "QHBoxLayout"},
    {"verticalLayout_3", "QVBoxLayout"},
    {"verticalLayout_20", "QVBoxLayout"},
    {"verticalLayout_19", "QVBoxLayout"},
    {"verticalLayout_8", "QVBoxLayout"},
    {"verticalLayout_15", "QVBoxLayout"},
    {"verticalLayout_17", "QVBoxLayout"},
    {"horizontalLayout_12", "QHBoxLayout"},
    {"horizontalLayout_4", "QHBoxLayout"},
    {"layout_SchemePlaceCtrl", "QVBoxLayout"},
    {"verticalLayout_16", "QVBoxLayout"},
    {"horizontalLayout_13", "QHBoxLayout"},
    {"horizontalLayout_7", "QHBoxLayout"},
    {"layout_SchemePlanCtrl", "QVBoxLayout"},
    {"verticalLayout_14", "QVBoxLayout"},
    {"horizontalLayout_14", "QHBoxLayout"},
    {"verticalLayout_21", "QVBoxLayout"},
    {"layout_SchemeViewCtrl", "QVBoxLayout"},
    {"verticalLayout_11", "QVBoxLayout"},
    {"horizontalLayout_5", "QHBoxLayout"},
    {"horizontalLayout_41", "QHBoxLayout"},
    {"verticalLayout_81", "QVBoxLayout"},
    {"verticalLayout_22", "QVBoxLayout"},
    {"verticalLayout_191", "QVBoxLayout"},
    {"verticalLayout_24", "QVBoxLayout"},
    {"verticalLayout_25", "QVBoxLayout"},
    {"verticalLayout_23", "QVBoxLayout"},
    {"verticalLayout_26", "QVBoxLayout"},
    {"gridLayout_2", "QGridLayout"},
    {"verticalLayout_201", "QVBoxLayout"},
    {"verticalLayout_211", "QVBoxLayout"},
    {"verticalLayout_13", "QVBoxLayout"},
};

// The action settings the form gives groups of actions: "A" no auto-repeat, icon
// and shortcut shown in menus; "R" no auto-repeat, icon and shortcut hidden; "N"
// no auto-repeat only; "E" no auto-repeat, shortcut shown; "" the defaults.
struct ActionRow
{
    // Object name of the action, looked up among the window's direct children; it is also the data
    // tag of its row in actions_data.
    const char* name;
    // Expected action text, stored as UTF-8 and read back with fromUtf8 because it is Cyrillic.
    const char* text;
    // Expected tool tip; nullptr becomes a null QString, and actions() then expects the tool tip
    // Qt derives from the text instead.
    const char* toolTip;
    // Shortcut in QKeySequence's portable text form, empty for none; noAmbiguousShortcut presses
    // each non-empty one in table order.
    const char* shortcut;
    // True where the shortcut should work application-wide; actions() gives the seven pass
    // tool-button actions a widget context regardless of this flag.
    bool application;
    const char* settings;
    // Resource path of the expected icon, or nullptr for an action that must have no icon;
    // compared pixel by pixel at 16x16.
    const char* icon;
};
// The form's actions in the form's order; a null tool tip: none is set.
const QList<ActionRow> formActionTable = {
    {"action_Current_Testts", "Проверка ТС", nullptr, "F2", false, "A", nullptr},
    {"action_Current_Arm", "Взять под охрану", nullptr, "F3", false, "A", nullptr},
    {"action_Current_Disarm", "Снять с охраны", nullptr, "F4", false, "A", nullptr},
    {"action_Current_State", "Опросить", nullptr, "F5", false, "A", nullptr},
    {"action_Current_Armts", "Восстановить ТК/ПС", nullptr, "F6", false, "A", nullptr},
    {"action_Current_Armbye", "Взять после ухода", nullptr, "F7", false, "A", nullptr},
    {"action_Current_Testarm", "Проверка-берется", nullptr, "F8", false, "A", nullptr},
    {"action_Current_ArmControl", "Взять с контролем", "Взять под охрану с контролем", "Shift+F3", false, "", nullptr},
    {"action_Current_ArmAll", "Взять все зоны", "Взять под охрану все зоны", "", false, "", nullptr},
    {"action_Current_ArmAlarmed", "Взять тревожные", "Взять под охрану все зоны в тревоге", "", false, "", nullptr},
    {"action_Current_DisarmAll", "Снять все зоны", "Снять с охраны все зоны", "", false, "", nullptr},
    {"action_Current_DisarmAlarmed", "Снять тревожные", "Снять с охраны все зоны в тревоге", "", false, "", nullptr},
    {"action_Current_SwitchOn", "Включить реле", "Включить реле", "", false, "", nullptr},
    {"action_Current_SwitchOnOff", "Включить на 1 сек.", "Включить на 1 сек.", "", false, "", nullptr},
    {"action_Current_SwitchOffOn", "Выключить на 1 сек.", "Выключить на 1 сек.", "", false, "", nullptr},
    {"action_Current_SwitchOff", "Выключить реле", "Выключить реле", "", false, "", nullptr},
    {"action_Current_SwitchState", "Запросить состояние реле", "Запросить состояние реле", "", false, "", nullptr},
    {"action_Current_GetSerialNum", "Запросить серийный номер", "Запросить серийный номер", "", false, "", nullptr},
    {"action_Current_DropSerialNum", "Очистить серийный номер", "Сбросить серийный номер", "", false, "", nullptr},
    {"action_Current_RegPPCModule", "Регистрация ППК или модуля", "Регистрация ППК или модуля", "", false, "", nullptr},
    {"action_Current_GPRSOn", "Включить GPRS", nullptr, "", false, "A", nullptr},
    {"action_Current_GPRSOff", "Выключить GPRS", nullptr, "", false, "A", nullptr},
    {"action_Current_GetLocation", "Запросить местоположение", "Запросить местоположение", "", false, "", nullptr},
    {"action_Current_ShowVideocam", "Показать камеру", nullptr, "", false, "A", nullptr},
    {"action_Current_DevSetup", "Настроить прибор...", nullptr, "", false, "A", nullptr},
    {"action_Current_ListChannels", "Список каналов связи", "Список каналов связи", "", false, "", nullptr},
    {"action_Current_Droptk", "Сбросить тревогу", nullptr, "F10", false, "A", nullptr},
    {"action_Current_DroptkMpo", "Сбросить тревогу", "Сбросить тревогу", "", false, "N", nullptr},
    {"action_Current_ReportOVD", "Доклад ОВД", nullptr, "", false, "A", nullptr},
    {"action_Current_ReportPH", "Доклад ПЧ", nullptr, "", false, "A", nullptr},
    {"action_Current_InspectResult", "Результат осмотра", nullptr, "", false, "A", nullptr},
    {"action_Current_AlarmReason", "Причина срабатывания", nullptr, "", false, "A", nullptr},
    {"action_Current_GuardDecision", "Решение об охране", nullptr, "", false, "A", nullptr},
    {"action_Current_Autopsy", "Вскрытие", nullptr, "", false, "A", nullptr},
    {"action_Current_ReportOVDMpo", "Доклад ОВД", nullptr, "", false, "A", nullptr},
    {"action_Current_ReportPHMpo", "Доклад ПЧ", nullptr, "", false, "A", nullptr},
    {"action_Current_InspectResultMpo", "Результат осмотра", nullptr, "", false, "A", nullptr},
    {"action_Current_AlarmReasonMpo", "Причина срабатывания", nullptr, "", false, "A", nullptr},
    {"action_Current_GuardDecisionMpo", "Решение об охране", nullptr, "", false, "A", nullptr},
    {"action_Current_AutopsyMpo", "Вскрытие", nullptr, "", false, "A", nullptr},
    {"action_Current_CallGZ", "Вызов ГЗ", nullptr, "", false, "A", nullptr},
    {"action_Current_ArriveGZ", "Прибытие ГЗ", nullptr, "", false, "A", nullptr},
    {"action_Current_CancelGZ", "Отбой вызова ГЗ", nullptr, "", false, "A", nullptr},
    {"action_Current_CallGZMpo", "Вызов ГЗ", nullptr, "", false, "A", nullptr},
    {"action_Current_ArriveGZMpo", "Прибытие ГЗ", nullptr, "", false, "A", nullptr},
    {"action_Current_CancelGZMpo", "Отбой вызова ГЗ", nullptr, "", false, "A", nullptr},
    {"action_Current_CallReag", "Передать на реагирование", nullptr, "", false, "A", nullptr},
    {"action_Current_CancelReag", "Отменить реагирование", nullptr, "", false, "A", nullptr},
    {"action_Current_CallReagMpo", "Передать на реагирование", nullptr, "", false, "A", nullptr},
    {"action_Current_CancelReagMpo", "Отменить реагирование", nullptr, "", false, "A", nullptr},
    {"action_Current_PatrolMark", "Отметка патруля", nullptr, "", false, "A", nullptr},
    {"action_Current_Alarm2Long", "Перевести тревогу в долговременные", nullptr, "", false, "A", nullptr},
    {"action_Current_Alarm2LongTemp", "Временно перевести тревогу в долговременные", nullptr, "", false, "A", nullptr},
    {"action_Current_Trouble2Alarm", "Перевести сработку в тревоги", nullptr, "", false, "A", nullptr},
    {"action_Current_AddHistoryComment", "Добавить комментарий в историю", "Добавить комментарий в историю", "", false, "A", ":/images/commentadd_16_1.png"},
    {"action_Current_UpdCustComment", "Изменить примечание", "Изменить примечание карточки", "", false, "", nullptr},
    {"action_Current_ClrCustComment", "Очистить примечание", "Очистить примечание карточки", "", false, "", nullptr},
    {"action_Current_SetLongarmOn", "Установить признак долговременной охраны", "Установить признак долговременной охраны", "", false, "", ":/images/tvrcust/longarm_16.png"},
    {"action_Current_SetLongarmOff", "Сбросить признак долговременной охраны", "Сбросить признак долговременной охраны", "", false, "", nullptr},
    {"action_Current_SetModeTestOn", "Включить режим \"ПРОВЕРКА\"", "Включить режим \"ПРОВЕРКА\"", "", false, "", ":/images/tvrobj/mode/test_16.png"},
    {"action_Current_SetModeTestOff", "Выключить режим \"ПРОВЕРКА\"", "Выключить режим \"ПРОВЕРКА\"", "", false, "", nullptr},
    {"action_Current_AddTechreq", "Добавить заявку технику", "Добавить заявку технику", "Ctrl+R", false, "A", nullptr},
    {"action_Current_Techjoreqs", "Посмотреть заявки по карточке", "Посмотреть заявки по карточке", "", false, "A", nullptr},
    {"action_Current_AddTechmark", "Добавить отметку техника", "Добавить отметку техника", "Ctrl+M", false, "A", nullptr},
    {"action_Current_Techjomarks", "Посмотреть отметки техников по карточке", "Посмотреть отметки техников по карточке", "", false, "A", nullptr},
    {"action_Current_AlarmreactAccept", "Принять", "Принять", "", false, "R", nullptr},
    {"action_Current_AlarmreactCallGZ", "Вызов ГЗ", "Вызов ГЗ", "", false, "R", nullptr},
    {"action_Current_AlarmreactArriveGZ", "Прибытие ГЗ", "Прибытие ГЗ", "", false, "R", nullptr},
    {"action_Current_AlarmreactInspect", "Результат осмотра", "Результат осмотра", "", false, "R", nullptr},
    {"action_Current_AlarmreactReason", "Причина срабатывания", "Причина срабатывания", "", false, "R", nullptr},
    {"action_Current_AlarmreactTaskreq", "Запрос решения", "Запрос решения", "", false, "R", nullptr},
    {"action_Current_AlarmreactComment", "Комментарий", "Комментарий", "", false, "R", nullptr},
    {"action_Current_AlarmreactDecline", "Отклонить", "Отклонить", "", false, "R", nullptr},
    {"action_Current_AlarmreactComplete", "Завершить", "Завершить", "", false, "R", nullptr},
    {"action_Current_AlarmreactDelete", "Удалить", "Удалить", "", false, "R", nullptr},
    {"action_Curskd_PassAll", "Разрешить проход в обе стороны", nullptr, "Alt+Up", false, "", ":/images/passall_16_1.png"},
    {"action_Curskd_PassHalt", "Закрыть турникет", nullptr, "Ctrl+Down", false, "", ":/images/passhalt_16_1.png"},
    {"action_Curskd_PassOne", "Разрешить однокр. проход в обе стороны", nullptr, "Ctrl+Up", false, "", ":/images/passone_16_1.png"},
    {"action_Curskd_PassLeft", "Разрешить однократный проход влево", nullptr, "Ctrl+Left", false, "", ":/images/passleft_16_1.png"},
    {"action_Curskd_PassLeftMulti", "Разрешить многократный проход влево", nullptr, "Alt+Left", false, "", ":/images/passleftmulti_16_1.png"},
    {"action_Curskd_PassRight", "Разрешить однократный проход вправо", nullptr, "Ctrl+Right", false, "", ":/images/passright_16_1.png"},
    {"action_Curskd_PassRightMulti", "Разрешить многократный проход вправо", nullptr, "Alt+Right", false, "", ":/images/passrightmulti_16_1.png"},
    {"action_Curskd_OpenAll", "Открыть все", nullptr, "", false, "", ":/images/openlock_16_1.png"},
    {"action_Curskd_CloseAll", "Закрыть все", nullptr, "", false, "", ":/images/closelock_16_1.png"},
    {"action_Curskd_LockClose", "Закрыть замок двери", nullptr, "", false, "", nullptr},
    {"action_Curskd_LockOpen", "Открыть замок двери", nullptr, "", false, "", nullptr},
    {"action_Curskd_PassManual", "Пропустить вручную", nullptr, "", false, "", ":/images/passmanual_16_1.png"},
    {"action_Curskd_Block", "Заблокировать", nullptr, "", false, "", ":/images/skdlock_16_1.png"},
    {"action_Curskd_Restore", "Восстановить штатный режим", "Восстановить штатный режим", "", false, "", ":/images/skdrestore_16_1.png"},
    {"action_Curskd_Unblock", "Разблокировать", nullptr, "", false, "", ":/images/skdunlock_16_1.png"},
    {"action_History_DateSelect", "За дату...", "Показать историю по карточке за дату", "", false, "A", nullptr},
    {"action_History_ForWeek", "С начала недели", "Показать историю по карточке с начала недели", "", false, "", nullptr},
    {"action_History_ForMonth", "С начала месяца", "Показать историю по карточке с начала месяца", "", false, "", nullptr},
    {"action_History_ForYear", "С начала года", "Показать историю по карточке с начала года", "", false, "", nullptr},
    {"action_History_Period", "Указать период...", "Показать историю по карточке за период", "", false, "", nullptr},
    {"action_History_InfoToClipboard", "Копировать информацию в буфер обмена", "Копировать информацию в буфер обмена", "", false, "A", nullptr},
    {"action_History_AddInfoToClipboard", "Копировать дополнительную информацию в буфер обмена", "Копировать дополнительную информацию в буфер обмена", "", false, "A", nullptr},
    {"action_History_Print", "Печать", "Печать", "", false, "A", nullptr},
    {"action_Evtape_InfoToClipboard", "Копировать информацию в буфер обмена", "Копировать информацию в буфер обмена", "", false, "A", nullptr},
    {"action_Evtape_AddInfoToClipboard", "Копировать дополнительную информацию в буфер обмена", "Копировать дополнительную информацию в буфер обмена", "", false, "A", nullptr},
    {"action_Evtape_UpdatesEnabled", "Обновление ленты событий", "Обновление ленты событий", "", false, "E", nullptr},
    {"action_Alarm_CallGZ", "Зафиксировать", "Зафиксировать", "", false, "A", nullptr},
    {"action_Alarm_DropGZCust", "Отбой вызова ГЗ", "Отбой вызова ГЗ", "", false, "A", nullptr},
    {"action_Alarm_AddItemDirectory", "Добавить элемент в справочник", "Добавить элемент в справочник", "", false, "A", nullptr},
    {"action_Custinfo_ShowTechman", "Показывать техника", nullptr, "", false, "", nullptr},
    {"action_Custinfo_ShowOrgserv", "Показывать обслуживающую организацию", nullptr, "", false, "", nullptr},
    {"action_Custinfo_ShowSerialnum", "Показывать серийный номер", nullptr, "", false, "", nullptr},
    {"action_Custinfo_ShowLuid", "Показывать идентификатор", nullptr, "", false, "", nullptr},
    {"action_WndCustxka", "Х-ка", nullptr, "", false, "A", nullptr},
    {"action_Current_Objprops", "Информация о приборе", "Информация о приборе", "", false, "A", nullptr},
    {"action_Video_Show", "Видео с IP камеры", nullptr, "", false, "", nullptr},
    {"action_DutyTurn", "Смена дежурства", nullptr, "", false, "A", nullptr},
    {"action_SaveProfile", "Сохранить профиль", nullptr, "", false, "", nullptr},
    {"action_StopSound", "Остановить звук", nullptr, "F9", true, "A", nullptr},
    {"action_Exit", "Выход", nullptr, "", false, "A", nullptr},
    {"action_Report_Raport", "Рапорт", nullptr, "", false, "", nullptr},
    {"action_Report_AlarmsCalledGZ", "Список тревог с вызовом ГЗ за период", nullptr, "", false, "", nullptr},
    {"action_Report_DisarmedTz", "Неохраняемые в режимное время", nullptr, "", false, "", nullptr},
    {"action_Report_ArmedNoTz", "Охраняемые вне режимного времени", nullptr, "", false, "", nullptr},
    {"action_Report_ListTS", "Список всех ТС", nullptr, "", false, "", nullptr},
    {"action_Report_ListArmedTS", "Список охраняемых ТС", nullptr, "", false, "", nullptr},
    {"action_Report_ListDisarmedTS", "Список неохраняемых ТС", nullptr, "", false, "", nullptr},
    {"action_Report_ListUntestedTS", "Список непроверенных ТС", nullptr, "", false, "", nullptr},
    {"action_Report_Longarm", "Долговременная охрана", nullptr, "", false, "", nullptr},
    {"action_Report_TestMode", "Объекты в режиме \"ПРОВЕРКА\"", nullptr, "", false, "", nullptr},
    {"action_WndCookedReports", "Подготовленные отчеты", nullptr, "", false, "", nullptr},
    {"action_WndSchemeViewer", "Показать планы", nullptr, "", false, "", nullptr},
    {"action_SearchCust", "Найти карточку", nullptr, "Ctrl+F", true, "A", nullptr},
    {"action_FindCustByNum", "Найти карточку по номеру", "Найти карточку по номеру", "*", true, "A", nullptr},
    {"action_FindCustByPhone", "Найти карточку по телефону", nullptr, "/", true, "A", nullptr},
    {"action_FindCustInAlarms", "Найти карточку в тревогах", nullptr, "-", true, "A", nullptr},
    {"action_WndTechjoEditor_Requests", "Журнал заявок", nullptr, "", false, "A", nullptr},
    {"action_WndTechjoEditor_Marks", "Отметки техников", nullptr, "", false, "A", nullptr},
    {"action_WndCommunits", "Пультовое оборудование", nullptr, "", false, "A", nullptr},
    {"action_WndComplexWork", "Комплексная работа", nullptr, "", false, "", nullptr},
    {"action_Videocam", "Работа с видео", nullptr, "", false, "", nullptr},
    {"action_WndDictEditor_Inspect", "Результаты осмотра", nullptr, "", false, "A", nullptr},
    {"action_WndDictEditor_Reason", "Причины срабатывания", nullptr, "", false, "A", nullptr},
    {"action_WndDictEditor_Decision", "Решения об охране", nullptr, "", false, "A", nullptr},
    {"action_WndDictEditor_Autopsy", "Типы вскрытия", nullptr, "", false, "A", nullptr},
    {"action_WndDictEditor_Gz", "Группы задержания", nullptr, "", false, "A", nullptr},
    {"action_WndDictEditor_GzStatus", "Статусы групп задержания", nullptr, "", false, "", nullptr},
    {"action_WndDictEditor_Reag", "Реагирование", nullptr, "", false, "A", nullptr},
    {"action_Options", "Параметры", nullptr, "", false, "A", nullptr},
    {"action_AlarmpotForms_ShowAll", "Показать все", nullptr, "", false, "A", nullptr},
    {"action_AlarmpotForms_MoveCascade", "Расположить окна каскадом", "Расположить окна каскадом", "", false, "A", nullptr},
    {"action_AlarmpotForms_CloseAll", "Закрыть все", nullptr, "", false, "A", nullptr},
    {"action_OperlogForm_Show", "Показать \"Протокол оператора\"", "Показать плавающее окно \"Протокол оператора\"", "", false, "", nullptr},
    {"action_WndGzcontrol", "Показать \"Контроль групп задержания\"", nullptr, "", false, "", nullptr},
    {"action_WndAlarmreacts", "Показать \"Переданные на реагирование\"", "Показать окно \"Переданные на реагирование\"", "", false, "", nullptr},
    {"action_About", "О программе", nullptr, "", false, "A", nullptr},
    {"action_WndClientconns", "Список приложений \"Ядра\"", nullptr, "", false, "", nullptr},
    {"action_Whatsnew", "Что нового?", nullptr, "", false, "", nullptr},
};

// The menu bar: each menu's title and entries ("-" a separator, a menu by its object name).
const QList<QPair<const char*, QStringList>> formMenuTable = {
    {"menuMain_File", {"Файл", "action_DutyTurn", "-", "action_SaveProfile", "action_StopSound", "-", "action_Exit"}},
    {"menuMain_Reports", {"Отчеты", "action_Report_Raport", "action_Report_AlarmsCalledGZ", "-", "action_Report_DisarmedTz", "action_Report_ArmedNoTz", "-", "action_Report_ListTS", "action_Report_ListArmedTS", "action_Report_ListDisarmedTS", "action_Report_ListUntestedTS", "-", "action_Report_Longarm", "action_Report_TestMode", "-", "action_WndCookedReports"}},
    {"menuMain_Plans", {"Планы", "action_WndSchemeViewer"}},
    {"menuMain_Search", {"Поиск", "action_SearchCust", "action_FindCustByNum", "action_FindCustByPhone", "action_FindCustInAlarms"}},
    {"menuMain_Oper", {"Меню оператора", "action_WndTechjoEditor_Requests", "action_WndTechjoEditor_Marks"}},
    {"menuMain_Hardware", {"Аппаратура", "action_WndCommunits", "action_WndComplexWork", "action_Videocam"}},
    {"menuMain_Dicts", {"Справочники", "action_WndDictEditor_Inspect", "action_WndDictEditor_Reason", "action_WndDictEditor_Decision", "action_WndDictEditor_Autopsy", "action_WndDictEditor_Gz", "action_WndDictEditor_GzStatus", "action_WndDictEditor_Reag"}},
    {"menuMain_Edit", {"Настройки", "action_Options"}},
    {"menuMain_Windows", {"Окна", "menu_AlarmpotForms", "-", "action_OperlogForm_Show", "-", "action_WndGzcontrol", "action_WndAlarmreacts"}},
    {"menuMain_Help", {"Помощь", "action_About", "action_WndClientconns", "action_Whatsnew"}},
    {"menu_AlarmpotForms", {"Плавающие стаканы тревог", "action_AlarmpotForms_ShowAll", "action_AlarmpotForms_MoveCascade", "action_AlarmpotForms_CloseAll"}},
};

} // namespace

// Test object whose private slots QTest runs in declaration order, between initTestCase and
// cleanupTestCase; each name_data slot supplies the rows for the slot of the same name without the
// suffix.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every other slot and builds the shared window; if it fails, QTest runs none
    // of the tests.
    void initTestCase();
    void cleanupTestCase();

    // Declared first among the tests, so it sees only the warnings raised while the window was
    // built and first shown.
    void buildsWithoutWarnings();
    void formObjects();
    void tabTitles();
    void checklist_data();
    void checklist();
    void actions_data();
    void actions();
    void menus();
    void contextMenus();
    void commandCodes();
    void actionsAndPagesOnStart();
    void titleAndStatusBar();
    void clockTicks();
    void grdwebStatus_data();
    void grdwebStatus();
    void replStatus();
    void titleCount_data();
    void titleCount();
    void tabShortcuts_data();
    void tabShortcuts();
    void operativeAlarmsTab();
    void formKeepsWindowName();
    void pictureZoomButtons();
    void windowShortcutWaitsForEnabledAction();
    void passShortcut();
    // Comes after the single-shortcut tests and enables the disabled actions only for its own
    // duration.
    void noAmbiguousShortcut();
    void loadQml();
    void pults_data();
    void pults();
    void imageProvider();

private:
    // Resolves a form object name, or a name with a header suffix, against the shared window.
    QObject* find(const QString& path) const;

    // The window shared by the window-based slots; owned here and destroyed in cleanupTestCase.
    std::unique_ptr<MainWindow> window;
};

// The order matters. The fixture root is prepared first. The scene-graph backend has to be chosen
// before the first Quick window exists, and the warning collector has to be in place before the
// constructor runs, so both come before make_unique. Show and activation come last, because the
// key-click tests need an active window for window-context shortcuts to fire.
void TestMainWindow::initTestCase()
{
    directorfixture::prepareRoot();
    // The offscreen platform has no OpenGL: the panels draw in software here
    // (the look test draws them on the X server).
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    qtwarnings::install();
    window = std::make_unique<MainWindow>();
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    // Waits until the window system reports the window active; if that never happens, setup fails
    // and no test slot runs.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestMainWindow::cleanupTestCase()
{
    // The window is destroyed while the collector is still installed, so messages from its
    // teardown still go to it; uninstall comes only afterwards.
    window.reset();
    qtwarnings::uninstall();
}

void TestMainWindow::buildsWithoutWarnings()
{
    // Lets events posted during construction and the first show run, so any warnings they raise
    // are collected before the check.
    QCoreApplication::processEvents();
    // On failure the collected warnings are printed as the message.
    QVERIFY2(qtwarnings::all().isEmpty(), qPrintable(qtwarnings::text()));
}

// A form object by name; "name>h" and "name>v" are a table's headers, "name>t"
// a tree's header.
QObject* TestMainWindow::find(const QString& path) const
{
    // Splits on '>': "tableView_Evtape>h" gives the name and "h"; a plain name gives one part and
    // is returned as found, or null.
    const QStringList parts = path.split(QLatin1Char('>'));
    // findChild searches every descendant and returns the first object with that name; the window
    // itself never matches, which is why checklist handles MainWindow separately.
    QObject* object = window->findChild<QObject*>(parts.first());
    if (!object || parts.size() == 1)
        return object;
    // For a table, any suffix other than "h" yields the vertical header, so "name>v" reaches the
    // vertical one.
    if (auto* table = qobject_cast<QTableView*>(object))
        return parts.at(1) == QLatin1String("h") ? table->horizontalHeader() : table->verticalHeader();
    // A tree has a single header, so any suffix ("t" by convention) returns it.
    if (auto* tree = qobject_cast<QTreeView*>(object))
        return tree->header();
    // A suffix on an object that is neither a table nor a tree gives null, which checklist reports
    // through QVERIFY(target).
    return nullptr;
}

void TestMainWindow::formObjects()
{
    // The form's top-level name, which the checklist rows refer to as MainWindow.
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    // inherits() accepts the listed class or any subclass of it, so this only proves each object
    // is at least of the listed type; a missing name fails with that name as the message.
    for (const auto& [name, className] : formObjectTable) {
        QObject* object = window->findChild<QObject*>(QString::fromLatin1(name));
        QVERIFY2(object, name);
        QVERIFY2(object->inherits(className), name);
    }
    // The interactive plan is the scheme frame itself, editable.
    QCOMPARE(window->findChild<QWidget*>(QStringLiteral("widget_SchemeFrame"))->metaObject()->className(),
             "SchemeFrameWidget");
    QCOMPARE(window->ui->statusBar->isSizeGripEnabled(), true);
    // Sorting on shows the sort indicator of the search results.
    QVERIFY(window->ui->tableView_Search->horizontalHeader()->isSortIndicatorShown());
    // The form's status bar, menu bar and central widget must be the ones QMainWindow itself
    // reports, so setupUi installed them rather than just creating them.
    QCOMPARE(window->statusBar(), window->ui->statusBar);
    QCOMPARE(window->menuBar(), window->ui->menuMain);
    QCOMPARE(window->centralWidget(), window->ui->centralWidget);
    // QList comparison is ordered, so each group must hold exactly these two buttons in this
    // order; the three pairs are the history's source, mode and strictness switches.
    QCOMPARE(window->ui->buttonGroup_HistorySource->buttons(),
             (QList<QAbstractButton*>{window->ui->button_HistoryArchMenu, window->ui->button_HistoryOper}));
    QCOMPARE(window->ui->buttonGroup_HistoryMode->buttons(),
             (QList<QAbstractButton*>{window->ui->button_HistoryShort, window->ui->button_HistoryFull}));
    QCOMPARE(window->ui->buttonGroup_HistoryQuery->buttons(),
             (QList<QAbstractButton*>{window->ui->button_HistoryStrict, window->ui->button_HistoryUnstrict}));
}

void TestMainWindow::tabTitles()
{
    // Expected tab texts, index for index with the page names below.
    const QStringList titles{QStringLiteral("Диапазоны"), QStringLiteral("Лента"),     QStringLiteral("История"),
                             QStringLiteral("Действия"),  QStringLiteral("Тревоги"),   QStringLiteral("Планы"),
                             QStringLiteral("Поиск"),     QStringLiteral("Список ХО"), QStringLiteral("Точки прохода"),
                             QStringLiteral("Протокол оператора")};
    const QStringList pages{QStringLiteral("tabCustdiaps"), QStringLiteral("tabEvtape"), QStringLiteral("tabHistory"),
                            QStringLiteral("tabActions"),   QStringLiteral("tabAlarms"), QStringLiteral("tabScheme"),
                            QStringLiteral("tabSearch"),    QStringLiteral("tabXolist"), QStringLiteral("tabSKD"),
                            QStringLiteral("tabOperlog")};
    QTabWidget* tabs = window->ui->tabWidget;
    // Counts are compared first, so the loop cannot index past either list.
    QCOMPARE(tabs->count(), titles.size());
    for (int i = 0; i < tabs->count(); ++i) {
        QCOMPARE(tabs->tabText(i), titles.at(i));
        QCOMPARE(tabs->widget(i)->objectName(), pages.at(i));
    }
    // No earlier slot switches tabs, so the widget is still on the tab it opened with.
    QCOMPARE(tabs->currentIndex(), 0);
    // The actions tab's panel starts hidden on its first page.
    QCOMPARE(window->ui->stackedWidget_ActionsContent->currentWidget(), window->ui->page_ActionsContentDict);
    // isHidden is true only for a widget hidden explicitly, so this holds whether or not the
    // Actions tab is on screen.
    QVERIFY(window->ui->stackedWidget_ActionsContent->isHidden());
    // The access-point stack, by contrast, starts on its pass page rather than its lock page.
    QCOMPARE(window->ui->stackedWidget_SkdPass->currentWidget(), window->ui->page_CtrlPanel_SkdPass);
}

// One row per setting: the object (see find), the property and its value.
void TestMainWindow::checklist_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");
    // Tags each row "object.property", for example "tableView_Evtape>h.minimumSectionSize", so a
    // failing row names exactly what it checks.
    const auto row = [](const QString& object, const QByteArray& property, const QVariant& value) {
        QTest::addRow("%s.%s", qPrintable(object), property.constData()) << object << property << value;
    };

    // The window.
    row(QStringLiteral("MainWindow"), "size", QSize(1200, 1000));
    row(QStringLiteral("MainWindow"), "minimumSize", QSize(1024, 700));
    // animated is QMainWindow's dock and tool bar animation switch; false expects it off.
    row(QStringLiteral("MainWindow"), "animated", false);

    // What's-this texts and tool tips.
    const QList<QPair<QString, QString>> whatsThis{
        {QStringLiteral("quick_Custnav"), QStringLiteral("Панель прибора")},
        {QStringLiteral("quick_Deskinfo"), QStringLiteral("Информация по карточке")},
        {QStringLiteral("frame_Custcmds"), QStringLiteral("Командная панель")},
        {QStringLiteral("treeView_Custdiaplist"), QStringLiteral("Список дипазонов")},
        {QStringLiteral("treeView_Communitlist"), QStringLiteral("Пультовое оборудование")},
        {QStringLiteral("treeView_Custdiapobjs"), QStringLiteral("Список карточек диапазона")},
        {QStringLiteral("tableView_Evtape"), QStringLiteral("Лента событий")},
        {QStringLiteral("tableView_History"), QStringLiteral("История по карточке")},
        {QStringLiteral("tableView_Alarmpot"), QStringLiteral("Список тревог")},
        {QStringLiteral("tableView_Search"), QStringLiteral("Результат поиска")},
        {QStringLiteral("tableView_Xolist"), QStringLiteral("Список ХО")},
        {QStringLiteral("treeView_Skdobjs"), QStringLiteral("Точки прохода")},
        {QStringLiteral("tableView_Operlog"), QStringLiteral("Протокол оператора")},
        {QStringLiteral("tabWidget-tabBar"), QStringLiteral("Вкладки главного окна")},
        {QStringLiteral("tabBar_Alarmpots"), QStringLiteral("Вкладки тревог главного окна")}};
    // Each pair becomes a whatsThis row; tabWidget-tabBar is looked up by that object name like
    // any other widget.
    for (const auto& [object, text] : whatsThis)
        row(object, "whatsThis", text);
    row(QStringLiteral("tableGrid_ActionsContentGZ"), "toolTip", QStringLiteral("Действия по тревогам"));
    // Enum values go in as int so checklist takes its Int branch and reads the property back with
    // toInt.
    row(QStringLiteral("tabWidget-tabBar"), "contextMenuPolicy", int(Qt::CustomContextMenu));
    row(QStringLiteral("tabBar_Alarmpots"), "contextMenuPolicy", int(Qt::CustomContextMenu));

    // Texts the form shows, with the leading blank of the warning.
    row(QStringLiteral("label_EvtapeUpdatesDisabledWarning"), "text",
        QStringLiteral(" Внимание! Обновление ленты событий выключено."));
    row(QStringLiteral("label_EvtapeUpdatesEnable"), "text", QStringLiteral("Включить обновление ленты"));
    row(QStringLiteral("button_HistoryArchMenu"), "text", QStringLiteral("За период"));
    row(QStringLiteral("button_HistoryOper"), "text", QStringLiteral("Оперативная"));
    // The constructor toggles the history's source, mode and query buttons once.
    row(QStringLiteral("button_HistoryOper"), "checked", true);
    row(QStringLiteral("button_HistoryFull"), "checked", true);
    row(QStringLiteral("button_HistoryUnstrict"), "checked", true);
    row(QStringLiteral("button_HistoryArchMenu"), "checked", false);
    row(QStringLiteral("button_HistoryShort"), "toolTip", QStringLiteral("Показывать краткую историю"));
    row(QStringLiteral("button_HistoryUnstrict"), "toolTip", QStringLiteral("Показывать историю по всем карточкам направления"));
    row(QStringLiteral("button_CustdiapComplexMenu"), "text", QStringLiteral("Карточки диапазона"));
    row(QStringLiteral("button_CustdiapComplexMenu"), "popupMode", int(QToolButton::MenuButtonPopup));
    row(QStringLiteral("frame_CustdiapButtons"), "enabled", false);
    // The loading picture replaces the form's text, which names the label.
    row(QStringLiteral("label_SearchLoading"), "accessibleName", QStringLiteral("Выполняется поиск..."));
    row(QStringLiteral("label"), "text", QStringLiteral("Маршрут движения до объекта (описание)"));
    row(QStringLiteral("label_SchemePlan"), "text", QStringLiteral("План расположения объекта"));
    row(QStringLiteral("label_SchemePlace"), "text", QStringLiteral("План объекта"));
    row(QStringLiteral("label_SchemeView"), "text", QStringLiteral("Интерактивный план"));
    row(QStringLiteral("button_SchemeViewZoomReal"), "text", QStringLiteral("Исходный масштаб"));
    row(QStringLiteral("button_SchemePlanShowWindow"), "text", QStringLiteral("Показать в отдельном окне"));
    row(QStringLiteral("frame_SkdPass"), "toolTip", QStringLiteral("Управление точками прохода"));
    row(QStringLiteral("button_SkdPassLeftMulti"), "toolTip", QStringLiteral("Разрешить многократный проход влево"));
    row(QStringLiteral("button_SkdOpenAll"), "text", QStringLiteral("Открыть все"));
    row(QStringLiteral("bigben"), "margin", 3);
    row(QStringLiteral("plainText_SchemeRoute"), "readOnly", true);
    row(QStringLiteral("scrollArea"), "minimumSize", QSize(310, 0));

    // Fonts: the theme's family stands in for the form's.
    row(QStringLiteral("MainWindow"), "font.family", QStringLiteral("PT Sans"));
    row(QStringLiteral("label_ActionsContentGZ"), "font.family", QStringLiteral("PT Sans"));
    // Point size is read from the font property and compared as an int.
    row(QStringLiteral("label_ActionsContentGZ"), "font.pointSize", 10);
    row(QStringLiteral("label_ActionsContentGZ"), "font.bold", true);
    row(QStringLiteral("label_ActionsContentDict"), "font.bold", true);

    // Dynamic properties.
    row(QStringLiteral("label_HistoryRequest"), "styleclass", QString());
    row(QStringLiteral("label_EvtapeUpdatesEnable"), "styleclass", QStringLiteral("link"));
    row(QStringLiteral("label_HistoryTotal"), "styleclass", QStringLiteral("distinct"));
    for (const char* title : {"label", "label_SchemePlan", "label_SchemePlace", "label_SchemeView"})
        row(QString::fromLatin1(title), "styleclass", QStringLiteral("title"));
    for (const char* frame : {"frame_SchemePlan", "frame_SchemePlace", "frame_SchemeView", "widget_SchemeFrame"})
        row(QString::fromLatin1(frame), "styleclass", QStringLiteral("preview"));
    // Dynamic properties are read through property() just like declared ones.
    row(QStringLiteral("button_SkdCloseAll"), "baseColor", QStringLiteral("red"));
    // Bool rows require a valid property, so widget_SchemeFrame must actually carry readOnly, set
    // to false, for this row to pass.
    row(QStringLiteral("widget_SchemeFrame"), "readOnly", false);
    // All three are QTabBar properties, each expected off for the alarm tab bar.
    for (const char* name : {"expanding", "documentMode", "drawBase"})
        row(QStringLiteral("tabBar_Alarmpots"), name, false);

    // The table grids: the common settings, then each grid's own.
    const QStringList tables{QStringLiteral("tableView_Evtape"),  QStringLiteral("tableView_History"),
                             QStringLiteral("tableView_Alarmpot"), QStringLiteral("tableView_Search"),
                             QStringLiteral("tableView_Xolist"),   QStringLiteral("tableView_Operlog")};
    for (const QString& table : tables) {
        row(table, "contextMenuPolicy", int(Qt::CustomContextMenu));
        row(table, "frameShape", int(QFrame::NoFrame));
        row(table, "autoScroll", false);
        row(table, "editTriggers", int(QAbstractItemView::NoEditTriggers));
        row(table, "tabKeyNavigation", false);
        row(table, "showDropIndicator", false);
        // Only the alarm list allows extended selection; the others select one row at a time.
        row(table, "selectionMode",
            int(table == QLatin1String("tableView_Alarmpot") ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection));
        row(table, "selectionBehavior", int(QAbstractItemView::SelectRows));
        row(table, "verticalScrollMode", int(QAbstractItemView::ScrollPerItem));
        row(table, "horizontalScrollMode", int(QAbstractItemView::ScrollPerPixel));
        // Only the Xolist table wraps words; every other grid expects wordWrap false.
        row(table, "wordWrap", table == QLatin1String("tableView_Xolist"));
        row(table, "cornerButtonEnabled", false);
        // Sorting is on only for the search results and the operator log.
        row(table, "sortingEnabled",
            table == QLatin1String("tableView_Search") || table == QLatin1String("tableView_Operlog"));
        // A grid with its model lets its controller fit the sections.
        const bool hasModel = table == QLatin1String("tableView_Evtape") || table == QLatin1String("tableView_History")
            || table == QLatin1String("tableView_Alarmpot") || table == QLatin1String("tableView_Operlog")
            || table == QLatin1String("tableView_Xolist") || table == QLatin1String("tableView_Search");
        // hasModel holds for all six names in tables, so each horizontal header row here expects
        // cascadingSectionResizes false.
        row(table + QStringLiteral(">h"), "cascadingSectionResizes", !hasModel);
        row(table + QStringLiteral(">h"), "minimumSectionSize", 22);
        row(table + QStringLiteral(">h"), "highlightSections", false);
        // The vertical header is hidden on every grid in the list.
        row(table + QStringLiteral(">v"), "visible", false);
        // A grid whose controller fits its rows takes their height from its
        // font (the form's 22 with the offscreen platform's font); the
        // minimum then goes no higher.
        int rows = 22;
        // Reads the live view during data setup; this works because QTest has already run
        // initTestCase, and built the window, before it calls any _data function.
        if (hasModel && table != QLatin1String("tableView_Xolist")) {
            const auto* view = qobject_cast<QTableView*>(find(table));
            // Row height is the view font's height times 1.2, truncated: a 17-pixel font gives
            // int(20.4) = 20. A view that cannot be found gives -1, so the row fails instead of
            // crashing.
            rows = view ? int(QFontMetrics(view->font()).height() * 1.2) : -1;
        }
        // The minimum is capped at the form's 22: with 20 above it stays 20, while a 20-pixel font
        // (rows of 24) gives 22.
        row(table + QStringLiteral(">v"), "minimumSectionSize", qMin(22, rows));
        // The default section size is the computed row height itself, uncapped.
        row(table + QStringLiteral(">v"), "defaultSectionSize", rows);
    }
    row(QStringLiteral("tableView_Xolist"), "textElideMode", int(Qt::ElideMiddle));
    // Style sheets compare as exact strings, so the spacing that differs between these two rows
    // has to match the form exactly.
    row(QStringLiteral("tableView_Evtape"), "styleSheet", QStringLiteral("QTableView {border:0;}"));
    row(QStringLiteral("tableView_Operlog"), "styleSheet", QStringLiteral("QTableView{border:0;}"));
    // The crews grid is outside tables and gets only its own rows; unlike the others it keeps tab
    // navigation and the drop indicator.
    const QString gz = QStringLiteral("tableGrid_ActionsContentGZ");
    row(gz, "tabKeyNavigation", true);
    row(gz, "showDropIndicator", true);
    row(gz, "selectionMode", int(QAbstractItemView::SingleSelection));
    row(gz, "selectionBehavior", int(QAbstractItemView::SelectRows));
    row(gz, "cornerButtonEnabled", false);
    // Set up with the crews table: its controller fits the sections.
    row(gz + QStringLiteral(">h"), "cascadingSectionResizes", false);
    row(gz + QStringLiteral(">h"), "highlightSections", false);
    row(gz + QStringLiteral(">v"), "visible", false);

    // The trees.
    for (const char* tree : {"treeView_Custdiaplist", "treeView_Communitlist"}) {
        const QString name = QString::fromLatin1(tree);
        row(name, "minimumSize", QSize(0, 50));
        row(name, "horizontalScrollBarPolicy", int(Qt::ScrollBarAlwaysOff));
        row(name, "sizeAdjustPolicy", int(QAbstractScrollArea::AdjustToContents));
        row(name, "uniformRowHeights", true);
        row(name, "contextMenuPolicy", int(Qt::CustomContextMenu));
        row(name, "editTriggers", int(QAbstractItemView::NoEditTriggers));
    }
    // Only treeView_Custdiaplist drops its left and top borders.
    row(QStringLiteral("treeView_Custdiaplist"), "styleSheet", QStringLiteral("QTreeView{border-left:0; border-top:0;}"));
    // Unlike the two trees above, treeView_Custdiapobjs allows extended selection of single items.
    const QString objs = QStringLiteral("treeView_Custdiapobjs");
    row(objs, "minimumSize", QSize(550, 0));
    row(objs, "autoScroll", false);
    row(objs, "showDropIndicator", false);
    row(objs, "selectionMode", int(QAbstractItemView::ExtendedSelection));
    row(objs, "selectionBehavior", int(QAbstractItemView::SelectItems));
    // With its model the grid's controller fits the sections.
    row(objs + QStringLiteral(">t"), "cascadingSectionResizes", false);
    // The ">t" suffix reaches the tree's header through find.
    row(objs + QStringLiteral(">t"), "minimumSectionSize", 25);
    row(objs + QStringLiteral(">t"), "defaultSectionSize", 50);
    row(objs + QStringLiteral(">t"), "stretchLastSection", false);
    row(QStringLiteral("treeView_Skdobjs"), "contextMenuPolicy", int(Qt::CustomContextMenu));
    row(QStringLiteral("treeView_Skdobjs"), "autoScroll", false);

    // The picture areas of the plan tab scroll by dragging only.
    for (const char* area : {"imageArea_SchemePlan", "imageArea_SchemePlace"}) {
        row(QString::fromLatin1(area), "horizontalScrollBarPolicy", int(Qt::ScrollBarAlwaysOff));
        row(QString::fromLatin1(area), "verticalScrollBarPolicy", int(Qt::ScrollBarAlwaysOff));
        row(QString::fromLatin1(area), "contextMenuPolicy", int(Qt::CustomContextMenu));
    }
}

void TestMainWindow::checklist()
{
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);
    // findChild never returns the window itself, so the MainWindow rows use the window directly.
    QObject* target = object == QLatin1String("MainWindow") ? window.get() : find(object);
    // Fails for a misspelled name or a suffix that find cannot resolve.
    QVERIFY(target);
    QVariant actual;
    // The font.* names are not real properties: the object's font is read, and the named part is
    // taken from it.
    if (property.startsWith("font.")) {
        const QFont font = target->property("font").value<QFont>();
        // Any font.* other than family and pointSize is treated as bold.
        if (property == "font.family")
            actual = font.family();
        else if (property == "font.pointSize")
            actual = font.pointSize();
        else
            actual = font.bold();
    } else {
        actual = target->property(property.constData());
    }
    // The expected value's type picks the comparison: Int via toInt, Bool via toBool, QSize
    // directly, and everything else as strings.
    switch (value.userType()) {
    case QMetaType::Int:
        QCOMPARE(actual.toInt(), value.toInt());
        break;
    case QMetaType::Bool:
        // An invalid QVariant would read as false, so the property must exist before its value
        // counts.
        QVERIFY(actual.isValid());
        QCOMPARE(actual.toBool(), value.toBool());
        break;
    case QMetaType::QSize:
        QCOMPARE(actual.toSize(), value.toSize());
        break;
    default:
        // QString rows, and any other type, compare through toString().
        QCOMPARE(actual.toString(), value.toString());
    }
}

void TestMainWindow::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("application");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("icon");
    // One row per table entry, tagged with the action's object name.
    for (const ActionRow& row : formActionTable) {
        // Names, shortcuts and icon paths are Latin-1, the Cyrillic texts UTF-8; a null toolTip
        // stays a null QString, which actions() tests with isNull, not isEmpty.
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QString::fromUtf8(row.text)
                                << (row.toolTip ? QString::fromUtf8(row.toolTip) : QString()) << QString::fromLatin1(row.shortcut)
                                << row.application << QString::fromLatin1(row.settings)
                                << (row.icon ? QString::fromLatin1(row.icon) : QString());
    }
}

void TestMainWindow::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);
    QFETCH(bool, application);
    // Restricting the search to direct children also checks that each action is parented to the
    // window itself, not to a menu.
    auto* action = window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    // Without a tool tip of its own an action shows its text.
    QCOMPARE(action->toolTip(), toolTip.isNull() ? QAction(text).toolTip() : toolTip);
    // An empty shortcut string builds an empty key sequence, which matches an action with no
    // shortcut.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    // The pass actions on tool buttons keep their own keys to their buttons:
    // the window shortcuts serve those keys.
    static const QSet<QString> onToolButtons{
        QStringLiteral("action_Curskd_PassAll"),   QStringLiteral("action_Curskd_PassHalt"),
        QStringLiteral("action_Curskd_PassOne"),   QStringLiteral("action_Curskd_PassLeft"),
        QStringLiteral("action_Curskd_PassLeftMulti"), QStringLiteral("action_Curskd_PassRight"),
        QStringLiteral("action_Curskd_PassRightMulti")};
    // Precedence: the seven pass actions get WidgetShortcut whatever the table says, then the
    // application flag decides. For example, action_StopSound (true) expects ApplicationShortcut,
    // while action_Current_Arm expects WindowShortcut.
    const Qt::ShortcutContext context = onToolButtons.contains(name) ? Qt::WidgetShortcut
                                        : application                ? Qt::ApplicationShortcut
                                                                     : Qt::WindowShortcut;
    QCOMPARE(action->shortcutContext(), context);

    QFETCH(QString, settings);
    QFETCH(QString, icon);
    // Only the "" setting leaves auto-repeat on; every other code expects it off.
    QCOMPARE(action->autoRepeat(), settings.isEmpty());
    // "A" expects both the icon and the shortcut visible in menus, "R" both hidden; "N" and ""
    // leave these unchecked.
    if (settings == QLatin1String("A") || settings == QLatin1String("R")) {
        QCOMPARE(action->isIconVisibleInMenu(), settings == QLatin1String("A"));
        QCOMPARE(action->isShortcutVisibleInContextMenu(), settings == QLatin1String("A"));
    }
    // "E" checks only that the shortcut is visible in context menus.
    if (settings == QLatin1String("E"))
        QVERIFY(action->isShortcutVisibleInContextMenu());
    if (icon.isEmpty()) {
        QVERIFY(action->icon().isNull());
    } else {
        // The resource must load, so a wrong path fails here with the path as the message.
        QVERIFY2(!QPixmap(icon).isNull(), qPrintable(icon));
        // Both sides are rendered to 16x16 images, so an icon made from the same file matches
        // pixel for pixel.
        QCOMPARE(action->icon().pixmap(16, 16).toImage(), QPixmap(icon).scaled(16, 16).toImage());
    }
    // Only Exit and About carry special menu roles; every other action keeps TextHeuristicRole.
    const QAction::MenuRole role = name == QLatin1String("action_Exit")    ? QAction::QuitRole
                                 : name == QLatin1String("action_About") ? QAction::AboutRole
                                                                          : QAction::TextHeuristicRole;
    QCOMPARE(action->menuRole(), role);
    // Only action_Current_SetLongarmOn is bold, and only the event-tape updates action is
    // checkable.
    QCOMPARE(action->font().bold(), name == QLatin1String("action_Current_SetLongarmOn"));
    QCOMPARE(action->isCheckable(), name == QLatin1String("action_Evtape_UpdatesEnabled"));
}

void TestMainWindow::menus()
{
    // Pins the table's size, so an entry dropped from formActionTable cannot slip past actions()
    // unnoticed.
    QCOMPARE(formActionTable.size(), 153);
    int inMenus = 0;
    QStringList barMenus;
    // Every menu bar entry is expected to be a menu, recorded by its object name.
    for (QAction* entry : window->ui->menuMain->actions())
        barMenus.append(entry->menu()->objectName());
    QStringList expectedBar;
    // The bar's expected order is formMenuTable's order without menu_AlarmpotForms, which sits
    // inside the Windows menu.
    for (const auto& [name, entries] : formMenuTable) {
        if (QByteArray(name) != "menu_AlarmpotForms")
            expectedBar.append(QString::fromLatin1(name));
    }
    QCOMPARE(barMenus, expectedBar);
    // Each table entry lists the menu's title first, then its entries in order.
    for (const auto& [name, entries] : formMenuTable) {
        auto* menu = window->findChild<QMenu*>(QString::fromLatin1(name));
        QVERIFY(menu);
        QCOMPARE(menu->title(), entries.first());
        QStringList shown;
        // Separators become "-", submenus their object name, and only plain actions count toward
        // inMenus.
        for (QAction* entry : menu->actions()) {
            if (entry->isSeparator())
                shown.append(QStringLiteral("-"));
            else if (entry->menu())
                shown.append(entry->menu()->objectName());
            else {
                shown.append(entry->objectName());
                ++inMenus;
            }
        }
        QCOMPARE(shown, entries.mid(1));
    }
    // File 4, Reports 11, Plans 1, Search 4, Oper 2, Hardware 3, Dicts 7, Edit 1, Windows 3, Help
    // 3 and the alarm submenu 3 make 42.
    QCOMPARE(inMenus, 42);
    // Ten bar menus: the eleven table entries without the submenu.
    QCOMPARE(window->ui->menuMain->actions().size(), 10);
    // The prepared reports stay a disabled last entry.
    QCOMPARE(window->ui->menuMain_Reports->actions().last(), window->ui->action_WndCookedReports);
    QVERIFY(!window->ui->action_WndCookedReports->isEnabled());
}

void TestMainWindow::contextMenus()
{
    // Renders a menu as space-separated object names with "-" for separators, so one string
    // comparison checks both order and grouping.
    const auto entries = [](const QMenu& menu) {
        QStringList names;
        for (QAction* entry : menu.actions())
            names.append(entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
        return names.join(QLatin1Char(' '));
    };
    QCOMPARE(entries(window->menuObjcmds),
             QStringLiteral("action_Current_Arm action_Current_ArmAll action_Current_ArmAlarmed action_Current_Disarm "
                            "action_Current_DisarmAll action_Current_DisarmAlarmed action_Current_ShowVideocam - "
                            "action_Current_SwitchOn action_Current_SwitchOnOff action_Current_SwitchOffOn "
                            "action_Current_SwitchOff action_Current_SwitchState - action_Current_ListChannels "
                            "action_Current_RegPPCModule - action_Current_GPRSOn action_Current_GPRSOff - "
                            "action_Current_DevSetup action_Current_Objprops action_Current_GetLocation - "
                            "action_Current_AddTechreq action_Current_Techjoreqs - action_Current_AddTechmark "
                            "action_Current_Techjomarks"));
    // The card panel's menu ends with the font item.
    QCOMPARE(entries(window->menuCustinfo).section(QLatin1Char(' '), 0, -2),
             QStringLiteral("action_Current_SetLongarmOn action_Current_SetLongarmOff - action_Current_UpdCustComment "
                            "action_Current_ClrCustComment - action_Current_AddTechreq action_Current_Techjoreqs - "
                            "action_Current_AddTechmark action_Current_Techjomarks -"));
    // section(' ', 0, -2) above drops the last word whatever the font item's name is, so that item
    // is matched here by its text.
    QCOMPARE(window->menuCustinfo.actions().last()->text(), QStringLiteral("Настроить шрифт..."));
    QCOMPARE(entries(window->menuCustcmdsYet),
             QStringLiteral("action_Current_SetModeTestOn action_Current_SetModeTestOff - action_Current_SetLongarmOn "
                            "action_Current_SetLongarmOff - action_WndTechjoEditor_Requests action_Current_AddTechreq "
                            "action_Current_Techjoreqs - action_WndTechjoEditor_Marks action_Current_AddTechmark "
                            "action_Current_Techjomarks"));
    QCOMPARE(entries(window->menuSkdobjs),
             QStringLiteral("action_Curskd_PassRightMulti action_Curskd_PassRight action_Curskd_PassHalt "
                            "action_Curskd_PassLeftMulti action_Curskd_PassLeft - action_Curskd_PassAll "
                            "action_Curskd_PassOne - action_Curskd_LockOpen action_Curskd_LockClose - "
                            "action_Curskd_Unblock action_Curskd_Block action_Curskd_Restore"));
    // The access-point buttons show their actions.
    QCOMPARE(window->ui->button_SkdPassAll->defaultAction(), window->ui->action_Curskd_PassAll);
    // QToolButton exposes its action through defaultAction(), QActionButton through action().
    QCOMPARE(window->ui->button_SkdPassLeftMulti->defaultAction(), window->ui->action_Curskd_PassLeftMulti);
    QCOMPARE(window->ui->button_SkdLockOpen->action(), window->ui->action_Curskd_LockOpen);
    QCOMPARE(window->ui->button_SkdRestore->action(), window->ui->action_Curskd_Restore);
    QCOMPARE(window->ui->button_SkdRestore->text(), QStringLiteral("Восстановить штатный режим"));
    // The open-all button is given no action.
    QVERIFY(!window->ui->button_SkdOpenAll->action());
}

void TestMainWindow::commandCodes()
{
    // Pins the list sizes: 75 command actions and 13 access-point actions.
    QCOMPARE(window->actcmdActions.size(), 75);
    QCOMPARE(window->skdcmdActions.size(), 13);
    // Every command code except DropGzCust maps to an action that carries that code as its data,
    // starts disabled, and appears in actcmdActions.
    for (int code = 0; code < Director::ACTCMD_COUNT; ++code) {
        QAction* action = window->actcmd_action(Director::Actcmd(code));
        if (code == Director::DropGzCust) {
            QVERIFY(!action);
            continue;
        }
        QVERIFY2(action, qPrintable(QString::number(code)));
        QCOMPARE(action->data(), QVariant(code));
        QVERIFY(!action->isEnabled());
        QVERIFY(window->actcmdActions.contains(action));
    }
    for (int code = 0; code < Director::SKDCMD_COUNT; ++code) {
        QAction* action = window->skdcmd_action(Director::Skdcmd(code));
        QVERIFY(action);
        QCOMPARE(action->data(), QVariant(code));
        QVERIFY(!action->isEnabled());
        QVERIFY(window->skdcmdActions.contains(action));
    }
    QVERIFY(!window->actcmd_action(Director::Actcmd(76)));
    QVERIFY(!window->skdcmd_action(Director::Skdcmd(13)));
    // The lookups return the form's own actions, even where the code and action names are spelt
    // differently (RegPPKModule, action_Current_RegPPCModule).
    QCOMPARE(window->actcmd_action(Director::RegPPKModule), window->ui->action_Current_RegPPCModule);
    QCOMPARE(window->actcmd_action(Director::TechjomarkAdd), window->ui->action_Current_AddTechmark);
    QCOMPARE(window->skdcmd_action(Director::SkdPassLeftMulti), window->ui->action_Curskd_PassLeftMulti);
    // The open-all and close-all actions carry no code.
    QVERIFY(!window->ui->action_Curskd_OpenAll->data().isValid());
    QVERIFY(!window->ui->action_Curskd_CloseAll->data().isValid());
    QVERIFY(!window->skdcmdActions.contains(window->ui->action_Curskd_OpenAll));
    // The twins are separate actions.
    QVERIFY(window->ui->action_Current_DroptkMpo != window->ui->action_Current_Droptk);
    // The twin carries its own code, DroptkMpo, separate from action_Current_Droptk's.
    QCOMPARE(window->ui->action_Current_DroptkMpo->data(), QVariant(int(Director::DroptkMpo)));
    // The event-tape updates action starts checked.
    QVERIFY(window->ui->action_Evtape_UpdatesEnabled->isChecked());
}

void TestMainWindow::actionsAndPagesOnStart()
{
    // Every page is enabled and the window starts on its first tab; what
    // reaches nothing by design keeps what the form gives it.
    QVERIFY(window->ui->action_Exit->isEnabled());
    QVERIFY(window->ui->action_Video_Show->isEnabled());
    QVERIFY(!window->ui->action_WndCookedReports->isEnabled());
    QTabWidget* tabs = window->ui->tabWidget;
    // Both the tab entry and the page widget must be enabled; the page name is the failure
    // message.
    for (int i = 0; i < tabs->count(); ++i) {
        QVERIFY(tabs->isTabEnabled(i));
        QVERIFY2(tabs->widget(i)->isEnabled(), qPrintable(tabs->widget(i)->objectName()));
    }
    // Each listed action must be enabled at start; its name is the failure message.
    for (const char* name : {"action_StopSound", "action_AlarmpotForms_ShowAll", "action_AlarmpotForms_MoveCascade",
                             "action_AlarmpotForms_CloseAll", "action_Options", "action_WndClientconns",
                             "action_WndDictEditor_Inspect", "action_Videocam", "action_WndSchemeViewer"})
        QVERIFY2(window->findChild<QAction*>(QLatin1String(name))->isEnabled(), name);
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestMainWindow::titleAndStatusBar()
{
    // Exact title, including what MainWindow adds; the form alone gives only the bare name (see
    // formKeepsWindowName).
    QCOMPARE(window->windowTitle(), QStringLiteral("Пост оператора 3.8.3 (12)"));
    QVERIFY(!window->windowIcon().isNull());

    QCOMPARE(window->statusLabel_Alarms->text(), QStringLiteral("Оп.тревог: 0"));
    QVERIFY(window->statusLabel_Alarms->isVisible());
    // The width is compared exactly, in pixels.
    QCOMPARE(window->statusLabel_Alarms->width(), 150);
    // isVisible can be relied on because initTestCase showed the window; these four labels start
    // hidden even so.
    for (QLabel* hidden : {window->statusLabel_Total, window->statusLabel_DiapObjs, window->statusLabel_Selection,
                           window->statusLabel_Pult})
        QVERIFY(!hidden->isVisible());
    QCOMPARE(window->statusLabel_Total->text(), QStringLiteral("Всего в списке: 0"));
    QCOMPARE(window->statusLabel_DiapObjs->text(), QStringLiteral("Объектов в диапазоне: 0"));

    QLabel* web = window->findChild<QLabel*>(QStringLiteral("statusLabel_Grdweb"));
    QVERIFY(web && web->isVisible());
    // The tool tip ends with the same text that grdwebStatus's empty row expects.
    QVERIFY(web->toolTip().endsWith(QStringLiteral("<нет подключений>")));
    // An empty rule block, the same format that grdwebStatus fills with a colour.
    QCOMPARE(web->styleSheet(), QStringLiteral("#statusLabel_Grdweb{}"));
    // The images compare pixel by pixel.
    QCOMPARE(web->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QStringLiteral(":/images/grdweb_16.png")).toImage());

    auto* repl = window->findChild<QClickableLabel*>(QStringLiteral("statusLabel_Replicator"));
    QVERIFY(repl && repl->isVisible());
    QCOMPARE(repl->pixmap(Qt::ReturnByValue).toImage(), QPixmap(QStringLiteral(":/images/repl_16_0.png")).toImage());
    QCOMPARE(repl->toolTip(), QStringLiteral("Пульт не выбран"));
    // No pult id is stored until a pult is chosen; replStatus sets it and clears it.
    QVERIFY(!repl->property("tvrkernelid").isValid());
    QVERIFY(window->statusLabel_Clock->isVisible());
}

void TestMainWindow::clockTicks()
{
    // Matches dd.MM.yyyy hh:mm:ss, the format parsed below.
    const QRegularExpression clockText(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"));
    const QString before = window->statusLabel_Clock->text();
    QVERIFY2(clockText.match(before).hasMatch(), qPrintable(before));
    // Waits up to 2.5 s for the label to change, long enough to cross at least one second
    // boundary.
    QTRY_VERIFY_WITH_TIMEOUT(window->statusLabel_Clock->text() != before, 2500);
    const QString now = window->statusLabel_Clock->text();
    QVERIFY(clockText.match(now).hasMatch());
    // Reads the label back as a QDateTime so it can be formatted the way the big clock should show
    // it.
    const QDateTime shown = QDateTime::fromString(now, QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    // The big clock shows the same moment in the Default format.
    QCOMPARE(window->ui->bigben->text(), velmor::tvra::toString(shown, velmor::tvra::DateTimeFmt::Default));
}

void TestMainWindow::grdwebStatus_data()
{
    // Connection states in order; each becomes an entry named web1, web2, and so on.
    QTest::addColumn<QList<int>>("states");
    // Expected lines after the header: three blanks, the quoted name, " - " and the state's text,
    // joined with newlines.
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("colour");
    // With no connections there is a single placeholder line and no colour.
    QTest::newRow("none") << QList<int>{} << QStringLiteral("<нет подключений>") << QString();
    // Per these rows, 4 reads as connected and 3 as connecting; a connecting entry beside a
    // connected one colours the label orange.
    QTest::newRow("online and connecting")
        << QList<int>{4, 3} << QStringLiteral("   \"web1\" - подключен\n   \"web2\" - подключение...")
        << QStringLiteral("background-color:#FF8F00");
    // 1 reads as a bad address, and with it the label turns red even though web2 is connected.
    QTest::newRow("failed and online") << QList<int>{1, 4}
                                       << QStringLiteral("   \"web1\" - неверный адрес\n   \"web2\" - подключен")
                                       << QStringLiteral("background-color:#FF4A4A");
    // 0 reads as disconnected and is red as well.
    QTest::newRow("offline") << QList<int>{0} << QStringLiteral("   \"web1\" - отключен")
                             << QStringLiteral("background-color:#FF4A4A");
    // A lone connected entry gives green.
    QTest::newRow("online") << QList<int>{4} << QStringLiteral("   \"web1\" - подключен")
                            << QStringLiteral("background-color:#C1FCBC");
    // State 2 shares the connecting text and the orange colour with state 3.
    QTest::newRow("disconnected") << QList<int>{2} << QStringLiteral("   \"web1\" - подключение...")
                                  << QStringLiteral("background-color:#FF8F00");
}

void TestMainWindow::grdwebStatus()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, lines);
    QFETCH(QString, colour);
    QList<GrdwebStatus> list;
    for (int state : states) {
        GrdwebStatus item;
        // The name is taken before the append, so the first entry gets web1.
        item.name = QStringLiteral("web%1").arg(list.size() + 1);
        item.state = state;
        list.append(item);
    }
    window->setGrdwebstatus(list);
    QCOMPARE(window->statusLabel_Grdweb->toolTip(),
             QStringLiteral("Информация о соединении с серверами Тавиро-Охрана:\n") + lines);
    // The colour goes inside the label's own id selector; an empty colour gives the "{}" that
    // titleAndStatusBar sees at start.
    QCOMPARE(window->statusLabel_Grdweb->styleSheet(), QStringLiteral("#statusLabel_Grdweb{%1}").arg(colour));
    // Clears the status so the next row, and later tests, start from no connections.
    window->clrGrdwebstatus();
}

void TestMainWindow::replStatus()
{
    // A fixed time keeps the tool tip text predictable.
    const QDateTime time(QDate(2026, 3, 7), QTime(14, 5, 9));
    // Only the active connection's state is shown.
    window->setReplstatus(1, QStringLiteral("Пульт 1"), ReplStatus(2), time);
    QCOMPARE(window->statusLabel_Replicator->toolTip(), QStringLiteral("Пульт не выбран"));
    // With a single connection it becomes active on its own, as pults_data's first row shows.
    window->pults.set(1, QStringLiteral("Пульт 1"), -1);
    QCOMPARE(window->pults.activePult(), 1);
    window->setReplstatus(1, QStringLiteral("Пульт 1"), ReplStatus(2), time);
    // State 2 shows the repl_16_3 picture.
    QCOMPARE(window->statusLabel_Replicator->pixmap(Qt::ReturnByValue).toImage(),
             QPixmap(QStringLiteral(":/images/repl_16_3.png")).toImage());
    // The tool tip holds the pult name and the time in dd.MM.yyyy hh:mm:ss.
    QCOMPARE(window->statusLabel_Replicator->toolTip(),
             QStringLiteral("Состояние системы архивации и репликации: Пульт 1 (07.03.2026 14:05:09)"));
    // The label records which pult it shows.
    QCOMPARE(window->statusLabel_Replicator->property("tvrkernelid"), QVariant(1));
    window->setReplstatus(1, QStringLiteral("Пульт 1"), ReplStatus(7), time);
    // State 7 leaves the label with no picture.
    QVERIFY(window->statusLabel_Replicator->pixmap(Qt::ReturnByValue).isNull());
    // Clearing and then removing the pult returns the label to the start state that
    // titleAndStatusBar checked.
    window->clrReplstatus();
    window->pults.remove(1);
    QCOMPARE(window->statusLabel_Replicator->toolTip(), QStringLiteral("Пульт не выбран"));
    QVERIFY(!window->statusLabel_Replicator->property("tvrkernelid").isValid());
}

void TestMainWindow::titleCount_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("result");
    // A count is appended after one blank.
    QTest::newRow("plain") << QStringLiteral("Тревоги") << 3 << QStringLiteral("Тревоги (3)");
    // An existing trailing " (digits)" is replaced, not added to.
    QTest::newRow("replaced") << QStringLiteral("Тревоги (12)") << 5 << QStringLiteral("Тревоги (5)");
    // A negative count removes the suffix.
    QTest::newRow("dropped") << QStringLiteral("Тревоги (12)") << -1 << QStringLiteral("Тревоги");
    // Zero is still shown as a count.
    QTest::newRow("zero") << QStringLiteral("Тревоги") << 0 << QStringLiteral("Тревоги (0)");
    // A bracket without a number stays part of the title, and the count is added after it.
    QTest::newRow("not a count") << QStringLiteral("Тревоги (x)") << 1 << QStringLiteral("Тревоги (x) (1)");
    // Without the blank before it, the bracket is not taken for a count.
    QTest::newRow("no blank") << QStringLiteral("Тревоги(4)") << 1 << QStringLiteral("Тревоги(4) (1)");
}

void TestMainWindow::titleCount()
{
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QString, result);
    QCOMPARE(tabTitleCount(title, count), result);
}

void TestMainWindow::tabShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("page");
    // Whether the current card is notified on the switch; only the tabCustdiaps rows expect it.
    QTest::addColumn<bool>("notifies");
    // Each page up to tabXolist has a keypad digit in tab order, and some also have a letter key;
    // Ctrl+Z also reaches the first tab.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << int(Qt::KeypadModifier) << QStringLiteral("tabCustdiaps") << true;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << QStringLiteral("tabCustdiaps") << true;
    QTest::newRow("L") << int(Qt::Key_L) << int(Qt::NoModifier) << QStringLiteral("tabCustdiaps") << true;
    QTest::newRow("keypad 2") << int(Qt::Key_2) << int(Qt::KeypadModifier) << QStringLiteral("tabEvtape") << false;
    QTest::newRow("K") << int(Qt::Key_K) << int(Qt::NoModifier) << QStringLiteral("tabEvtape") << false;
    QTest::newRow("keypad 3") << int(Qt::Key_3) << int(Qt::KeypadModifier) << QStringLiteral("tabHistory") << false;
    QTest::newRow("B") << int(Qt::Key_B) << int(Qt::NoModifier) << QStringLiteral("tabHistory") << false;
    QTest::newRow("keypad 4") << int(Qt::Key_4) << int(Qt::KeypadModifier) << QStringLiteral("tabActions") << false;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << QStringLiteral("tabAlarms") << false;
    QTest::newRow("N") << int(Qt::Key_N) << int(Qt::NoModifier) << QStringLiteral("tabAlarms") << false;
    QTest::newRow("keypad 6") << int(Qt::Key_6) << int(Qt::KeypadModifier) << QStringLiteral("tabScheme") << false;
    QTest::newRow("C") << int(Qt::Key_C) << int(Qt::NoModifier) << QStringLiteral("tabScheme") << false;
    QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier) << QStringLiteral("tabSearch") << false;
    QTest::newRow("keypad 8") << int(Qt::Key_8) << int(Qt::KeypadModifier) << QStringLiteral("tabXolist") << false;
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << int(Qt::NoModifier) << QStringLiteral("tabXolist") << false;
}

void TestMainWindow::tabShortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, page);
    QFETCH(bool, notifies);
    QTabWidget* tabs = window->ui->tabWidget;
    // Starts from the operator log, which no row targets, so each row makes a real tab change.
    tabs->setCurrentWidget(window->ui->tabOperlog);
    // The card is notified while the old tab still shows.
    QStringList pagesAtNotice;
    // Records the tab showing when Director::currentNoty fires; for the notifying rows it must
    // still be tabOperlog, which shows the notice comes before the switch.
    const auto noticed = connect(Director::getInstance(), &Director::currentNoty, this,
                                 [&] { pagesAtNotice.append(tabs->currentWidget()->objectName()); });
    QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Disconnected right after the key, because the lambda captures locals of this stack frame.
    disconnect(noticed);
    QCOMPARE(tabs->currentWidget()->objectName(), page);
    // Rows that do not notify expect the signal not to fire at all.
    QCOMPARE(pagesAtNotice, notifies ? QStringList{QStringLiteral("tabOperlog")} : QStringList());
}

void TestMainWindow::operativeAlarmsTab()
{
    QTabBar* pots = window->ui->tabBar_Alarmpots;
    // Two alarm tabs with the first current, so landing on index 1 shows the key chose it.
    pots->addTab(QStringLiteral("Сработки"));
    pots->addTab(QStringLiteral("Оперативные"));
    pots->setCurrentIndex(0);
    // Maps the operative alarm pot to tab index 1.
    window->alarmpotTabs.insert(Director::newAlarmpotOper, 1);
    window->ui->tabWidget->setCurrentIndex(0);
    // Keypad 5 is the Alarms page key (see tabShortcuts_data).
    QTest::keyClick(window.get(), Qt::Key_5, Qt::KeypadModifier);
    QCOMPARE(window->ui->tabWidget->currentWidget(), window->ui->tabAlarms);
    // Besides opening the Alarms page, the key selects the tab mapped to the operative pot.
    QCOMPARE(pots->currentIndex(), 1);
    // The map and tabs are removed, so later slots see an empty alarm tab bar.
    window->alarmpotTabs.clear();
    while (pots->count() > 0)
        pots->removeTab(0);
}

// The form names a window only when it has no name yet.
void TestMainWindow::formKeepsWindowName()
{
    // A separate QMainWindow, not the shared one, named before setupUi runs.
    QMainWindow other;
    other.setObjectName(QStringLiteral("other"));
    Ui_MainWindow form;
    // uic-generated setupUi sets the object name only when it is empty, so "other" survives.
    form.setupUi(&other);
    QCOMPARE(other.objectName(), QStringLiteral("other"));
    // The form's own title lacks what MainWindow shows in titleAndStatusBar.
    QCOMPARE(other.windowTitle(), QStringLiteral("Пост оператора"));
    // The scheme frame's web view goes before the window, as the main
    // window's own does.
    delete form.widget_SchemeFrame;
}

// The zoom buttons of the two picture areas: in and out by a step, and the
// real-size button back to the picture fitted to the area.
void TestMainWindow::pictureZoomButtons()
{
    // The picture is written into the directory named by OPDESK_ROOT.
    const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(QStringLiteral("plan.png"));
    // 2400x1800, large enough that each area opens it below real size, as checked below.
    QImage plan(2400, 1800, QImage::Format_RGB32);
    plan.fill(Qt::darkCyan);
    QVERIFY(plan.save(file));
    // The scheme tab is made current so its areas are laid out on screen.
    window->ui->tabWidget->setCurrentWidget(window->ui->tabScheme);
    // QAbstractButton::click does nothing on a disabled button, so the tab is enabled for the
    // clicks.
    window->ui->tabScheme->setEnabled(true);
    const QList<std::tuple<QImageArea*, QToolButton*, QToolButton*, QToolButton*>> columns{
        {window->ui->imageArea_SchemePlace, window->ui->button_SchemePlaceZoomIn, window->ui->button_SchemePlaceZoomOut,
         window->ui->button_SchemePlaceZoomReal},
        {window->ui->imageArea_SchemePlan, window->ui->button_SchemePlanZoomIn, window->ui->button_SchemePlanZoomOut,
         window->ui->button_SchemePlanZoomReal}};
    for (const auto& [area, zoomIn, zoomOut, zoomReal] : columns) {
        // Loading has to succeed for each area.
        QVERIFY(area->setImage(file, true));
        // The factor the area chose on loading; the real-size button must return to exactly this.
        const double fitted = area->factor();
        QVERIFY(fitted < 1.0);
        zoomIn->click();
        zoomIn->click();
        // Two steps in go above the fitted factor.
        QVERIFY(area->factor() > fitted);
        const double twoIn = area->factor();
        zoomOut->click();
        // One step out comes back below the two-in factor; where it lands relative to fitted is
        // not asserted.
        QVERIFY(area->factor() < twoIn);
        zoomReal->click();
        // QCOMPARE on doubles is fuzzy, so a factor recomputed the same way matches.
        QCOMPARE(area->factor(), fitted);
        // Cleared so the next area or test starts with no picture.
        area->clear();
    }
    window->ui->tabScheme->setEnabled(false);
    window->ui->tabWidget->setCurrentIndex(0);
}

void TestMainWindow::windowShortcutWaitsForEnabledAction()
{
    // F3 is action_Current_Arm's shortcut in formActionTable.
    QAction* arm = window->ui->action_Current_Arm;
    QSignalSpy triggered(arm, &QAction::triggered);
    // Enabled only within this test; commandCodes expects it disabled.
    arm->setEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_F3);
    // Queued: the action runs on the next turn of the event loop.
    QCOMPARE(triggered.count(), 0);
    // Within 2 s the queued trigger arrives, exactly once.
    QTRY_COMPARE_WITH_TIMEOUT(triggered.count(), 1, 2000);

    // Disabled again, the same key must do nothing.
    arm->setEnabled(false);
    QTest::keyClick(window.get(), Qt::Key_F3);
    // Events and a short wait give any queued trigger time to arrive before the count is checked.
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QCOMPARE(triggered.count(), 1);
}

void TestMainWindow::passShortcut()
{
    // Alt+Left is this action's key; its own shortcut context is WidgetShortcut on its tool
    // button, so the trigger here has to come from the window-level shortcut.
    QAction* pass = window->ui->action_Curskd_PassLeftMulti;
    QSignalSpy triggered(pass, &QAction::triggered);
    pass->setEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(triggered.count(), 1, 2000);
    pass->setEnabled(false);

    // Ctrl+R is action_Current_AddTechreq's key in formActionTable.
    QAction* techreq = window->ui->action_Current_AddTechreq;
    QSignalSpy techreqTriggered(techreq, &QAction::triggered);
    techreq->setEnabled(true);
    QTest::keyClick(window.get(), Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(techreqTriggered.count(), 1, 2000);
    // Both actions end disabled, as they started.
    techreq->setEnabled(false);
}

// Every shortcut of every action, with every action enabled, after the context
// menus are filled: no key is claimed twice.
void TestMainWindow::noAmbiguousShortcut()
{
    QList<QAction*> disabled;
    int ambiguous = 0;
    // Watches every QShortcut under the window, so a key claimed twice among them increments the
    // counter.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        connect(shortcut, &QShortcut::activatedAmbiguously, this, [&ambiguous] { ++ambiguous; });
    // Enables each disabled action for the test and remembers it; a disabled action does not
    // compete for its key, so a clash could otherwise stay hidden.
    for (QAction* action : window->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!action->isEnabled()) {
            disabled.append(action);
            action->setEnabled(true);
        }
    }
    // Clears earlier messages so only the replay below is judged; Qt reports an ambiguous action
    // shortcut as a warning.
    qtwarnings::all().clear();
    for (const ActionRow& row : formActionTable) {
        const QKeySequence keys(QString::fromLatin1(row.shortcut));
        // Actions without a key are skipped.
        if (!keys.isEmpty())
            QTest::keySequence(window.get(), keys);
    }
    // Lets queued shortcut triggers run before anything is counted.
    QTest::qWait(50);
    // Restores the disabled state before the checks, so a failure does not leave the actions
    // enabled for later slots.
    for (QAction* action : disabled)
        action->setEnabled(false);
    QCOMPARE(ambiguous, 0);
    QVERIFY2(qtwarnings::all().isEmpty(), qPrintable(qtwarnings::text()));
}

void TestMainWindow::loadQml()
{
    // Panel.qml is written fresh into OPDESK_ROOT.
    const QString file = QDir(qEnvironmentVariable("OPDESK_ROOT")).filePath(QStringLiteral("Panel.qml"));
    QFile panel(file);
    QVERIFY(panel.open(QIODevice::WriteOnly));
    // implicitHeight 57 is the value sizeHint must report below.
    panel.write("import QtQuick 2.12\nRectangle { objectName: \"panel\"; width: 300; implicitHeight: 57; color: \"navy\" }\n");
    panel.close();
    // Only warnings raised while loading this panel count.
    qtwarnings::all().clear();
    QQuickWidget quick;
    // Twenty pixels high, lower than the panel's 57, so the size hint checked below differs from
    // the widget's own height.
    quick.resize(400, 20);
    quick.setSource(QUrl(QStringLiteral("qrc:/qml/LoadCover.qml")));
    window->loadQML(&quick, QUrl::fromLocalFile(file).toString());
    // Right after the call the cover is still shown: loadQML switches the source later, not at
    // once.
    QCOMPARE(quick.source(), QUrl(QStringLiteral("qrc:/qml/LoadCover.qml")));
    // Within 2 s the widget shows the panel file.
    QTRY_COMPARE_WITH_TIMEOUT(quick.source(), QUrl::fromLocalFile(file), 2000);
    QVERIFY(quick.rootObject());
    QCOMPARE(quick.rootObject()->objectName(), QStringLiteral("panel"));
    // The root object is sized to the view.
    QCOMPARE(quick.resizeMode(), QQuickWidget::SizeRootObjectToView);
    // The panel's height follows its document.
    QCOMPARE(quick.sizeHint().height(), 57);
    QVERIFY2(qtwarnings::all().isEmpty(), qPrintable(qtwarnings::text()));
}

// Steps on the connection list: "+id" a connection comes online, "-id" it
// goes offline, "a:id" the main window names the active one (-1 automatic).
void TestMainWindow::pults_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("active");
    QTest::addColumn<bool>("automatic");
    // activeChanged arguments, in the order they were emitted.
    QTest::addColumn<QList<int>>("changes");
    // A lone connection becomes active automatically.
    QTest::newRow("first becomes active") << QStringList{"+1"} << 1 << true << QList<int>{1};
    // A second connection clears the automatic choice to -1.
    QTest::newRow("second: none active") << QStringList{"+1", "+2"} << -1 << true << QList<int>{1, -1};
    // A chosen pult survives a later connection coming online, with no further signal.
    QTest::newRow("chosen stays on insert") << QStringList{"+1", "+2", "a:2", "+3"} << 2 << false << QList<int>{1, -1, 2};
    // Removing the chosen one of two falls back to the other.
    QTest::newRow("removing the active of two") << QStringList{"+1", "+2", "a:2", "-2"} << 1 << false
                                                << QList<int>{1, -1, 2, 1};
    // With three connections, removing the chosen 2 still leaves 2 reported active and emits
    // nothing more.
    QTest::newRow("removing the active of three") << QStringList{"+1", "+2", "+3", "a:2", "-2"} << 2 << false
                                                  << QList<int>{1, -1, 2};
    // Removing the last automatic one goes back to -1.
    QTest::newRow("last removed, automatic") << QStringList{"+1", "-1"} << -1 << true << QList<int>{1, -1};
    // A manual choice of the last connection survives its removal, with no signal.
    QTest::newRow("last removed, manual") << QStringList{"+1", "a:1", "-1"} << 1 << false << QList<int>{1};
    // Choosing -1 returns to automatic mode and emits -1.
    QTest::newRow("back to automatic") << QStringList{"+1", "+2", "a:2", "a:-1"} << -1 << true
                                       << QList<int>{1, -1, 2, -1};
    // The one left becomes active, and the choice counts as made.
    QTest::newRow("one left of two, none active") << QStringList{"+1", "+2", "-2"} << 1 << false << QList<int>{1, -1, 1};
    // "A:" only takes effect while the choice is automatic, so after a:2 it changes nothing.
    QTest::newRow("only if automatic") << QStringList{"+1", "+2", "a:2", "A:1"} << 2 << false << QList<int>{1, -1, 2};
}

void TestMainWindow::pults()
{
    QFETCH(QStringList, steps);
    QFETCH(int, active);
    QFETCH(bool, automatic);
    QFETCH(QList<int>, changes);
    // A standalone model, separate from the window's own.
    PultsModel model(nullptr);
    // The tester checks the model's signals and data as the steps run, failing the test through
    // QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QList<int> emitted;
    connect(&model, &PultsModel::activeChanged, this, [&emitted](int id) { emitted.append(id); });
    for (const QString& step : steps) {
        // Skips the "a:"/"A:" prefix or the single "+"/"-": "a:-1" gives -1, "+3" gives 3.
        const int id = step.mid(step.startsWith(QLatin1Char('a')) || step.startsWith(QLatin1Char('A')) ? 2 : 1).toInt();
        if (step.startsWith(QLatin1Char('+')))
            model.set(id, QStringLiteral("Пульт %1").arg(id), -1);
        else if (step.startsWith(QLatin1Char('-')))
            model.remove(id);
        else
            model.setActivePult(id, step.startsWith(QLatin1Char('A')));
    }
    QCOMPARE(model.activePult(), active);
    QCOMPARE(model.isAutoActive(), automatic);
    QCOMPARE(emitted, changes);
}

void TestMainWindow::imageProvider()
{
    // True when every pixel's alpha is zero; converting to ARGB32 makes the alpha readable
    // whatever the source format.
    const auto transparent = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return false;
        return true;
    };
    QmlImageProvider provider;
    QSize size;
    // Before any kernel is connected, the object id yields a fully transparent pixmap.
    QVERIFY(transparent(provider.requestPixmap(QStringLiteral("obj#1.5"), &size, QSize(16, 16))));

    // Object 5 is a piece of console equipment, which has an icon.
    KernelData data = KernelData::generated(8, 4, 1);
    data.objects[4].type = 159;
    // A fixture kernel serving the generated data, with object 5's type changed.
    directorfixture::SimKernel kernel(std::move(data));
    QVERIFY(kernel.listen());
    // The director is configured with only this kernel, reinitialised to pick it up, and then
    // required to go online.
    QVERIFY(directorfixture::configure({directorfixture::kernelEntry(QStringLiteral("Пульт"), kernel.port())}));
    Director::getInstance()->reinit();
    QVERIFY(directorfixture::goOnline(1));
    // The icon is drawn at the size of the pixmap it is given.
    const auto objectIcon = [] {
        QPixmap icon(32, 32);
        icon.fill(Qt::transparent);
        // Returns a null pixmap while the director cannot yet draw the icon; the wait below polls
        // for that to change.
        return Director::getInstance()->getObjIconimg(1, 5, icon) ? icon : QPixmap();
    };
    // Object data arrives asynchronously, so the icon is polled until it can be drawn.
    QTRY_VERIFY_WITH_TIMEOUT(!objectIcon().isNull(), directorfixture::waitMs);
    const QPixmap icon = objectIcon();

    // At 32x32, the provider's answer for "obj#1.5" matches getObjIconimg(1, 5) pixel for pixel.
    const QPixmap answered = provider.requestPixmap(QStringLiteral("obj#1.5"), &size, QSize(32, 32));
    QVERIFY(!transparent(answered));
    QCOMPARE(answered.toImage(), icon.toImage());
    // One number after "#" is no object.
    const QPixmap partial = provider.requestPixmap(QStringLiteral("obj#1"), &size, QSize(16, 16));
    // Still returns the requested size, only transparent.
    QCOMPARE(partial.size(), QSize(16, 16));
    QVERIFY(transparent(partial));
    // An object the kernel does not have also gives a transparent pixmap.
    QVERIFY(transparent(provider.requestPixmap(QStringLiteral("obj#1.999"), &size, QSize(16, 16))));
}

MAINWINDOW_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

/*
 * Builds the settings dialog's widgets in code, for Ui_Options::setupUi: a header, at the left a
 * tab widget holding two navigation trees, at the right a stack of pages, and an OK/Cancel box at
 * the bottom. Small helpers create each widget already named, build both connection list pages
 * from one pattern and give every profile page a group box held at the top. The object names carry
 * meaning: the trees keep page names in a hidden column, and the final connectSlotsByName binds
 * the dialog's on_<name>_<signal> slots by name. That call must therefore run last, once every
 * widget exists and is named.
 */
#include "admin/optionsform.h"

#include "uikit/widgets/qextendedcheckbox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Every shown string is looked up in the "Options" translation context, so its translations are
// keyed by that context and the source text as written.
QString optionsFormText(const char* text)
{
    return QCoreApplication::translate("Options", text);
}

// Creates a W owned by `parent` and names it. The name matters, because connectSlotsByName finds a
// slot such as on_comboBox_srcProfile_currentIndexChanged only on a widget whose object name is
// exactly "comboBox_srcProfile".
template<typename W>
W* namedWidget(QWidget* parent, const char* name)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A line edit for short values such as ports and numbers. The style sheet asks for half the width,
// so it does not stretch like the name and host edits.
QLineEdit* halfWidthEdit(QWidget* parent, const char* name)
{
    auto* edit = namedWidget<QLineEdit>(parent, name);
    edit->setStyleSheet(QStringLiteral("width:50%"));
    return edit;
}

// A navigation tree: the shown title in column 0, the page's object name in
// the hidden column 1; no header, frame, auto-scroll or drop indicator, and
// items that cannot be collapsed.
QTreeWidget* navTree(QWidget* parent, const char* name)
{
    auto* tree = namedWidget<QTreeWidget>(parent, name);
    tree->setColumnCount(2);
    tree->header()->setVisible(false);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setAutoScroll(false);
    tree->setDropIndicatorShown(false);
    tree->setItemsExpandable(false);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    return tree;
}

// A null `parent` makes a top-level item of `tree`; otherwise the item goes under `parent`. Column
// 1 takes the page's object name, which the caller must spell exactly as the stack page is named.
QTreeWidgetItem* navItem(QTreeWidget* tree, QTreeWidgetItem* parent, const char* title, const char* page)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, optionsFormText(title));
    item->setText(1, QString::fromLatin1(page));
    return item;
}

// Pages join the stack in the order of these calls, which fixes their indexes. page_empty, made
// first, is index 0, the Kernel list 1, the web list 2, the proxy 3, the command log 4, the cover
// 5, and the profile pages follow from 6.
QWidget* stackPage(QStackedWidget* stack, const char* name)
{
    auto* page = namedWidget<QWidget>(stack, name);
    stack->addWidget(page);
    return page;
}

// One connection list page: the group box with "Добавить" and "Удалить" over
// the list, and beside the list the form group box "Параметры подключения",
// disabled, whose rows the caller adds with each label over its editor. The
// widgets are named after `kind` ("tvrkernel", "tvrgrdweb").
struct ConnectionListPage
{
    QPushButton* add;
    QPushButton* remove;
    QListWidget* list;
    QGroupBox* formBox;
    QFormLayout* form;
};

// Widget names are built from `kind`. For kind "tvrkernel" the prefix is
// "_program_connections_tvrkernel", giving "pushButton_program_connections_tvrkernel_add",
// "listWidget_program_connections_tvrkernel" and "groupBox_program_connections_tvrkernel_form".
// Those are the names the dialog's by-name slots expect. A different `kind` spelling would quietly
// leave the add, remove and selection slots unconnected.
ConnectionListPage connectionListPage(QWidget* page, const QString& kind, const char* title)
{
    const QString prefix = QStringLiteral("_program_connections_") + kind;
    ConnectionListPage parts;
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox(optionsFormText(title), page);
    pageLayout->addWidget(group);
    auto* groupLayout = new QVBoxLayout(group);
    auto* buttons = new QHBoxLayout();
    parts.add = new QPushButton(optionsFormText("Добавить"), group);
    parts.add->setObjectName(QStringLiteral("pushButton") + prefix + QStringLiteral("_add"));
    parts.remove = new QPushButton(optionsFormText("Удалить"), group);
    parts.remove->setObjectName(QStringLiteral("pushButton") + prefix + QStringLiteral("_remove"));
    buttons->addWidget(parts.add);
    buttons->addWidget(parts.remove);
    buttons->addStretch(1);
    groupLayout->addLayout(buttons);
    auto* body = new QHBoxLayout();
    // Stretch factor 1 gives the list-and-form row all the height the button row leaves.
    groupLayout->addLayout(body, 1);
    parts.list = new QListWidget(group);
    parts.list->setObjectName(QStringLiteral("listWidget") + prefix);
    // The list keeps a fixed width of 200 pixels. Its single-row selection gives the page one
    // current connection at a time.
    parts.list->setFixedWidth(200);
    parts.list->setSelectionMode(QAbstractItemView::SingleSelection);
    parts.list->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(parts.list);
    parts.formBox = new QGroupBox(optionsFormText("Параметры подключения"), group);
    parts.formBox->setObjectName(QStringLiteral("groupBox") + prefix + QStringLiteral("_form"));
    // The form starts disabled, before any connection is selected.
    parts.formBox->setEnabled(false);
    parts.form = new QFormLayout(parts.formBox);
    // The page beside the list is narrow: each label stands over its editor.
    parts.form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    auto* formColumn = new QVBoxLayout();
    formColumn->addWidget(parts.formBox);
    // The stretch below the form box keeps it at the top of its column, and stretch 1 on the
    // column lets it take the width the fixed-width list leaves.
    formColumn->addStretch(1);
    body->addLayout(formColumn, 1);
    return parts;
}

// A profile page of the stack: its group box over a stretch, so that the
// page's rows stay at the top. The returned layout takes the group's rows.
QVBoxLayout* profilePage(QStackedWidget* stack, const char* pageName, QWidget*& page, const char* groupName,
                         QGroupBox*& group, const char* title)
{
    // `page` and `group` are output references: the caller's members are set here, and the caller
    // uses only the returned layout to add rows.
    page = stackPage(stack, pageName);
    auto* pageLayout = new QVBoxLayout(page);
    group = namedWidget<QGroupBox>(page, groupName);
    group->setTitle(optionsFormText(title));
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);
    // Installed on the group, this layout becomes the group's own layout. That lets checkBoxRow
    // find the group through parentWidget().
    return new QVBoxLayout(group);
}

// A titled check box as the layout's next row.
QCheckBox* checkBoxRow(QVBoxLayout* rows, const char* name, const char* text)
{
    // rows->parentWidget() is the group box whose layout `rows` is, so each check box is owned by
    // the group. It would be null for a layout that was not yet installed on a widget.
    auto* box = namedWidget<QCheckBox>(rows->parentWidget(), name);
    box->setText(optionsFormText(text));
    rows->addWidget(box);
    return box;
}

// A frameless scroll area filling the rest of `column`, whose content lays its
// rows out in the returned layout from the top; the layout may be emptied
// without losing the stretch below it.
QVBoxLayout* scrolledRows(QWidget* parent, QVBoxLayout* column, const char* name)
{
    auto* area = new QScrollArea(parent);
    // Resizable content follows the viewport's width, so the rows never scroll sideways and a
    // vertical scroll bar appears only when they outgrow the page.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(area);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // A separate inner layout holds the rows, while the stretch sits in the outer layout after it.
    // Clearing or refilling the rows therefore leaves the stretch in place, and the rows stay
    // packed at the top.
    auto* rows = new QVBoxLayout();
    // The returned layout carries this name, and the caller keeps it in the member of the same
    // name.
    rows->setObjectName(QString::fromLatin1(name));
    contentLayout->addLayout(rows);
    contentLayout->addStretch(1);
    area->setWidget(content);
    column->addWidget(area, 1);
    return rows;
}

} // namespace

void Ui_Options::setupUi(QDialog* Options)
{
    // The dialog itself is named "Options" too. connectSlotsByName also checks the object it is
    // given, and this name is how on_Options_accepted becomes connected to the dialog's own
    // accepted signal.
    Options->setObjectName(QStringLiteral("Options"));
    Options->resize(700, 500);
    Options->setMinimumSize(650, 500);
    Options->setWindowTitle(optionsFormText("Настройки"));
    auto* dialogLayout = new QVBoxLayout(Options);

    frame_formHeader = namedWidget<QFrame>(Options, "frame_formHeader");
    frame_formHeader->setFixedHeight(55);
    // A dynamic property rather than a style. A style sheet can select the header with
    // [styleclass="formHeader"].
    frame_formHeader->setProperty("styleclass", QStringLiteral("formHeader"));
    auto* headerLayout = new QHBoxLayout(frame_formHeader);
    label = namedWidget<QLabel>(frame_formHeader, "label");
    label->setFixedSize(48, 48);
    label->setPixmap(QPixmap(QStringLiteral(":/images/form_options.png")));
    label_2 = namedWidget<QLabel>(frame_formHeader, "label_2");
    label_2->setText(optionsFormText("Измените основные параметры программы, которые будут учтены при работе"));
    label_2->setWordWrap(true);
    headerLayout->addWidget(label);
    // Stretch 1 gives the wrapping description all the header width the 48-pixel picture leaves.
    headerLayout->addWidget(label_2, 1);
    dialogLayout->addWidget(frame_formHeader);

    auto* row = new QHBoxLayout();
    dialogLayout->addLayout(row, 1);

    tabWidget = namedWidget<QTabWidget>(Options, "tabWidget");
    // The navigation side keeps a fixed width of 225 pixels. The page column takes the rest of the
    // dialog's 650 or more pixels.
    tabWidget->setFixedWidth(225);
    tabWidget->setStyleSheet(QStringLiteral("border:none;"));
    tab_Program = namedWidget<QWidget>(tabWidget, "tab_Program");
    auto* programLayout = new QVBoxLayout(tab_Program);
    // Zero margins let each tree and the profile combo fill its tab to the edge.
    programLayout->setContentsMargins(0, 0, 0, 0);
    treeWidget_navProgram = navTree(tab_Program, "treeWidget_navProgram");
    programLayout->addWidget(treeWidget_navProgram);
    tab_Profile = namedWidget<QWidget>(tabWidget, "tab_Profile");
    auto* profileLayout = new QVBoxLayout(tab_Profile);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    treeWidget_navProfile = navTree(tab_Profile, "treeWidget_navProfile");
    comboBox_srcProfile = namedWidget<QComboBox>(tab_Profile, "comboBox_srcProfile");
    comboBox_srcProfile->setEditable(false);
    comboBox_srcProfile->setDuplicatesEnabled(true);
    comboBox_srcProfile->setStyleSheet(QStringLiteral("border-bottom-width:1px"));
    // The tree takes the tab's height, and the profile combo stays beneath it.
    profileLayout->addWidget(treeWidget_navProfile, 1);
    profileLayout->addWidget(comboBox_srcProfile);
    tabWidget->addTab(tab_Program, optionsFormText("Программа"));
    tabWidget->addTab(tab_Profile, optionsFormText("Профиль"));
    row->addWidget(tabWidget);

    QTreeWidgetItem* connections = navItem(treeWidget_navProgram, nullptr, "Подключения", "");
    // The "connections" heading has no page of its own (its column 1 is empty), so it is made
    // unselectable and only its three children can be chosen.
    connections->setFlags(connections->flags() & ~Qt::ItemIsSelectable);
    navItem(treeWidget_navProgram, connections, "Ядро Тавиро-А", "page_program_connections_tvrkernel");
    navItem(treeWidget_navProgram, connections, "Тавиро-Охрана", "page_program_connections_tvrgrdweb");
    navItem(treeWidget_navProgram, connections, "Прокси", "page_program_connection_proxy");
    navItem(treeWidget_navProgram, nullptr, " Ответы на команды оператора", "page_program_operlog");
    // Unlike the connections heading, the profile's sound heading is selectable: it opens
    // page_profile_sound, and its two children open the alert-kind and event sound pages.
    QTreeWidgetItem* sounds = navItem(treeWidget_navProfile, nullptr, "Звуки", "page_profile_sound");
    navItem(treeWidget_navProfile, sounds, "Списки", "page_profile_sound_actions");
    navItem(treeWidget_navProfile, sounds, "События", "page_profile_sound_events");
    navItem(treeWidget_navProfile, nullptr, "Диапазоны", "page_profile_diaps");
    navItem(treeWidget_navProfile, nullptr, "Лента и История", "page_profile_events");
    navItem(treeWidget_navProfile, nullptr, "Интерфейс", "page_profile_intf");
    navItem(treeWidget_navProfile, nullptr, "Тревоги", "page_profile_alarms");

    auto* pagesColumn = new QVBoxLayout();
    stackedWidget_pages = namedWidget<QStackedWidget>(Options, "stackedWidget_pages");
    line = namedWidget<QFrame>(Options, "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    pagesColumn->addWidget(stackedWidget_pages, 1);
    // A sunken horizontal rule under the stack divides the pages from the OK/Cancel box.
    pagesColumn->addWidget(line);
    row->addLayout(pagesColumn, 1);

    page_empty = stackPage(stackedWidget_pages, "page_empty");

    // Kernel connections.
    page_program_connections_tvrkernel = stackPage(stackedWidget_pages, "page_program_connections_tvrkernel");
    {
        const ConnectionListPage parts = connectionListPage(page_program_connections_tvrkernel, QStringLiteral("tvrkernel"),
                                                            "Список подключений к Ядрам Тавиро-А");
        pushButton_program_connections_tvrkernel_add = parts.add;
        pushButton_program_connections_tvrkernel_remove = parts.remove;
        listWidget_program_connections_tvrkernel = parts.list;
        groupBox_program_connections_tvrkernel_form = parts.formBox;
        QWidget* box = parts.formBox;
        edit_program_connections_tvrkernel_form_name
            = namedWidget<QLineEdit>(box, "edit_program_connections_tvrkernel_form_name");
        edit_program_connections_tvrkernel_form_host
            = namedWidget<QLineEdit>(box, "edit_program_connections_tvrkernel_form_host");
        edit_program_connections_tvrkernel_form_port = halfWidthEdit(box, "edit_program_connections_tvrkernel_form_port");
        // The number row's caption is a named member label rather than plain text, so the dialog's
        // code can reach that label as well as its edit.
        label_program_connections_tvrkernel_num = namedWidget<QLabel>(box, "label_program_connections_tvrkernel_num");
        label_program_connections_tvrkernel_num->setText(optionsFormText("Номер"));
        edit_program_connections_tvrkernel_form_num = halfWidthEdit(box, "edit_program_connections_tvrkernel_form_num");
        parts.form->addRow(optionsFormText("Наименование"), edit_program_connections_tvrkernel_form_name);
        parts.form->addRow(optionsFormText("Имя компьютера (IP-адрес)"), edit_program_connections_tvrkernel_form_host);
        parts.form->addRow(optionsFormText("Порт"), edit_program_connections_tvrkernel_form_port);
        parts.form->addRow(label_program_connections_tvrkernel_num, edit_program_connections_tvrkernel_form_num);
    }

    // Reaction web-service connections.
    page_program_connections_tvrgrdweb = stackPage(stackedWidget_pages, "page_program_connections_tvrgrdweb");
    {
        const ConnectionListPage parts = connectionListPage(page_program_connections_tvrgrdweb, QStringLiteral("tvrgrdweb"),
                                                            "Список подключений к Тавиро-Охрана");
        pushButton_program_connections_tvrgrdweb_add = parts.add;
        pushButton_program_connections_tvrgrdweb_remove = parts.remove;
        listWidget_program_connections_tvrgrdweb = parts.list;
        groupBox_program_connections_tvrgrdweb_form = parts.formBox;
        QWidget* box = parts.formBox;
        edit_program_connections_tvrgrdweb_form_name
            = namedWidget<QLineEdit>(box, "edit_program_connections_tvrgrdweb_form_name");
        edit_program_connections_tvrgrdweb_form_host
            = namedWidget<QLineEdit>(box, "edit_program_connections_tvrgrdweb_form_host");
        edit_program_connections_tvrgrdweb_form_port = halfWidthEdit(box, "edit_program_connections_tvrgrdweb_form_port");
        edit_program_connections_tvrgrdweb_form_username
            = namedWidget<QLineEdit>(box, "edit_program_connections_tvrgrdweb_form_username");
        edit_program_connections_tvrgrdweb_form_password
            = namedWidget<QLineEdit>(box, "edit_program_connections_tvrgrdweb_form_password");
        edit_program_connections_tvrgrdweb_form_password->setEchoMode(QLineEdit::Password);
        // Named by hand after construction. The name still follows the
        // checkBox_program_connections_tvrgrdweb_form_* pattern of its neighbours.
        checkBox_program_connections_tvrgrdweb_form_useproxy = new QExtendedCheckBox(box);
        checkBox_program_connections_tvrgrdweb_form_useproxy->setObjectName(
            QStringLiteral("checkBox_program_connections_tvrgrdweb_form_useproxy"));
        pushButton_program_connections_tvrgrdweb_testconn
            = namedWidget<QPushButton>(box, "pushButton_program_connections_tvrgrdweb_testconn");
        pushButton_program_connections_tvrgrdweb_testconn->setText(optionsFormText("Тест соединения"));
        parts.form->addRow(optionsFormText("Наименование"), edit_program_connections_tvrgrdweb_form_name);
        parts.form->addRow(optionsFormText("Адрес для подключения"), edit_program_connections_tvrgrdweb_form_host);
        parts.form->addRow(optionsFormText("Порт"), edit_program_connections_tvrgrdweb_form_port);
        parts.form->addRow(optionsFormText("Имя пользователя"), edit_program_connections_tvrgrdweb_form_username);
        parts.form->addRow(optionsFormText("Пароль"), edit_program_connections_tvrgrdweb_form_password);
        parts.form->addRow(optionsFormText("Использовать прокси"), checkBox_program_connections_tvrgrdweb_form_useproxy);
        // A row made of the widget alone spans the whole form, so the test button has no caption
        // beside it.
        parts.form->addRow(pushButton_program_connections_tvrgrdweb_testconn);
    }

    // Proxy.
    page_program_connection_proxy = stackPage(stackedWidget_pages, "page_program_connection_proxy");
    {
        auto* pageLayout = new QVBoxLayout(page_program_connection_proxy);
        auto* group = new QGroupBox(optionsFormText("Параметры прокси для подключения"), page_program_connection_proxy);
        pageLayout->addWidget(group);
        // The stretch under the group keeps the proxy form at the top of the page.
        pageLayout->addStretch(1);
        auto* form = new QFormLayout(group);
        comboBox_program_connection_proxy_form_type
            = namedWidget<QComboBox>(group, "comboBox_program_connection_proxy_form_type");
        edit_program_connection_proxy_form_host = namedWidget<QLineEdit>(group, "edit_program_connection_proxy_form_host");
        edit_program_connection_proxy_form_port = halfWidthEdit(group, "edit_program_connection_proxy_form_port");
        edit_program_connection_proxy_form_username
            = namedWidget<QLineEdit>(group, "edit_program_connection_proxy_form_username");
        edit_program_connection_proxy_form_password
            = namedWidget<QLineEdit>(group, "edit_program_connection_proxy_form_password");
        edit_program_connection_proxy_form_password->setEchoMode(QLineEdit::Password);
        form->addRow(optionsFormText("Тип прокси"), comboBox_program_connection_proxy_form_type);
        form->addRow(optionsFormText("Адрес"), edit_program_connection_proxy_form_host);
        form->addRow(optionsFormText("Порт"), edit_program_connection_proxy_form_port);
        form->addRow(optionsFormText("Логин"), edit_program_connection_proxy_form_username);
        form->addRow(optionsFormText("Пароль"), edit_program_connection_proxy_form_password);
    }

    // The limits of the operator's command log.
    page_program_operlog = stackPage(stackedWidget_pages, "page_program_operlog");
    {
        auto* pageLayout = new QVBoxLayout(page_program_operlog);
        auto* group = new QGroupBox(optionsFormText("Параметры обновления ответов на команды оператора"),
                                    page_program_operlog);
        pageLayout->addWidget(group);
        pageLayout->addStretch(1);
        auto* grid = new QGridLayout(group);
        checkBox_program_operlog_expireTimeout = namedWidget<QCheckBox>(group, "checkBox_program_operlog_expireTimeout");
        edit_program_operlog_expireTimeout = namedWidget<QSpinBox>(group, "edit_program_operlog_expireTimeout");
        // 1 to 1440 minutes, that is from one minute up to 24 hours. The edit starts disabled
        // beside its unchecked check box, before the configuration is loaded.
        edit_program_operlog_expireTimeout->setRange(1, 1440);
        edit_program_operlog_expireTimeout->setValue(10);
        edit_program_operlog_expireTimeout->setEnabled(false);
        checkBox_program_operlog_cachesize = namedWidget<QCheckBox>(group, "checkBox_program_operlog_cachesize");
        // The count check box starts checked and disabled, so the operator can neither clear nor
        // change it. Only the count value in the spin box beside it is editable, from 0 to 9999,
        // starting at 200.
        checkBox_program_operlog_cachesize->setChecked(true);
        checkBox_program_operlog_cachesize->setEnabled(false);
        edit_program_operlog_cachesize = namedWidget<QSpinBox>(group, "edit_program_operlog_cachesize");
        edit_program_operlog_cachesize->setRange(0, 9999);
        edit_program_operlog_cachesize->setValue(200);
        for (QSpinBox* spin : {edit_program_operlog_expireTimeout, edit_program_operlog_cachesize}) {
            // Without arrow buttons the values are typed. The 50-pixel minimum keeps four digits
            // readable.
            spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
            spin->setMinimumWidth(50);
        }
        auto* expireLabel = new QLabel(optionsFormText("Удалять команду/ответ из протокола оператора через (мин.)"), group);
        auto* countLabel = new QLabel(optionsFormText("Максимальное количество команд/ответов в протоколе оператора"), group);
        expireLabel->setWordWrap(true);
        countLabel->setWordWrap(true);
        grid->addWidget(checkBox_program_operlog_expireTimeout, 0, 0);
        grid->addWidget(expireLabel, 0, 1);
        grid->addWidget(edit_program_operlog_expireTimeout, 0, 2);
        grid->addWidget(checkBox_program_operlog_cachesize, 1, 0);
        grid->addWidget(countLabel, 1, 1);
        grid->addWidget(edit_program_operlog_cachesize, 1, 2);
        // Only the label column stretches. The check boxes and spin boxes keep their own widths,
        // and the long labels wrap in what is left.
        grid->setColumnStretch(1, 1);
    }

    // The profile side: the cover shown while no profile is chosen, then the
    // profile pages, every one after the cover.
    page_profile_none = stackPage(stackedWidget_pages, "page_profile_none");
    {
        auto* coverLayout = new QVBoxLayout(page_profile_none);
        page_profile_none_label = namedWidget<QLabel>(page_profile_none, "page_profile_none_label");
        page_profile_none_label->setText(optionsFormText("<профиль не выбран>"));
        // Plain text keeps the angle-bracketed caption from being read as a rich-text tag, which
        // could leave the label blank.
        page_profile_none_label->setTextFormat(Qt::PlainText);
        page_profile_none_label->setAlignment(Qt::AlignCenter);
        // Disabled, the cover caption is drawn greyed, and the cover page offers nothing to act
        // on.
        page_profile_none_label->setEnabled(false);
        coverLayout->addWidget(page_profile_none_label);
    }

    // Sounds: whether switching the sound off is this computer's business only.
    {
        QVBoxLayout* rows = profilePage(stackedWidget_pages, "page_profile_sound", page_profile_sound,
                                        "page_profile_sound_groupBox", page_profile_sound_groupBox,
                                        "Параметры звукового оповещения");
        page_profile_sound_onlyOwnControl
            = checkBoxRow(rows, "page_profile_sound_onlyOwnControl", "Выключать звук только на своем компьтере");
    }

    // The sound of each alert kind, in a scroll area filling the page.
    page_profile_sound_actions = stackPage(stackedWidget_pages, "page_profile_sound_actions");
    {
        auto* pageLayout = new QVBoxLayout(page_profile_sound_actions);
        page_profile_sound_actions_groupBox = namedWidget<QGroupBox>(page_profile_sound_actions,
                                                                     "page_profile_sound_actions_groupBox");
        page_profile_sound_actions_groupBox->setTitle(
            optionsFormText("Включить звуковое оповещение при следующих действиях программы"));
        pageLayout->addWidget(page_profile_sound_actions_groupBox);
        auto* groupLayout = new QVBoxLayout(page_profile_sound_actions_groupBox);
        // The page is a single group box without a trailing stretch, so the scroll area grows with
        // the page. The alert-kind widgets are added to the returned layout later, one per row.
        page_profile_sound_actions_scrollAreaContent = scrolledRows(
            page_profile_sound_actions_groupBox, groupLayout, "page_profile_sound_actions_scrollAreaContent");
    }

    // Event sounds: the code to add, then one widget per event code.
    page_profile_sound_events = stackPage(stackedWidget_pages, "page_profile_sound_events");
    {
        auto* pageLayout = new QVBoxLayout(page_profile_sound_events);
        page_profile_sound_events_groupBox
            = namedWidget<QGroupBox>(page_profile_sound_events, "page_profile_sound_events_groupBox");
        page_profile_sound_events_groupBox->setTitle(optionsFormText("Звук на различные события системы"));
        pageLayout->addWidget(page_profile_sound_events_groupBox);
        auto* groupLayout = new QVBoxLayout(page_profile_sound_events_groupBox);
        auto* addRow = new QHBoxLayout();
        page_profile_sound_events_comboBoxEvents
            = namedWidget<QComboBox>(page_profile_sound_events_groupBox, "page_profile_sound_events_comboBoxEvents");
        page_profile_sound_events_buttonAddEvent
            = namedWidget<QPushButton>(page_profile_sound_events_groupBox, "page_profile_sound_events_buttonAddEvent");
        page_profile_sound_events_buttonAddEvent->setText(optionsFormText("Добавить"));
        addRow->addWidget(page_profile_sound_events_comboBoxEvents, 1);
        addRow->addWidget(page_profile_sound_events_buttonAddEvent);
        groupLayout->addLayout(addRow);
        auto* rule = new QFrame(page_profile_sound_events_groupBox);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        groupLayout->addWidget(rule);
        // Under the combo and button row and the rule, the scroll area takes the rest of the
        // group. Each event's widget is appended to the returned layout.
        page_profile_sound_events_scrollAreaContent = scrolledRows(
            page_profile_sound_events_groupBox, groupLayout, "page_profile_sound_events_scrollAreaContent");
    }

    {
        QVBoxLayout* rows = profilePage(stackedWidget_pages, "page_profile_diaps", page_profile_diaps,
                                        "page_profile_diaps_groupBox", page_profile_diaps_groupBox,
                                        "Параметры работы с диапазонами");
        page_profile_diaps_showGlyph = checkBoxRow(rows, "page_profile_diaps_showGlyph",
                                                   "Отображать тип объекта и тип шлефа отдельными значками");
        page_profile_diaps_showClosedBranches
            = checkBoxRow(rows, "page_profile_diaps_showClosedBranches", "Показывать закрытые направления");
        page_profile_diaps_showInactiveOtvs = checkBoxRow(rows, "page_profile_diaps_showInactiveOtvs",
                                                          "Показывать неактивные ответчики (отключенные в конфигурации)");
    }

    {
        QVBoxLayout* rows = profilePage(stackedWidget_pages, "page_profile_alarms", page_profile_alarms,
                                        "page_profile_alarms_groupBox", page_profile_alarms_groupBox,
                                        "Параметры обновления тревог");
        page_profile_alarms_showAlarmpotMpo
            = checkBoxRow(rows, "page_profile_alarms_showAlarmpotMpo", "Показывать стакан тревог МПО");
        auto* row = new QHBoxLayout();
        label_3 = namedWidget<QLabel>(page_profile_alarms_groupBox, "label_3");
        label_3->setText(optionsFormText("По двойному клику в стакане тревог"));
        page_profile_alarms_dblClickAction
            = namedWidget<QComboBox>(page_profile_alarms_groupBox, "page_profile_alarms_dblClickAction");
        // The item's index is the stored value.
        page_profile_alarms_dblClickAction->addItem(optionsFormText("Действие не требуется"));
        page_profile_alarms_dblClickAction->addItem(optionsFormText("Перейти на вкладку \"Действия\""));
        page_profile_alarms_dblClickAction->addItem(optionsFormText("Перейти на вкладку \"Диапазоны\""));
        // Until a profile's value is loaded, the second item is preselected.
        page_profile_alarms_dblClickAction->setCurrentIndex(1);
        row->addWidget(label_3);
        row->addWidget(page_profile_alarms_dblClickAction, 1);
        rows->addLayout(row);
    }

    {
        QVBoxLayout* rows = profilePage(stackedWidget_pages, "page_profile_intf", page_profile_intf,
                                        "page_profile_intf_groupBox", page_profile_intf_groupBox,
                                        "Параметры отображения элементов интерфейса");
        page_profile_intf_showTzName
            = checkBoxRow(rows, "page_profile_intf_showTzName", "Показывать название временной зоны");
    }

    {
        QVBoxLayout* rows = profilePage(stackedWidget_pages, "page_profile_events", page_profile_events,
                                        "page_profile_events_groupBox", page_profile_events_groupBox,
                                        "Параметры работы с лентой событий и историей");
        auto* row = new QHBoxLayout();
        label_program_events_tapeLength = namedWidget<QLabel>(page_profile_events_groupBox, "label_program_events_tapeLength");
        label_program_events_tapeLength->setText(optionsFormText("Количество строк в ленте событий"));
        edit_program_events_tapeLength = namedWidget<QSpinBox>(page_profile_events_groupBox, "edit_program_events_tapeLength");
        // The tape length ranges from 10 to 10000 rows and starts at 500.
        edit_program_events_tapeLength->setRange(10, 10000);
        edit_program_events_tapeLength->setValue(500);
        edit_program_events_tapeLength->setButtonSymbols(QAbstractSpinBox::NoButtons);
        edit_program_events_tapeLength->setMinimumWidth(50);
        // The caption takes the spare width, and the spin box keeps its minimum width at the
        // right.
        row->addWidget(label_program_events_tapeLength, 1);
        row->addWidget(edit_program_events_tapeLength);
        rows->addLayout(row);
    }

    buttonBox = namedWidget<QDialogButtonBox>(Options, "buttonBox");
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    dialogLayout->addWidget(buttonBox);
    // OK and Cancel end the dialog through accept and reject. accept emits accepted, which reaches
    // on_Options_accepted through the by-name connection below.
    QObject::connect(buttonBox, &QDialogButtonBox::accepted, Options, &QDialog::accept);
    QObject::connect(buttonBox, &QDialogButtonBox::rejected, Options, &QDialog::reject);

    // page_empty is already current as index 0, and tab 0 is already current too. Both calls run
    // before any slot is connected, so none of the dialog's change slots fire during construction.
    stackedWidget_pages->setCurrentWidget(page_empty);
    tabWidget->setCurrentIndex(0);
    // It must stay last: a widget created or renamed after this call would not be bound to its
    // on_<name>_<signal> slot.
    QMetaObject::connectSlotsByName(Options);
}

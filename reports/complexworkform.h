/*
 * Builds the whole bulk-work window in code and gives its widgets their texts. setupUi makes the
 * three actions and the outer vertical layout, then calls the four section builders in screen
 * order, each appending its row to that layout, and finally sets the texts and wires the slots.
 * Every widget gets an object name through named, and the window's slot auto-connection relies on
 * those names. The pointer fields hold no widgets until setupUi has run, so retranslateUi and any
 * use of the fields must come after it.
 */
#pragma once

// The form of the bulk-work and list-report window, built in code: three
// command actions, the filter panel, the command row, the object table with
// its column of selection buttons and the status row. The window fills the
// combos, adds the command buttons and hides the rows its kind does not use.

#include "uikit/qtablegrid.h"
#include "uikit/widgets/qclickablelabel.h"
#include "uikit/widgets/qextendedlineedit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

// Holds raw pointers only; the widgets are owned by the window through Qt parenting, and this
// class has no destructor, so dropping it leaves the widgets alone.
class Ui_ComplexWork
{
public:
    // Created in setupUi with the window as parent but added to no widget there; their shortcuts
    // act only where the window adds them to a shown widget.
    QAction* action_Command_Arm;
    QAction* action_Command_Disarm;
    QAction* action_Command_State;
    QVBoxLayout* verticalLayout;
    QGroupBox* groupBox_Filter;
    QGridLayout* gridLayout;
    QLabel* label_FilterSources;
    QVBoxLayout* verticalLayout_7;
    QComboBox* comboBox_FilterSources;
    // One widget holding the read-only edit and its chooser button, stacked under the sources
    // combo in the same grid cell, so showing or hiding it affects both together.
    QFrame* frame_FilterCustdiaps;
    // The layout inside frame_FilterCustdiaps, not a frame.
    QHBoxLayout* frame_FilterSources;
    QExtendedLineEdit* edit_FilterCustdiaps;
    QToolButton* button_FilterCustdiaps;
    QClickableLabel* label_FilterToggle;
    QLabel* label_FilterCategories;
    QHBoxLayout* horizontalLayout_3;
    QExtendedLineEdit* edit_FilterCategories;
    QToolButton* button_FilterCategories;
    QLabel* label_FilterType;
    QComboBox* comboBox_FilterType;
    QLabel* label_FilterState;
    QComboBox* comboBox_FilterState;
    QLabel* label_FilterMode;
    QComboBox* comboBox_FilterMode;
    QLabel* label_FilterExtstate;
    QComboBox* comboBox_FilterExtstate;
    QLabel* label_FilterChannel;
    QComboBox* comboBox_FilterChannel;
    QHBoxLayout* horizontalLayout_9;
    QLabel* label_FilterDistinct;
    QComboBox* comboBox_FilterDistinct;
    QVBoxLayout* verticalLayout_8;
    QLabel* label_FilterLongarm;
    QLabel* label_FilterPaused;
    QVBoxLayout* verticalLayout_5;
    QComboBox* comboBox_FilterLongarm;
    QComboBox* comboBox_FilterPaused;
    QHBoxLayout* horizontalLayout_5;
    // Created empty here; its layout horizontalLayout_7 has zero margins.
    QFrame* frame_Commands;
    QHBoxLayout* horizontalLayout_7;
    QFrame* frame_Control;
    QHBoxLayout* horizontalLayout_8;
    QPushButton* button_Print;
    QPushButton* button_SendSms;
    QPushButton* button_Refresh;
    QHBoxLayout* horizontalLayout_2;
    QTableGrid* tableView;
    QGroupBox* groupBox_2;
    QVBoxLayout* verticalLayout_4;
    QPushButton* button_Choose_All;
    QPushButton* button_Choose_Invert;
    QPushButton* button_Choose_None;
    // The sunken separator between the three general choose buttons and the four state ones.
    QFrame* line;
    QPushButton* button_Choose_StateArm;
    QPushButton* button_Choose_StateDisarm;
    QPushButton* button_Choose_StateAlarm;
    QPushButton* button_Choose_StateInvalid;
    QHBoxLayout* horizontalLayout_6;
    QLabel* label_TotalTitle;
    QLabel* label_TotalCount;
    QLabel* label_TimestampTitle;
    QLabel* label_TimestampValue;

    // Precondition: the window must have a slot toggleFilter(); the connection below is
    // string-based and resolved only at run time, so a missing or renamed slot makes connect fail
    // with a warning instead of a build error.
    void setupUi(QDialog* window)
    {
        // A name the caller already gave the window is kept.
        if (window->objectName().isEmpty())
            window->setObjectName(QStringLiteral("ComplexWork"));
        // Starts at 900 x 600 and may not shrink below 800 x 600, so the height can only grow from
        // where it starts.
        window->resize(900, 600);
        window->setMinimumSize(800, 600);
        window->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

        action_Command_Arm = makeAction(window, "action_Command_Arm");
        action_Command_Disarm = makeAction(window, "action_Command_Disarm");
        action_Command_State = makeAction(window, "action_Command_State");

        verticalLayout = new QVBoxLayout(window);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        // Keeps the style's left, top and right margins and cuts only the bottom one to 3 px,
        // putting the status row close to the window edge.
        const QMargins margins = verticalLayout->contentsMargins();
        verticalLayout->setContentsMargins(margins.left(), margins.top(), margins.right(), 3);

        // Each builder appends to verticalLayout, so this call order is the top-to-bottom order of
        // the rows; retranslateUi must follow all four because it dereferences every widget they
        // create.
        setupFilter(window);
        setupCommands(window);
        setupTable(window);
        setupStatus(window);

        retranslateUi(window);
        QObject::connect(label_FilterToggle, SIGNAL(clicked()), window, SLOT(toggleFilter()));
        // Connects window slots named on_<objectName>_<signal>, so renaming an object passed to
        // named silently drops such a connection.
        QMetaObject::connectSlotsByName(window);
    }

    // Besides the titles it resets the total count and timestamp to placeholders and the filter
    // link to its first text, so calling it again after data is shown overwrites those labels.
    void retranslateUi(QDialog* window)
    {
        window->setWindowTitle(QStringLiteral("Комплексная работа"));
        action_Command_Arm->setText(QStringLiteral("Взять"));
        action_Command_Arm->setShortcut(QKeySequence(QStringLiteral("F3")));
        action_Command_Disarm->setText(QStringLiteral("Снять"));
        action_Command_Disarm->setShortcut(QKeySequence(QStringLiteral("F4")));
        action_Command_State->setText(QStringLiteral("Опросить"));
        action_Command_State->setShortcut(QKeySequence(QStringLiteral("F5")));
        label_FilterSources->setText(QStringLiteral("Источник:"));
        button_FilterCustdiaps->setText(QStringLiteral("..."));
        label_FilterToggle->setText(QStringLiteral("Скрыть параметры фильтра"));
        // A dynamic property rather than a widget setting; being set here, it is reapplied on
        // every retranslateUi call.
        label_FilterToggle->setProperty("styleclass", QStringLiteral("link"));
        label_FilterCategories->setText(QStringLiteral("Тип объекта:"));
        button_FilterCategories->setText(QStringLiteral("..."));
        label_FilterType->setText(QStringLiteral("Фильтровать:"));
        label_FilterState->setText(QStringLiteral("Состояние:"));
        label_FilterMode->setText(QStringLiteral("Режим работы прибора:"));
        label_FilterExtstate->setText(QStringLiteral("Состояние (расширенное):"));
        label_FilterChannel->setText(QStringLiteral("Активный канал связи:"));
        label_FilterDistinct->setText(QStringLiteral("Показывать шлейфы для однозонных приборов:"));
        label_FilterLongarm->setText(QStringLiteral("Долговременная охрана:"));
        label_FilterPaused->setText(QStringLiteral("Показывать объекты с приостановкой:"));
        button_Print->setText(QStringLiteral("Печатать список"));
        button_SendSms->setText(QStringLiteral("Отправить SMS..."));
        button_Refresh->setText(QStringLiteral("Обновить"));
        button_Choose_All->setText(QStringLiteral("Выбрать все"));
        button_Choose_Invert->setText(QStringLiteral("Инвертировать выбор"));
        button_Choose_None->setText(QStringLiteral("Очистить выбор"));
        button_Choose_StateArm->setText(QStringLiteral("Выбрать все взятые"));
        button_Choose_StateDisarm->setText(QStringLiteral("Выбрать все снятые"));
        button_Choose_StateAlarm->setText(QStringLiteral("Выбрать все тревожные"));
        button_Choose_StateInvalid->setText(QStringLiteral("Выбрать все неизвестные"));
        label_TotalTitle->setText(QStringLiteral("Всего:"));
        // Placeholder shown until the window writes a real count.
        label_TotalCount->setText(QStringLiteral("-"));
        label_TimestampTitle->setText(QStringLiteral("Сформировано:"));
        label_TimestampValue->setText(QStringLiteral("--.--.---- --:--:--"));
    }

private:
    // Sets the object name and returns the same pointer, so each widget is created, named and
    // stored in one expression; the name is read as Latin-1 text.
    template<class T>
    static T* named(T* object, const char* name)
    {
        object->setObjectName(QLatin1String(name));
        return object;
    }

    // The action is owned by the window through its parent.
    static QAction* makeAction(QDialog* window, const char* name) { return named(new QAction(window), name); }

    // Only the Normal mode, Off state image is registered, for any size.
    static QIcon iconOf(const char* path)
    {
        QIcon icon;
        icon.addFile(QLatin1String(path), QSize(), QIcon::Normal, QIcon::Off);
        return icon;
    }

    static QPushButton* pushButton(QWidget* parent, const char* name, const char* icon)
    {
        QPushButton* button = named(new QPushButton(parent), name);
        button->setIcon(iconOf(icon));
        return button;
    }

    // Auto-raised, so the button draws flat until the pointer is over it.
    static QToolButton* chooserButton(QWidget* parent, const char* name)
    {
        QToolButton* button = named(new QToolButton(parent), name);
        button->setAutoRaise(true);
        return button;
    }

    // Read-only, so the user cannot type into it; its text is set from code.
    static QExtendedLineEdit* readOnlyEdit(QWidget* parent, const char* name)
    {
        QExtendedLineEdit* edit = named(new QExtendedLineEdit(parent), name);
        edit->setReadOnly(true);
        return edit;
    }

    // Lays the filter out on a grid of rows 0 to 4: columns 0 and 1 hold the left label-control
    // pairs, columns 4 and 5 the right ones, column 3 only a 20 px gap, and column 2 nothing.
    void setupFilter(QDialog* window)
    {
        groupBox_Filter = named(new QGroupBox(window), "groupBox_Filter");
        // A fixed vertical policy keeps the box at its size-hint height, so extra window height
        // goes to the rows below it.
        groupBox_Filter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        gridLayout = named(new QGridLayout(groupBox_Filter), "gridLayout");

        label_FilterSources = named(new QLabel(groupBox_Filter), "label_FilterSources");
        // A copy of the label's own font with a heavier weight, so only this label turns bold.
        QFont bold = label_FilterSources->font();
        bold.setWeight(75);
        label_FilterSources->setFont(bold);
        gridLayout->addWidget(label_FilterSources, 0, 0);
        // No spacing, so the sources combo and the frame under it stack tightly in cell 0,1.
        verticalLayout_7 = named(new QVBoxLayout(), "verticalLayout_7");
        verticalLayout_7->setSpacing(0);
        comboBox_FilterSources = named(new QComboBox(groupBox_Filter), "comboBox_FilterSources");
        comboBox_FilterSources->setInsertPolicy(QComboBox::NoInsert);
        verticalLayout_7->addWidget(comboBox_FilterSources);
        frame_FilterCustdiaps = named(new QFrame(groupBox_Filter), "frame_FilterCustdiaps");
        // Zero line width, so the frame draws no border around the edit and button.
        frame_FilterCustdiaps->setLineWidth(0);
        frame_FilterSources = named(new QHBoxLayout(frame_FilterCustdiaps), "frame_FilterSources");
        // No spacing or margins, so the edit and its button touch and line up with the combo
        // above.
        frame_FilterSources->setSpacing(0);
        frame_FilterSources->setContentsMargins(0, 0, 0, 0);
        edit_FilterCustdiaps = readOnlyEdit(frame_FilterCustdiaps, "edit_FilterCustdiaps");
        frame_FilterSources->addWidget(edit_FilterCustdiaps);
        button_FilterCustdiaps = chooserButton(frame_FilterCustdiaps, "button_FilterCustdiaps");
        frame_FilterSources->addWidget(button_FilterCustdiaps);
        verticalLayout_7->addWidget(frame_FilterCustdiaps);
        gridLayout->addLayout(verticalLayout_7, 0, 1);
        // The fixed 20 px width in column 3 separates the left and right pairs at any window
        // width.
        gridLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 3);
        // The link takes both right-hand columns, so that its text is never cut.
        label_FilterToggle = named(new QClickableLabel(groupBox_Filter), "label_FilterToggle");
        // Pointing cursor and right alignment make the label look and act like a link at the right
        // edge of the box.
        label_FilterToggle->setCursor(QCursor(Qt::PointingHandCursor));
        label_FilterToggle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout->addWidget(label_FilterToggle, 0, 4, 1, 2);

        label_FilterCategories = named(new QLabel(groupBox_Filter), "label_FilterCategories");
        gridLayout->addWidget(label_FilterCategories, 1, 0);
        // Created without a parent; the grid adopts it at addLayout below, like the other nested
        // layouts in this method.
        horizontalLayout_3 = named(new QHBoxLayout(), "horizontalLayout_3");
        horizontalLayout_3->setSpacing(0);
        edit_FilterCategories = readOnlyEdit(groupBox_Filter, "edit_FilterCategories");
        horizontalLayout_3->addWidget(edit_FilterCategories);
        button_FilterCategories = chooserButton(groupBox_Filter, "button_FilterCategories");
        horizontalLayout_3->addWidget(button_FilterCategories);
        gridLayout->addLayout(horizontalLayout_3, 1, 1);
        label_FilterType = named(new QLabel(groupBox_Filter), "label_FilterType");
        gridLayout->addWidget(label_FilterType, 1, 4);
        comboBox_FilterType = named(new QComboBox(groupBox_Filter), "comboBox_FilterType");
        gridLayout->addWidget(comboBox_FilterType, 1, 5);

        label_FilterState = named(new QLabel(groupBox_Filter), "label_FilterState");
        gridLayout->addWidget(label_FilterState, 2, 0);
        comboBox_FilterState = named(new QComboBox(groupBox_Filter), "comboBox_FilterState");
        gridLayout->addWidget(comboBox_FilterState, 2, 1);
        label_FilterMode = named(new QLabel(groupBox_Filter), "label_FilterMode");
        gridLayout->addWidget(label_FilterMode, 2, 4);
        comboBox_FilterMode = named(new QComboBox(groupBox_Filter), "comboBox_FilterMode");
        gridLayout->addWidget(comboBox_FilterMode, 2, 5);

        label_FilterExtstate = named(new QLabel(groupBox_Filter), "label_FilterExtstate");
        // Word wrap lets the long label break into lines instead of widening column 0.
        label_FilterExtstate->setWordWrap(true);
        gridLayout->addWidget(label_FilterExtstate, 3, 0);
        comboBox_FilterExtstate = named(new QComboBox(groupBox_Filter), "comboBox_FilterExtstate");
        gridLayout->addWidget(comboBox_FilterExtstate, 3, 1);
        label_FilterChannel = named(new QLabel(groupBox_Filter), "label_FilterChannel");
        gridLayout->addWidget(label_FilterChannel, 3, 4);
        comboBox_FilterChannel = named(new QComboBox(groupBox_Filter), "comboBox_FilterChannel");
        gridLayout->addWidget(comboBox_FilterChannel, 3, 5);

        horizontalLayout_9 = named(new QHBoxLayout(), "horizontalLayout_9");
        label_FilterDistinct = named(new QLabel(groupBox_Filter), "label_FilterDistinct");
        // Word wrap lets this label share its row with the combo instead of pushing the combo out.
        label_FilterDistinct->setWordWrap(true);
        horizontalLayout_9->addWidget(label_FilterDistinct);
        comboBox_FilterDistinct = named(new QComboBox(groupBox_Filter), "comboBox_FilterDistinct");
        horizontalLayout_9->addWidget(comboBox_FilterDistinct);
        // Spans columns 0 and 1 of row 4, with label and combo side by side in one layout.
        gridLayout->addLayout(horizontalLayout_9, 4, 0, 1, 2);
        // The two labels stack in cell 4,4 and the two combos in cell 4,5, both with no spacing,
        // so they pair by order: the first label with comboBox_FilterLongarm, the second with
        // comboBox_FilterPaused.
        verticalLayout_8 = named(new QVBoxLayout(), "verticalLayout_8");
        verticalLayout_8->setSpacing(0);
        label_FilterLongarm = named(new QLabel(groupBox_Filter), "label_FilterLongarm");
        verticalLayout_8->addWidget(label_FilterLongarm);
        label_FilterPaused = named(new QLabel(groupBox_Filter), "label_FilterPaused");
        label_FilterPaused->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label_FilterPaused->setWordWrap(true);
        verticalLayout_8->addWidget(label_FilterPaused);
        gridLayout->addLayout(verticalLayout_8, 4, 4);
        verticalLayout_5 = named(new QVBoxLayout(), "verticalLayout_5");
        verticalLayout_5->setSpacing(0);
        comboBox_FilterLongarm = named(new QComboBox(groupBox_Filter), "comboBox_FilterLongarm");
        verticalLayout_5->addWidget(comboBox_FilterLongarm);
        comboBox_FilterPaused = named(new QComboBox(groupBox_Filter), "comboBox_FilterPaused");
        verticalLayout_5->addWidget(comboBox_FilterPaused);
        gridLayout->addLayout(verticalLayout_5, 4, 5);

        // Extra width is shared roughly 2 : 6 : 3 : 3 among columns 0, 1, 4 and 5; for 140 spare
        // pixels that is about 20, 60, 30 and 30.
        gridLayout->setColumnStretch(0, 2);
        gridLayout->setColumnStretch(1, 6);
        gridLayout->setColumnStretch(4, 3);
        gridLayout->setColumnStretch(5, 3);
        // Added first, so the filter group is the top row of the window.
        verticalLayout->addWidget(groupBox_Filter);
    }

    // One row: the empty commands frame, the control frame with the print, SMS and refresh
    // buttons, then an expanding spacer that pushes both frames to the left.
    void setupCommands(QDialog* window)
    {
        horizontalLayout_5 = named(new QHBoxLayout(), "horizontalLayout_5");
        frame_Commands = named(new QFrame(window), "frame_Commands");
        horizontalLayout_7 = named(new QHBoxLayout(frame_Commands), "horizontalLayout_7");
        // Zero margins, so whatever goes into frame_Commands lines up with the edge of the row.
        horizontalLayout_7->setContentsMargins(0, 0, 0, 0);
        horizontalLayout_5->addWidget(frame_Commands);
        frame_Control = named(new QFrame(window), "frame_Control");
        horizontalLayout_8 = named(new QHBoxLayout(frame_Control), "horizontalLayout_8");
        // All margins zero except the style's right one, which keeps a gap after the refresh
        // button.
        horizontalLayout_8->setContentsMargins(0, 0, horizontalLayout_8->contentsMargins().right(), 0);
        button_Print = pushButton(frame_Control, "button_Print", ":/images/print_16_1.png");
        horizontalLayout_8->addWidget(button_Print);
        button_SendSms = pushButton(frame_Control, "button_SendSms", ":/images/sendsms_16_1.png");
        horizontalLayout_8->addWidget(button_SendSms);
        button_Refresh = pushButton(frame_Control, "button_Refresh", ":/images/refresh1_16_1.png");
        horizontalLayout_8->addWidget(button_Refresh);
        horizontalLayout_5->addWidget(frame_Control);
        horizontalLayout_5->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout_5);
    }

    // Puts the table and, on its right, the group of choose buttons into one row.
    void setupTable(QDialog* window)
    {
        horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
        horizontalLayout_2->setSizeConstraint(QLayout::SetNoConstraint);
        tableView = named(new QTableGrid(window), "tableView");
        // The table emits customContextMenuRequested with the click position and shows no menu of
        // its own.
        tableView->setContextMenuPolicy(Qt::CustomContextMenu);
        tableView->setAutoScroll(false);
        // Cells cannot be edited from the view.
        tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab moves focus out of the table instead of from cell to cell.
        tableView->setTabKeyNavigation(false);
        tableView->setProperty("showDropIndicator", false);
        // At most one whole row is selected at a time.
        tableView->setSelectionMode(QAbstractItemView::SingleSelection);
        tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Vertical scrolling moves by whole rows, horizontal scrolling by pixels.
        tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        tableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        tableView->setShowGrid(false);
        // Clicking a header asks the model to sort by that column.
        tableView->setSortingEnabled(true);
        tableView->setWordWrap(false);
        tableView->setCornerButtonEnabled(false);
        // Resizing a section past its minimum takes space from the sections after it.
        tableView->horizontalHeader()->setCascadingSectionResizes(true);
        tableView->horizontalHeader()->setMinimumSectionSize(22);
        tableView->horizontalHeader()->setHighlightSections(false);
        // Rows show no number header; their height defaults to 22 px and can't go below it.
        tableView->verticalHeader()->setVisible(false);
        tableView->verticalHeader()->setMinimumSectionSize(22);
        tableView->verticalHeader()->setDefaultSectionSize(22);
        horizontalLayout_2->addWidget(tableView);

        // Three general choose buttons, a separator, four state buttons, then an expanding spacer
        // that keeps them all at the top of the column.
        groupBox_2 = named(new QGroupBox(window), "groupBox_2");
        verticalLayout_4 = named(new QVBoxLayout(groupBox_2), "verticalLayout_4");
        button_Choose_All = pushButton(groupBox_2, "button_Choose_All", ":/images/choose_all_16.png");
        verticalLayout_4->addWidget(button_Choose_All);
        button_Choose_Invert = pushButton(groupBox_2, "button_Choose_Invert", ":/images/choose_invert_16.png");
        verticalLayout_4->addWidget(button_Choose_Invert);
        button_Choose_None = pushButton(groupBox_2, "button_Choose_None", ":/images/choose_clear_16.png");
        verticalLayout_4->addWidget(button_Choose_None);
        line = named(new QFrame(groupBox_2), "line");
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout_4->addWidget(line);
        button_Choose_StateArm =
            pushButton(groupBox_2, "button_Choose_StateArm", ":/images/choose_statearm_16.png");
        verticalLayout_4->addWidget(button_Choose_StateArm);
        button_Choose_StateDisarm =
            pushButton(groupBox_2, "button_Choose_StateDisarm", ":/images/choose_statedisarm_16.png");
        verticalLayout_4->addWidget(button_Choose_StateDisarm);
        button_Choose_StateAlarm =
            pushButton(groupBox_2, "button_Choose_StateAlarm", ":/images/choose_statealarm_16.png");
        verticalLayout_4->addWidget(button_Choose_StateAlarm);
        button_Choose_StateInvalid =
            pushButton(groupBox_2, "button_Choose_StateInvalid", ":/images/choose_stateunknown_16.png");
        verticalLayout_4->addWidget(button_Choose_StateInvalid);
        verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        horizontalLayout_2->addWidget(groupBox_2);
        verticalLayout->addLayout(horizontalLayout_2);
    }

    // The bottom row: the total title and count on the left, a spacer, then the timestamp title
    // and value on the right.
    void setupStatus(QDialog* window)
    {
        horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
        // Zero spacing, so any gap between a title and its value must come from the texts
        // themselves.
        horizontalLayout_6->setSpacing(0);
        label_TotalTitle = named(new QLabel(window), "label_TotalTitle");
        horizontalLayout_6->addWidget(label_TotalTitle);
        label_TotalCount = named(new QLabel(window), "label_TotalCount");
        horizontalLayout_6->addWidget(label_TotalCount);
        horizontalLayout_6->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        label_TimestampTitle = named(new QLabel(window), "label_TimestampTitle");
        horizontalLayout_6->addWidget(label_TimestampTitle);
        label_TimestampValue = named(new QLabel(window), "label_TimestampValue");
        horizontalLayout_6->addWidget(label_TimestampValue);
        verticalLayout->addLayout(horizontalLayout_6);
    }
};

// Every window and dialog of both programs laid out as a Japanese desktop shows it: on an X
// server with a window manager, in the desktop's Japanese font, at the scale factor the test
// runs with (QT_SCALE_FACTOR). Each form comes up at its design size, or larger where its
// layout needs more, no control in it is squeezed below the size it needs, every tool bar
// shows a button for each of its actions, and no list scrolls sideways unless its columns
// need it.

#include "common/ScopedEnv.h"
#include "common/Tconfig.h"
#include "common/UnitFormConfigGenera.h"
#include "common/UnitFormWriterConfigGenera.h"
#include "ftp/UnitFormFtpDir.h"
#include "items/TInputComboBox.h"
#include "items/TInputDateTime.h"
#include "items/TInputEdit.h"
#include "items/TInputImage.h"
#include "items/TInputMemo.h"
#include "items/UnitFormImagePreview.h"
#include "items/UnitFormInputItemCombobox.h"
#include "items/UnitFormInputItemComboboxItem.h"
#include "items/UnitFormInputItemDate.h"
#include "items/UnitFormInputItemEdit.h"
#include "items/UnitFormInputItemImage.h"
#include "items/UnitFormInputItemMemo.h"
#include "preview/UnitFormHtmlPreview.h"
#include "producer/UnitFormMain.h"
#include "producer/UnitFormTemplateEdit.h"
#include "project/TProject.h"
#include "support/ScriptedUiService.h"
#include "support/TestDesktop.h"
#include "writer/UnitFormWriterMain.h"
#include "writer/UnitFormWriterSelectProject.h"

#include <QFontInfo>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

const QString DesktopFont = QStringLiteral("Noto Sans CJK JP");

using FormFactory = std::function<std::unique_ptr<QWidget>()>;

// A project with one item of each kind and one template, as a designer makes them.
void writeProject(const QString &path)
{
    TProject project;
    auto add = [&](std::unique_ptr<TInputBase> item, const QString &name, const QString &caption) {
        item->SetName(name);
        item->SetCaption(caption);
        project.InputItems.FElements.push_back(std::move(item));
    };
    add(std::make_unique<TInputEdit>(), QStringLiteral("title"), QStringLiteral("記事のタイトル"));
    add(std::make_unique<TInputMemo>(), QStringLiteral("body"), QStringLiteral("本文"));
    add(std::make_unique<TInputDateTime>(), QStringLiteral("date"), QStringLiteral("掲載日時"));
    auto choices = std::make_unique<TInputComboBox>();
    choices->FItems->FElements.push_back(std::make_unique<TInputComboBoxItem>(QStringLiteral("お知らせ"), QStringLiteral("info")));
    add(std::move(choices), QStringLiteral("kind"), QStringLiteral("記事の種類"));
    add(std::make_unique<TInputImage>(), QStringLiteral("photo"), QStringLiteral("写真"));
    project.HtmlTemplates.FElements.push_back(
        std::make_unique<THtmlTemplate>(QStringLiteral("記事ページ"), 0, QStringLiteral("<html><#title></html>\r\n")));
    project.SaveToFile(path);
}

// Whether `layout` or one of its nested layouts places `widget`.
bool places(const QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && places(item->layout(), widget)))
            return true;
    }
    return false;
}

// The controls on screen that a layout gave less room than they need. Only widgets that a
// layout places count: the parts of Qt's own compound controls are sized by their control.
QStringList squeezed(const QWidget *form)
{
    QStringList found;
    for (const QWidget *widget : form->findChildren<QWidget *>()) {
        const QWidget *parent = widget->parentWidget();
        if (!widget->isVisible() || !parent || !parent->layout() || !places(parent->layout(), widget))
            continue;
        const QSize needed = widget->minimumSizeHint();
        if (widget->width() < needed.width() || widget->height() < needed.height()) {
            found << QStringLiteral("%1 (%2): %3x%4, needs %5x%6")
                         .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()))
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(needed.width())
                         .arg(needed.height());
        }
    }
    return found;
}

// The actions of the form's tool bars that have no button on screen: a bar short of room hides
// the buttons that do not fit and offers their actions in its overflow menu instead.
QStringList overflowing(const QWidget *form)
{
    QStringList found;
    for (const QToolBar *bar : form->findChildren<QToolBar *>()) {
        if (!bar->isVisible())
            continue;
        for (QAction *action : bar->actions()) {
            const QWidget *button = bar->widgetForAction(action);
            if (action->isVisible() && button && !button->isVisible())
                found << QStringLiteral("%1: %2 in the overflow")
                             .arg(bar->objectName(), action->isSeparator() ? QStringLiteral("a separator") : action->text());
        }
    }
    return found;
}

// The list views on screen that show a horizontal scroll bar although every column's header and
// entries would fit into the view side by side.
QStringList needlessScrollBars(const QWidget *form)
{
    QStringList found;
    for (const QTreeView *list : form->findChildren<const QTreeView *>()) {
        if (!list->isVisible() || !list->horizontalScrollBar()->isVisible())
            continue;
        const QHeaderView *header = list->header();
        int needed = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (!header->isSectionHidden(column))
                // A tree view keeps its measure of a column's entries to itself; the item view's is public.
                needed += qMax(header->sectionSizeHint(column),
                               static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(column));
        }
        if (needed <= list->viewport()->width())
            found << QStringLiteral("%1: a horizontal scroll bar, but its columns need %2 of %3 pixels")
                         .arg(list->objectName())
                         .arg(needed)
                         .arg(list->viewport()->width());
    }
    return found;
}

// Brings `page` to the front of every tab control it lies in.
void reveal(QWidget *page)
{
    for (QWidget *child = page, *parent = page->parentWidget(); parent;
         child = parent, parent = parent->parentWidget()) {
        if (qobject_cast<QStackedWidget *>(parent) && qobject_cast<QTabWidget *>(parent->parentWidget()))
            qobject_cast<QTabWidget *>(parent->parentWidget())->setCurrentWidget(child);
    }
}

} // namespace

Q_DECLARE_METATYPE(FormFactory)

class TestFormLayouts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir FSandbox;
    ScopedEnv FEnv;
    QString FProject;
    TConfig FChooserConfig;

private slots:
    void initTestCase()
    {
        QVERIFY(FSandbox.isValid());
        FEnv.Set("XDG_CONFIG_HOME", QFile::encodeName(FSandbox.filePath(QStringLiteral("config"))));
        QApplication::setFont(QFont(DesktopFont, 10));
        QCOMPARE(QFontInfo(QApplication::font()).family(), DesktopFont);

        // Both main windows reopen this project at start, so that their input pages hold a
        // frame of each kind.
        FProject = FSandbox.filePath(QStringLiteral("site.QB"));
        writeProject(FProject);
        TConfig config;
        config.History.Add(FProject);
        config.IsOpenLastProject = true;
        config.SaveToFile();
    }

    void form_data()
    {
        QTest::addColumn<FormFactory>("make");
        QTest::addColumn<QSize>("designSize");
        QTest::addColumn<bool>("quietTabs");

        const auto row = [](const char *name, QSize design, FormFactory make, bool quietTabs = false) {
            QTest::newRow(name) << make << design << quietTabs;
        };
        row("producer main window", {426, 380}, [] { return std::make_unique<TFormMain>(); });
        row("writer main window", {426, 296}, [] { return std::make_unique<TFormWriterMain>(); });
        row("one-line item", {428, 356}, [] { return std::make_unique<TFormInputItemEdit>(nullptr); });
        row("multi-line item", {428, 356}, [] { return std::make_unique<TFormInputItemMemo>(nullptr); });
        row("date item", {428, 356}, [] { return std::make_unique<TFormInputItemDate>(nullptr); });
        row("pull-down item", {428, 356}, [] { return std::make_unique<TFormInputItemCombobox>(nullptr); });
        row("picture item", {428, 356}, [] { return std::make_unique<TFormInputItemImage>(nullptr); });
        row("choice", {428, 170}, [] { return std::make_unique<TFormInputItemComboboxItem>(nullptr); });
        row("template", {426, 354}, [] { return std::make_unique<TFormTemplateEdit>(nullptr); });
        row("producer settings", {428, 295}, [] { return std::make_unique<TFormConfigGenera>(nullptr); });
        row("writer settings", {428, 295}, [] { return std::make_unique<TFormWriterConfigGenera>(nullptr); });
        row("FTP folders", {426, 293}, [] { return std::make_unique<TFormFtpDir>(nullptr); });
        // The rendered page's browser engine is left out (its tab is laid out all the same):
        // it draws a page, not controls.
        row("page preview", {426, 350}, [] { return std::make_unique<TFormHtmlPreview>(nullptr); }, true);
        row("picture preview", {426, 350}, [] { return std::make_unique<TFormImagePreview>(nullptr); });
        row("project chooser", {426, 220}, [this] {
            auto chooser = std::make_unique<TFormWriterSelectProject>(nullptr);
            FChooserConfig.History.Add(FProject);
            chooser->SetConfig(&FChooserConfig);
            return chooser;
        });
    }

    void form()
    {
        QFETCH(FormFactory, make);
        QFETCH(QSize, designSize);
        QFETCH(bool, quietTabs);
        TScriptedUiService ui;

        const std::unique_ptr<QWidget> form = make();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The main windows reopen the project once they are on screen.
        if (qobject_cast<QMainWindow *>(form.get()))
            QTRY_VERIFY(form->windowTitle().endsWith(QStringLiteral("site.QB")));

        // At a fractional scale Qt has the window manager size windows in steps of whole device
        // pixels per logical pixel (2 at 1.5), so a resizable form may come up a pixel short.
        const QSize expected = designSize.expandedTo(form->minimumSizeHint());
        const int slack = form->devicePixelRatio() == qRound(form->devicePixelRatio()) ? 0 : 1;
        QVERIFY2(qAbs(form->width() - expected.width()) <= slack && qAbs(form->height() - expected.height()) <= slack,
                 qPrintable(QStringLiteral("%1x%2, expected %3x%4")
                                .arg(form->width()).arg(form->height()).arg(expected.width()).arg(expected.height())));
        QStringList faults = squeezed(form.get()) + overflowing(form.get()) + needlessScrollBars(form.get());
        for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
            for (int page = 0; page < tabs->count(); ++page) {
                const QSignalBlocker quiet(quietTabs ? tabs : nullptr);
                reveal(tabs->widget(page));
                QCoreApplication::processEvents();
                for (const QString &fault : squeezed(form.get()) + needlessScrollBars(form.get())) {
                    if (!faults.contains(fault))
                        faults << fault;
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

SITEWICK_DESKTOP_TEST_MAIN(TestFormLayouts)
#include "tst_formlayouts.moc"

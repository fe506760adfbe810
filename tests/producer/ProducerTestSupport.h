#pragma once

// What the producer's window tests share: a sandbox with its own settings folder, a window
// started as the program starts it, and drivers for the item and template dialogs.

#include "common/ScopedEnv.h"
#include "common/Tconfig.h"
#include "items/UnitFormInputItemCombobox.h"
#include "items/UnitFormInputItemComboboxItem.h"
#include "items/UnitFormInputItemDate.h"
#include "items/UnitFormInputItemEdit.h"
#include "items/UnitFormInputItemImage.h"
#include "items/UnitFormInputItemMemo.h"
#include "producer/UnitFormMain.h"
#include "producer/UnitFormTemplateEdit.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A temporary folder for project files and the settings (XDG_CONFIG_HOME inside it).
class ProducerSandbox
{
public:
    ProducerSandbox()
    {
        FEnv.Set("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath(QStringLiteral("config"))));
    }

    QString FilePath(const QString &name) const { return FDir.filePath(name); }
    // The window's settings file.
    static QString SettingsFile() { return TProducerConfig().GetIniFileName(); }

private:
    QTemporaryDir FDir;
    ScopedEnv FEnv;
};

// Lets the window's one-shot idle handler run.
inline void RunIdle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A main window as the program shows it, after its first idle moment.
inline std::unique_ptr<TFormMain> StartWindow()
{
    auto window = std::make_unique<TFormMain>();
    window->show();
    RunIdle();
    return window;
}

// Answers the next modal dialog of type Dialog: `fill` sets its controls, then OK is pressed.
template <typename Dialog, typename Fill>
void WhenDialogOk(Fill fill)
{
    WhenModal<Dialog>([fill](Dialog *dialog) mutable {
        fill(dialog);
        dialog->BtnOk->click();
        // A refused entry would leave the dialog open and the test waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Cancels the next modal dialog of type Dialog.
template <typename Dialog>
void WhenDialogCancel()
{
    WhenModal<Dialog>([](Dialog *dialog) { dialog->reject(); });
}

// Each kind's dialog with the two names filled in (and what its check needs besides).
inline void InsertEditItem(TFormMain &window, const QString &caption, const QString &name)
{
    WhenDialogOk<TFormInputItemEdit>([=](TFormInputItemEdit *d) {
        d->EditCaption->setText(caption);
        d->EditName->setText(name);
    });
    window.ActionInputInsertEdit->trigger();
}

inline void InsertMemoItem(TFormMain &window, const QString &caption, const QString &name)
{
    WhenDialogOk<TFormInputItemMemo>([=](TFormInputItemMemo *d) {
        d->EditCaption->setText(caption);
        d->EditName->setText(name);
    });
    window.ActionInputInsertMemo->trigger();
}

inline void InsertDateItem(TFormMain &window, const QString &caption, const QString &name, const QString &format)
{
    WhenDialogOk<TFormInputItemDate>([=](TFormInputItemDate *d) {
        d->EditCaption->setText(caption);
        d->EditName->setText(name);
        d->EditFormat->setText(format);
    });
    window.ActionInputInsertDate->trigger();
}

// The choices go in through the choice dialog, one insert each.
inline void InsertComboBoxItem(TFormMain &window, const QString &caption, const QString &name,
                               const QList<QPair<QString, QString>> &choices)
{
    WhenDialogOk<TFormInputItemCombobox>([=](TFormInputItemCombobox *d) {
        d->EditCaption->setText(caption);
        d->EditName->setText(name);
        for (const auto &choice : choices) {
            WhenDialogOk<TFormInputItemComboboxItem>([choice](TFormInputItemComboboxItem *item) {
                item->EditCaption->setText(choice.first);
                item->EditValue->setText(choice.second);
            });
            d->BtnComboboxOptionsInsert->click();
        }
    });
    window.ActionInputInsertComboBox->trigger();
}

inline void InsertImageItem(TFormMain &window, const QString &caption, const QString &name, int maxWidth,
                            int maxHeight)
{
    WhenDialogOk<TFormInputItemImage>([=](TFormInputItemImage *d) {
        d->EditCaption->setText(caption);
        d->EditName->setText(name);
        d->CheckBoxZoomOutImage->setChecked(true);
        d->EditMaxWidth->setText(QString::number(maxWidth));
        d->EditMaxHeight->setText(QString::number(maxHeight));
    });
    window.ActionInputInsertImage->trigger();
}

inline void InsertTemplate(TFormMain &window, const QString &name, int charCode, const QString &html)
{
    WhenDialogOk<TFormTemplateEdit>([=](TFormTemplateEdit *d) {
        d->EditName->setText(name);
        d->ComboBoxCharCode->setCurrentIndex(charCode);
        d->RichEditHtml->SetText(html);
    });
    window.ActionTemplateInsert->trigger();
}

// The texts of a list view's rows, columns joined by "|".
inline QStringList RowTexts(const QTreeWidget *listView)
{
    QStringList rows;
    for (int i = 0; i < listView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = listView->topLevelItem(i);
        QStringList columns;
        for (int c = 0; c < listView->columnCount(); ++c)
            columns << row->text(c);
        rows << columns.join(u'|');
    }
    return rows;
}

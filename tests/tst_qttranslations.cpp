// Qt's own windows and menus in Ukrainian: the print and file dialogs, a text
// field's context menu and the standard buttons; "Delete record?" keeps the
// English of its question with OK and Cancel.
#include "Modal.h"

#include "widgets/MessageBoxes.h"
#include "widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

namespace {

QString plain(QString text)
{
    text = text.section(u'\t', 0, 0);
    return text.remove(u'&');
}

QStringList buttonTexts(const QWidget *window)
{
    QStringList texts;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisibleTo(window) && !button->text().isEmpty())
            texts << plain(button->text());
    return texts;
}

} // namespace

class TestQtTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // English has no translation: Qt keeps its own texts.
        QVERIFY(!zevra::widgets::installQtTranslations(*qApp, QLocale(QLocale::English, QLocale::UnitedStates)));
        QVERIFY(zevra::widgets::installQtTranslations(*qApp, QLocale(QLocale::Ukrainian, QLocale::Ukraine)));
    }

    // A folder's kind in the file dialog's list, which Qt's own translation leaves in English.
    void aFolderIsATeka()
    {
        QCOMPARE(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QStringLiteral("Тека"));
    }

    void textFieldContextMenu()
    {
        QLineEdit edit(QStringLiteral("Відпустка"));
        edit.selectAll();
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                texts << plain(action->text());
        for (const char *english : {"Undo", "Redo", "Cut", "Copy", "Paste", "Delete", "Select All"})
            QVERIFY2(!texts.contains(QString::fromLatin1(english)), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("Копіювати")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("Виділити все")), qPrintable(texts.join(u'|')));
    }

    void standardButtons()
    {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QCOMPARE(plain(box.button(QDialogButtonBox::Cancel)->text()), QStringLiteral("Скасувати"));
        QCOMPARE(plain(box.button(QDialogButtonBox::Close)->text()), QStringLiteral("Закрити"));
    }

    void printDialog()
    {
        QPrinter printer;
        QPrintDialog dialog(&printer);
        dialog.show();
        const QStringList texts = buttonTexts(&dialog);
        QVERIFY2(texts.contains(QStringLiteral("Друк")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("Скасувати")), qPrintable(texts.join(u'|')));
        QVERIFY2(!texts.contains(QStringLiteral("Print")) && !texts.contains(QStringLiteral("Cancel")), qPrintable(texts.join(u'|')));
    }

    void fileDialog()
    {
        QFileDialog dialog(nullptr, QStringLiteral("Зберегти звіт як PDF"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.show();
        const QStringList texts = buttonTexts(&dialog);
        QVERIFY2(texts.contains(QStringLiteral("Скасувати")), qPrintable(texts.join(u'|')));
        QVERIFY2(!texts.contains(QStringLiteral("Save")) && !texts.contains(QStringLiteral("Cancel")), qPrintable(texts.join(u'|')));
    }

    void deleteQuestionKeepsItsEnglish()
    {
        QStringList texts;
        QString question;
        const auto watch = zevra::test::onModal<QMessageBox>([&](QMessageBox *box) {
            question = box->text();
            texts = buttonTexts(box);
            box->button(QMessageBox::Cancel)->click();
        });
        QVERIFY(!zevra::widgets::MessageBoxes::confirmDelete(nullptr));
        QVERIFY(watch->done());
        QCOMPARE(question, QStringLiteral("Delete record?"));
        texts.sort();
        QCOMPARE(texts, QStringList({QStringLiteral("Cancel"), QStringLiteral("OK")}));
    }

    void saveQuestionInUkrainian()
    {
        QStringList texts;
        const auto watch = zevra::test::onModal<QMessageBox>([&](QMessageBox *box) {
            texts = buttonTexts(box);
            box->button(QMessageBox::Cancel)->click();
        });
        zevra::widgets::MessageBoxes::askSave(nullptr);
        QVERIFY(watch->done());
        texts.sort();
        QCOMPARE(texts, QStringList({QStringLiteral("Ні"), QStringLiteral("Скасувати"), QStringLiteral("Так")}));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"

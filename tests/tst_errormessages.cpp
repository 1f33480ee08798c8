// zevra-test: both-engines
// A refusal as the clerk meets it in a real message box: our Ukrainian
// sentence is the text, the engine's own words with their code wait behind
// "Показати подробиці…" for whoever supports the clerk; an error without
// such words has no details at all.
#include "Modal.h"
#include "TestDatabase.h"

#include "data/TableObject.h"
#include "widgets/ErrorHandler.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include <new>

using namespace zevra;

class TestErrorMessages : public QObject
{
    Q_OBJECT

    struct SeenBox
    {
        QString text;
        QString detail;
        QStringList buttons;
    };

    // What the real box showed for the error that `action` throws, closed with its OK.
    static SeenBox boxFor(const std::function<void()> &action)
    {
        SeenBox seen;
        auto watch = std::make_unique<zevra::test::Watch>(
            [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; },
            [&seen] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                seen.text = box->text();
                seen.detail = box->detailedText();
                for (QAbstractButton *button : box->buttons())
                    seen.buttons << button->text();
                box->button(QMessageBox::Ok)->click();
            });
        widgets::guarded(nullptr, action);
        return seen;
    }

private Q_SLOTS:
    void init() { ZEVRA_SKIP_WITHOUT_SERVER(); }

    void engineRefusalHasItsTextBehindTheDetails()
    {
        zevra::test::TestDatabase t;
        t.addReason(1, QStringLiteral("Відпустка"));
        data::TableObject reason(&t.db());
        reason.setTableName(QStringLiteral("reason"));
        reason.open();
        const SeenBox seen = boxFor([&] {
            reason.append();
            reason.fieldByName(QStringLiteral("id_nevih"))->setValue(1);
            reason.post();
        });
        QCOMPARE(seen.text, QStringLiteral("Причина невиходу з таким номером уже є: номер має бути єдиним."));
        QVERIFY2(QRegularExpression(QStringLiteral("^.{6,} \\(\\w+\\)$"), QRegularExpression::DotMatchesEverythingOption)
                     .match(seen.detail).hasMatch(),
                 qPrintable(seen.detail));
        QVERIFY2(seen.buttons.contains(QStringLiteral("Показати подробиці…")), qPrintable(seen.buttons.join(u'|')));
        QVERIFY(seen.buttons.contains(QStringLiteral("OK")));
    }

    void errorWithoutEngineTextHasNoDetails()
    {
        const SeenBox seen = boxFor([] { throw Error(QStringLiteral("Введіть дату")); });
        QCOMPARE(seen.text, QStringLiteral("Введіть дату."));
        QCOMPARE(seen.detail, QString());
        QCOMPARE(seen.buttons, QStringList{QStringLiteral("OK")});
    }

    // Memory running out is told in Ukrainian, not as std::bad_alloc's words.
    void outOfMemoryIsTold()
    {
        const SeenBox seen = boxFor([] { throw std::bad_alloc(); });
        QCOMPARE(seen.text, outOfMemoryText());
        QCOMPARE(seen.detail, QString());
    }
};

QTEST_MAIN(TestErrorMessages)
#include "tst_errormessages.moc"

#pragma once

#include <QString>
#include <QStringList>

// The printed words of timesheet form П-5, the same on its pages and in its
// workbook. The enterprise's and the signers' captions are the titles of the
// enterprise table's columns (data::Schema).
namespace zevra::reports::p5 {

inline const QString reportTitle = QStringLiteral("Табель П-5");
inline const QString formName = QStringLiteral("Типова форма № П-5");
inline const QString approval = QStringLiteral("ЗАТВЕРДЖЕНО наказом Держкомстату України 05.12.2008 № 489");
inline const QString title = QStringLiteral("ТАБЕЛЬ обліку використання робочого часу");
inline const QString documentNumber = QStringLiteral("Номер документа");
inline const QString compiledDate = QStringLiteral("Дата складання");
// "Звітний період з 01.12.2026 по 31.12.2026".
inline const QString periodPattern = QStringLiteral("Звітний період з %1 по %2");

inline const QString numberHeading = QStringLiteral("№ з/п");
inline const QString tabNHeading = QStringLiteral("Табельний номер");
inline const QString sexHeading = QStringLiteral("Стать (ч/ж)");
inline const QString nameHeading = QStringLiteral("Прізвище, ініціали, посада (спеціальність, професія)");
inline const QString daysHeading = QStringLiteral("Відмітки про явки та неявки за числами місяця (код / годин)");
inline const QString workedHeading = QStringLiteral("Відпрацьовано за місяць");
inline const QString absencesHeading = QStringLiteral("Неявки з причин за графами (днів / годин)");
inline const QString daysCaption = QStringLiteral("днів");
inline const QString hoursCaption = QStringLiteral("годин");
inline const QString allHoursCaption = QStringLiteral("всього");
inline const QString ofWhichCaption = QStringLiteral("з них");
// The «з них» columns, in the form's order.
inline const QStringList ofWhichHeadings{QStringLiteral("надурочно"), QStringLiteral("нічних"), QStringLiteral("вечірніх"),
                                         QStringLiteral("вихідних"), QStringLiteral("святкових")};
// The cell after day 15, and a day the month does not have.
inline const QString noDay = QStringLiteral("Х");

inline const QString legendHeading = QStringLiteral("Умовні позначення");
inline const QString columnsHeading = QStringLiteral("Графи неявок");
inline const QString unmappedPattern = QStringLiteral("Причини невиходів без коду табеля (позначено «?», враховано в графі «інші»): %1");
// Before the form is shown or written, when reasons lack a code.
inline const QString unmappedWarning = QStringLiteral("Причини невиходів без коду табеля позначено в табелі «?» і враховано в графі «інші»: %1. "
                                                      "Призначте їм коди у вікні «Коди табеля».");
inline const QString signatureLine = QStringLiteral("____________________");
// Under each signature line.
inline const QString signatureCaption = QStringLiteral("(підпис)");
inline const QString signerNameCaption = QStringLiteral("(прізвище, ініціали)");
// "В (08) — Щорічна основна відпустка": a code of the legend by its letter and digit.
inline QString legendLine(const QString &letter, const QString &digit, const QString &meaning)
{
    return (digit.isEmpty() ? letter : QStringLiteral("%1 (%2)").arg(letter, digit)) + QStringLiteral(" — ") + meaning;
}

} // namespace zevra::reports::p5

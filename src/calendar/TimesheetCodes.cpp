#include "calendar/TimesheetCodes.h"

#include <QHash>

namespace zevra::calendar {

namespace {

enum Group {
    Worked = 1,
    Overtime = 2,
    Night = 3,
    Evening = 4,
    DaysOffWorked = 5,
    BusinessTrips = businessTripGroup,
    Vacations = firstAbsenceGroup, // the form's column 1
    StudyAndOtherLeave = 12, // 2
    UnpaidByAgreement = 13,  // 3
    UnpaidSuspended = 14,    // 4
    PartTime = 15,           // 5
    OtherEnterprise = 16,    // 6
    IdleTime = 17,           // 7
    Truancy = 18,            // 8
    Strikes = 19,            // 9
    Incapacity = 20,         // 10
    Other = otherAbsencesGroup,
};

} // namespace

const QList<TimesheetGroup> &timesheetGroups()
{
    static const QList<TimesheetGroup> groups{
        {Worked, u"Відпрацьовано", HoursCount::DayHours},
        {Overtime, u"Відпрацьовано: з них надурочно", HoursCount::Overtime},
        {Night, u"Відпрацьовано: з них нічних", HoursCount::Night},
        {Evening, u"Відпрацьовано: з них вечірніх", HoursCount::Evening},
        {DaysOffWorked, u"Відпрацьовано: з них вихідних і святкових", HoursCount::DayOffWork},
        {BusinessTrips, u"Відпрацьовано: службові відрядження", HoursCount::Away},
        {Vacations, u"1 Основна та додаткові відпустки", HoursCount::Absence},
        {StudyAndOtherLeave, u"2 Навчальні, творчі, в обов'язковому порядку та інші відпустки", HoursCount::Absence},
        {UnpaidByAgreement, u"3 Відпустки без збереження заробітної плати за згодою сторін", HoursCount::Absence},
        {UnpaidSuspended, u"4 Відпустки без збереження заробітної плати на період припинення робіт", HoursCount::Absence},
        {PartTime, u"5 Переведення на неповний робочий день (тиждень)", HoursCount::Absence},
        {OtherEnterprise, u"6 Тимчасове переведення на інше підприємство", HoursCount::Absence},
        {IdleTime, u"7 Простої", HoursCount::Absence},
        {Truancy, u"8 Прогули", HoursCount::Absence},
        {Strikes, u"9 Страйки", HoursCount::Absence},
        {Incapacity, u"10 Тимчасова непрацездатність", HoursCount::Absence},
        {Other, u"Інші неявки", HoursCount::Absence},
    };
    return groups;
}

QString hoursCountName(HoursCount counts)
{
    switch (counts) {
    case HoursCount::Absence: return QStringLiteral("неявка: години вираховують з норми дня");
    case HoursCount::DayHours: return QStringLiteral("відпрацьовано: години дня");
    case HoursCount::Evening: return QStringLiteral("відпрацьовано в межах дня, з них вечірніх");
    case HoursCount::Night: return QStringLiteral("відпрацьовано в межах дня, з них нічних");
    case HoursCount::Overtime: return QStringLiteral("понад норму дня, з них надурочно");
    case HoursCount::DayOffWork: return QStringLiteral("робота у вихідний або святковий день");
    case HoursCount::Away: return QStringLiteral("години дня за графіком як відпрацьовані");
    }
    return {};
}

HoursCount hoursCountOf(int group, const QVariant &stored)
{
    const int value = stored.isNull() ? 0 : stored.toInt();
    if (value >= firstHoursCount && value <= lastHoursCount)
        return HoursCount(value);
    return isAbsenceGroup(group) ? HoursCount::Absence : HoursCount::DayHours;
}

const QList<TimesheetCode> &standardTimesheetCodes()
{
    // Codes 01–14 as two independent publications of the form give them;
    // 15–30 as several agreeing secondary sources do. The groups are our
    // reading of the form's totals, which the clerk may change (business trips
    // are worked time, the day's scheduled hours, as practice records them).
    static const QList<TimesheetCode> codes{
        {workedCode, u"01", u"Години роботи, передбачені правилами внутрішнього трудового розпорядку (колективним договором)", Worked},
        {u"РС", u"02", u"Неповний робочий день (тиждень), встановлений за законодавством (ст. 56 КЗпП)", Worked},
        {u"ВЧ", u"03", u"Вечірні години", Evening},
        {u"РН", u"04", u"Нічні години", Night},
        {u"НУ", u"05", u"Надурочні години", Overtime},
        {u"РВ", u"06", u"Робота у вихідні та святкові дні", DaysOffWorked},
        {u"ВД", u"07", u"Службове відрядження", BusinessTrips},
        {u"В", u"08", u"Щорічна основна відпустка (ст. 6 Закону «Про відпустки»)", Vacations},
        {u"Д", u"09", u"Щорічна додаткова відпустка (ст. 7, 8 Закону)", Vacations},
        {u"Ч", u"10", u"Додаткова відпустка (ст. 20, 21, 30 Закону № 796-XII)", Vacations},
        {u"ТВ", u"11", u"Творча відпустка (ст. 16 Закону)", StudyAndOtherLeave},
        {u"Н", u"12", u"Додаткова відпустка у зв'язку з навчанням (ст. 13–15¹ Закону)", StudyAndOtherLeave},
        {u"НБ", u"13", u"Відпустка без збереження заробітної плати у зв'язку з навчанням (пп. 12, 13, 17 ст. 25 Закону)", StudyAndOtherLeave},
        {u"ДБ", u"14", u"Відпустка без збереження заробітної плати в обов'язковому порядку (ст. 25, крім пп. 3, 12, 13, 17)", StudyAndOtherLeave},
        {u"ДО", u"15", u"Додаткова оплачувана відпустка працівникам, які мають дітей (ст. 19 Закону)", Vacations},
        {u"ВП", u"16", u"Відпустка у зв'язку з вагітністю та пологами (ст. 17 Закону)", StudyAndOtherLeave},
        {u"ДД", u"17", u"Відпустка для догляду за дитиною до досягнення нею шестирічного віку", StudyAndOtherLeave},
        {u"НА", u"18", u"Відпустка без збереження заробітної плати за згодою сторін (ст. 26 Закону)", UnpaidByAgreement},
        {u"БЗ", u"19", u"Інші відпустки без збереження заробітної плати (на період припинення виконання робіт)", UnpaidSuspended},
        {u"НД", u"20", u"Неявки через переведення з ініціативи роботодавця на неповний робочий день (тиждень)", PartTime},
        {u"НП", u"21", u"Неявки через тимчасове переведення на інше підприємство", OtherEnterprise},
        {u"ІН", u"22", u"Інший невідпрацьований час, передбачений законодавством (державні та громадські обов'язки, донорські дні тощо)", Other},
        {u"П", u"23", u"Простої", IdleTime},
        {u"ПР", u"24", u"Прогули", Truancy},
        {u"С", u"25", u"Масові невиходи на роботу (страйки)", Strikes},
        {u"ТН", u"26", u"Тимчасова непрацездатність, що оплачується", Incapacity},
        {u"НН", u"27", u"Тимчасова непрацездатність без оплати (побутова травма тощо)", Incapacity},
        {u"НЗ", u"28", u"Неявки з нез'ясованих причин", Other},
        {u"ІВ", u"29", u"Інші неявки, передбачені колективним договором, угодами", Other},
        {u"І", u"30", u"Інші причини неявок", Other},
    };
    return codes;
}

const QList<KnownReason> &knownReasonNames()
{
    static const QList<KnownReason> names{
        {u"Щорічна відпустка", u"В"},
        {u"Лікарняний", u"ТН"},
        {u"Відрядження", u"ВД"},
        {u"Прогул", u"ПР"},
        {u"Простій", u"П"},
        {u"Навчальна відпустка", u"Н"},
        {u"Відпустка без збереження", u"НА"},
        {u"Додаткова відпустка", u"Д"},
        {u"Донорський день", u"ІН"},
        {u"Виконання держобов'язків", u"ІН"},
    };
    return names;
}

QString foldedCodeLetter(const QString &typed)
{
    // Latin capitals drawn like Ukrainian ones in every face the program uses.
    static const QHash<QChar, QChar> lookAlikes{
        {u'A', u'А'}, {u'B', u'В'}, {u'C', u'С'}, {u'E', u'Е'}, {u'H', u'Н'}, {u'I', u'І'}, {u'K', u'К'},
        {u'M', u'М'}, {u'O', u'О'}, {u'P', u'Р'}, {u'T', u'Т'}, {u'X', u'Х'}, {u'Y', u'У'},
    };
    static const QString alphabet = QStringLiteral("АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ");
    QString folded = typed.trimmed().toUpper();
    for (QChar &c : folded) {
        c = lookAlikes.value(c, c);
        if (!alphabet.contains(c))
            return {};
    }
    return folded;
}

} // namespace zevra::calendar

/*
 * Takes apart and builds the fixed-width keys of courses, plans, posts and subjects, and turns
 * stored one-letter codes into enums, labels and SQL names. Keys are padded with blanks before
 * they are cut, so short input gives blank parts instead of failing. The same position can appear
 * in several functions, once counted from 0 and once from 1, so a change of layout has to be made
 * in all of them. At the end come the tests on a student's events and on yes/no flags.
 */
#include "base/keys.h"

#include "base/dates.h"
#include "base/text.h"

namespace keys {

using base::padRight;
using base::substr;

CourseKey CourseKey::parse(QStringView key) {
    // Padding first lets k.at(9) find a character even in a short or empty key. The parts are
    // grade 0-1, division 2-3, shift 4, modality 5-8, level 9 and extra 10-11.
    const QString k = padRight(key, kCourseKeyWidth);
    return {k.mid(0, 2), k.mid(2, 2), k.mid(4, 1), k.mid(5, 4), k.at(9), k.mid(10, 2)};
}

QString CourseKey::text() const {
    // Each part is padded to its own width, so a grade "1" takes two places and the parts after it
    // stay where parse() looks for them. A null level is written as a blank for the same reason.
    return padRight(grade, 2) + padRight(division, 2) + padRight(shift, 1) + padRight(modality, 4) +
           (level.isNull() ? QChar(u' ') : level) + padRight(extra, 2);
}

PlanKey PlanKey::parse(QStringView key) {
    // A different layout from the course key: plan 0-3, grade 4-5, modality 6-9, level 10, extra
    // 11-14.
    const QString k = padRight(key, kPlanKeyWidth);
    return {k.mid(0, 4), k.mid(4, 2), k.mid(6, 4), k.at(10), k.mid(11, 4)};
}

QString PlanKey::text() const {
    return padRight(plan, 4) + padRight(grade, 2) + padRight(modality, 4) +
           (level.isNull() ? QChar(u' ') : level) + padRight(extra, 4);
}

QString planCourseKey(QStringView planKey, QStringView courseKey) {
    // The division and shift of the course follow the 15 characters of the plan key, where
    // examMatchesCourse reads them.
    return padRight(planKey, kPlanKeyWidth) + CourseKey::parse(courseKey).divisionAndShift();
}

QString planOfPlanCourse(QStringView planCourseKey) {
    return padRight(planCourseKey, kPlanCourseKeyWidth).left(kPlanKeyWidth);
}

// An unknown or blank letter counts as Terciario, so going through levelOf and levelLetter turns
// it into 'T'. levelName keeps it apart and gives an empty name.
Level levelOf(QChar letter) {
    switch (letter.unicode()) {
        case 'I':
            return Level::Inicial;
        case 'P':
            return Level::Primario;
        case 'M':
            return Level::Medio;
        default:
            return Level::Terciario;
    }
}

QChar levelLetter(Level level) {
    switch (level) {
        case Level::Inicial:
            return u'I';
        case Level::Primario:
            return u'P';
        case Level::Medio:
            return u'M';
        case Level::Terciario:
            return u'T';
    }
    return u'T';
}

QString levelName(QChar letter) {
    switch (letter.unicode()) {
        case 'I':
            return QStringLiteral("NIVEL INICIAL");
        case 'P':
            return QStringLiteral("NIVEL PRIMARIO");
        case 'M':
            return QStringLiteral("NIVEL MEDIO");
        case 'T':
            return QStringLiteral("NIVEL TERCIARIO");
        default:
            return {};
    }
}

QString gradeTable(QChar letter) {
    // Goes through levelOf, so an unknown letter still gets a table name.
    switch (levelOf(letter)) {
        case Level::Inicial:
            return QStringLiteral("inicial");
        case Level::Primario:
            return QStringLiteral("primario");
        case Level::Medio:
            return QStringLiteral("medio");
        case Level::Terciario:
            return QStringLiteral("terciari");
    }
    return QStringLiteral("terciari");
}

// Just 'I' keeps its own letter; 'P', 'M' and 'T' share 'L', so a subject key doesn't tell those
// three apart.
QChar decual(QChar levelLetter) {
    return levelLetter == u'I' ? u'I' : u'L';
}

// `position` counts from 1 and must not be lower; a place past the end reads as a blank.
static QChar charAt(QStringView s, int position) {
    return position <= s.size() ? s[position - 1] : QChar(u' ');
}

QChar levelOfCourse(QStringView courseKey) {
    // The tenth character is index 9 in CourseKey::parse.
    return charAt(courseKey, 10);
}
QChar levelOfPost(QStringView postKey) {
    // The course starts at the 8th character of a post key, which puts its tenth at 7 + 10 = 17.
    return charAt(postKey, 17);
}
QChar levelOfPlan(QStringView planKey) {
    return charAt(planKey, 11);
}

QString subjectKey(QChar levelLetter, QStringView subjectCode) {
    return QString(decual(levelLetter)) + padRight(subjectCode, kSubjectCodeWidth);
}

QString subjectCodeOf(QStringView subjectKey) {
    // Starts at the second character to skip the letter that subjectKey puts in front.
    return padRight(substr(subjectKey, 2, 3), kSubjectCodeWidth);
}

QString courseOfPost(QStringView postKey) {
    return padRight(substr(postKey, 8, kCourseKeyWidth), kCourseKeyWidth);
}

QString subjectOfPost(QStringView postKey) {
    return padRight(base::left(postKey, kSubjectKeyWidth), kSubjectKeyWidth);
}

bool isListedPost(QStringView postKey) {
    // A post key begins with its subject key, so this is the letter given by decual.
    return postKey.startsWith(u'L');
}

GradingForm gradingForm(QChar letter) {
    switch (letter.unicode()) {
        case 'E':
            return GradingForm::E;
        case 'O':
            return GradingForm::O;
        case 'T':
            return GradingForm::T;
        case 'C':
            return GradingForm::C;
        case 'B':
            return GradingForm::B;
        case 'R':
            return GradingForm::R;
        case 'D':
            return GradingForm::D;
        case 'A':
            return GradingForm::A;
        case 'U':
            return GradingForm::U;
        default:
            return GradingForm::Other;
    }
}

QChar gradingFormLetter(GradingForm form) {
    // Indexed by the enumerator's value, so the letters must keep the order of GradingForm; the
    // blank at the end answers for Other.
    static constexpr char16_t letters[] = u"EOTCBRDAU ";
    return QChar(letters[int(form)]);
}

MarkKind markKind(QStringView numolet) {
    // An empty text reads as a blank and so counts as Numeric.
    const QChar c = numolet.isEmpty() ? QChar(u' ') : numolet[0];
    switch (c.unicode()) {
        case 'L':
            return MarkKind::Letter;
        case 'A':
            return MarkKind::Adult;
        case 'U':
            return MarkKind::AnnualModule;
        default:
            return MarkKind::Numeric;
    }
}

AreaOrModule AreaOrModule::parse(QStringView areaomodu) {
    const QString k = padRight(areaomodu, 4);
    return {k.at(0), k.mid(1, 3)};
}

QString registrationText(QChar c, int year) {
    switch (c.unicode()) {
        case '0':
            return QStringLiteral("INSCRIPTO");
        case '1':
            // `year` is used in this case alone.
            return QStringLiteral("NO CURSA ") + QString::number(year);
        case '2':
            return QStringLiteral("PREINSCRIPTO");
        default:
            return {};
    }
}

// Not the same code as in exitText: '3' is a repeater's transfer here and a dismissal for
// sanctions there, and a blank means unknown here but still attending there.
QString previousYearText(QChar c) {
    switch (c.unicode()) {
        case ' ':
            return QStringLiteral("DESCONOCIDO");
        case '0':
            return QStringLiteral("PROMOVIDO");
        case '1':
            return QStringLiteral("REPITIÓ");
        case '2':
            return QStringLiteral("ING.C/PASE");
        case '3':
            return QStringLiteral("ING.C/PASE(REP)");
        case '4':
            return QStringLiteral("FINAL.C.LECTIVO");
        case '5':
            return QStringLiteral("EGRESÓ C/PASE");
        case '6':
            return QStringLiteral("LIB.x FALTAS");
        case '7':
            return QStringLiteral("LIB.x ABANDONO");
        case '8':
            return QStringLiteral("LIB.x SANCIONES");
        case '9':
            return QStringLiteral("FALLECIÓ");
        case 'D':
            return QStringLiteral("CLAUS.DOCENTE");
        default:
            return {};
    }
}

QString exitText(QChar c) {
    switch (c.unicode()) {
        case ' ':
            return QStringLiteral("CURSANDO");
        case '0':
            return QStringLiteral("EGR.C/PASE");
        case '1':
            return QStringLiteral("LIB.xFALT.");
        case '2':
            return QStringLiteral("LIB.xABAN.");
        case '3':
            return QStringLiteral("LIB.xSANC.");
        case '4':
            return QStringLiteral("FALLECIÓ");
        case 'D':
            return QStringLiteral("C.DOCENTE");
        default:
            return {};
    }
}

bool isActive(int borra, QStringView cursado) {
    // A `cursado` shorter than three characters has a blank third place and so passes.
    return borra == 0 && charAt(cursado, 3) == u' ';
}

bool isActiveThisYear(int borra, QStringView cursado) {
    // Here the first character must be present: an empty `cursado` is active but not active this
    // year.
    return isActive(borra, cursado) && charAt(cursado, 1) == u'0';
}

bool conditionIs(QStringView stored, QStringView condition) {
    // Trailing blanks are removed from `stored` alone, so a `condition` given with padding never
    // matches.
    return base::trimRight(stored) == condition;
}

bool conditionIsNone(QStringView stored) {
    return base::isBlank(stored);
}

QString absenceTypeName(int tipofalta) {
    switch (tipofalta) {
        case 1:
            return QStringLiteral("Ausente (TURNO)");
        case 2:
            return QStringLiteral("Ausente (CONTRATURNO)");
        case 3:
            return QStringLiteral("Llegó tarde (TURNO)");
        case 4:
            return QStringLiteral("Llegó tarde (CONTRATURNO)");
        case 5:
            return QStringLiteral("Ausente a Educación Física");
        case 6:
            return QStringLiteral("Retiros de Clase");
        case 7:
            return QStringLiteral("Otras novedades");
        default:
            return {};
    }
}

QString studentOrderBy(QChar orden, QStringView prefix) {
    // The prefix is put before each column as it comes, dot included: "a." with 'F' gives "a.sexo,
    // a.nombre".
    const QString p = prefix.toString();
    switch (orden.unicode()) {
        case 'F':
            return p + QStringLiteral("sexo, ") + p + QStringLiteral("nombre");
        case 'M':
            return p + QStringLiteral("sexo DESC, ") + p + QStringLiteral("nombre");
        default:
            return p + QStringLiteral("nombre");
    }
}

int examPeriodNumber(int period, int year) {
    // Period 3 of 2024 is 32024, and the two functions below take it apart by division and
    // remainder. The year must stay below 10000 or it would spill into the period.
    return period * 10000 + year;
}
int examPeriodOf(int number) {
    return number / 10000;
}
int examYearOf(int number) {
    return number % 10000;
}

QString examPeriodText(int number) {
    // Six places put the year at index 2 even for a one-digit period; 122024 gives "12/2024".
    const QString six = base::padLeft(QString::number(number), 6);
    return six.left(2) + u'/' + six.mid(2, 4);
}

bool examMatchesCourse(QStringView examCourse, QStringView courseKey) {
    const QString exam = padRight(examCourse, kPlanCourseKeyWidth);
    const QString course = padRight(courseKey, kCourseKeyWidth);
    // Compares grade, division with shift, and modality, each at its own offset in the two
    // layouts. The plan code and the level are not compared.
    return exam.mid(4, 2) == course.mid(0, 2) && exam.mid(15, 3) == course.mid(2, 3) &&
           exam.mid(6, 4) == course.mid(5, 4);
}

QString courseLabel(QStringView courseKey) {
    const CourseKey k = CourseKey::parse(courseKey);
    return k.grade + QStringLiteral("º '") + k.division + QStringLiteral("' ") + k.shift + u' ' +
           k.modality;
}

QString studentDocument(qint64 number) {
    return base::strZero(number, kDocumentWidth);
}

std::optional<qint64> documentNumber(QStringView text) {
    const QString t = base::trim(text);
    if (t.isEmpty()) return std::nullopt;
    // The digits are checked one by one because toLongLong would also take a sign; a number too
    // long for 64 bits is then refused through `ok`.
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

StudentEvent studentEvent(QChar tipo) {
    switch (tipo.unicode()) {
        case u'I':
        case u'E':
        case u'U':
        case u'K':
        case u'R':
        case u'F':
        case u'A':
        case u'S':
        case u'M':
        case u'D':
            // The cast works because these enumerators have the value of their letter. Any other
            // character becomes TransferOut, which studentEventLetter writes back as a blank.
            return StudentEvent(tipo.unicode());
        default:
            return StudentEvent::TransferOut;
    }
}

QChar studentEventLetter(StudentEvent event) {
    return event == StudentEvent::TransferOut ? QChar(u' ') : QChar(char16_t(event));
}

bool isCourseChange(StudentEvent event) {
    return event == StudentEvent::CourseChange || event == StudentEvent::ModalityChange;
}

qsizetype decidingEvent(const QList<StudentEventRow>& events) {
    qsizetype latest = -1;
    for (qsizetype i = 0; i < events.size(); ++i) {
        // With >= the later row in the list wins between equal dates: if rows 1 and 2 share the
        // latest date, the result is 2. Rows with an empty date lose to any dated one.
        if (latest < 0 || base::compareDates(events[i].fecha, events[latest].fecha) >= 0)
            latest = i;
    }
    return latest;
}

bool isLibre(const QList<StudentEventRow>& events) {
    const qsizetype i = decidingEvent(events);
    // Just the deciding event counts, so an earlier libre is undone by a later event without it;
    // no events means not libre.
    return i >= 0 && events[i].libre;
}

bool isYes(QStringView flag) {
    // An empty or other flag is neither yes nor no, so !isYes() can't stand in for isNo().
    return !flag.isEmpty() && (flag[0] == u'S' || flag[0] == u's');
}
bool isNo(QStringView flag) {
    return !flag.isEmpty() && (flag[0] == u'N' || flag[0] == u'n');
}

}  // namespace keys

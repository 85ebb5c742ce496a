#pragma once

#include "base/decimal.h"
#include "platform/sql/query_result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

// The process-wide values and the application object: what every screen may read, set by the
// start-up, the login and the screens that switch the school being worked on.
namespace app {

// School code and school year of the school being worked on; no value until a screen sets them.
inline std::optional<QString> CODI_COLEGIO;
inline std::optional<int> C_LECTIVO;
// "Today" for every rule: the computer's date until the server's is read (CALCULADIAYHORA).
inline QDate FECHASIS = QDate::currentDate();
// The school being worked on grades with learning contents; its pass mark.
inline bool CPZ = false;
inline base::Decimal NAP = 6;
// The program version: "yy.mm.dd.1" from the program file's date.
inline QString MVERSION;

// The application object.
class CMain {
  public:
    static constexpr int kQuerySlots = 9;

    CMain();

    // Query slots; only slot 1 is used: the permiso row during start-up, then the staff row
    // of the teacher who logged in.
    std::array<std::unique_ptr<sql::QueryResult>, kQuerySlots> oQuery;
    std::unique_ptr<sql::QueryResult>& slot1() { return oQuery[0]; }

    // Help texts: status-bar prompts of the menu items and tooltips of the toolbar buttons.
    QStringList mOPCIONES;

    // Seconds of the program's clock: the last accepted action (with its fraction, so that the
    // idle lock measures the elapsed time exactly) and the last keep-alive ping.
    double mESPERADORT = 0;
    long long mESPERADORP = 0;

    QString mDOCU;                   // document typed at login (8)
    QString mPROFE;                  // the teacher's name (30)
    QString mCLAVE;                  // the teacher's password once logged in
    long long mPUNTEROSEMAFORO = 0;  // id of this session's record, 0 until written

    // True once a login succeeded: before it the idle lock never asks for the password.
    bool mLOGUEADO = false;

    // Closes the main window, which ends the program through its exit path. Set by the shell;
    // it also ends every dialog still open.
    std::function<void()> closeMainWindow;
    // The contact address of the status bar and the about box (a setting).
    QString mCONTACTO;
};

// The one application object.
CMain& OMAIN();
// Starts afresh (the start-up, and tests between cases): every process-wide value and the
// application object back to their initial values.
void resetProcessValues();

// The help texts in their order.
enum Help {
    kHelpGrades,
    kHelpPlanning,
    kHelpHelp,
    kHelpAbout,
    kHelpExit,
    kHelpNotices,
    kHelpProgrammes,
    kHelpForms,
    kHelpStaff,
    kHelpSchoolMails,
    kHelpStudents,
    kHelpSalary,
    kHelpExamBoards,
    kHelpExamRecords,
};
const QString& helpText(Help which);

}  // namespace app

#pragma once

#include "accounts/accounts.h"
#include "app/app.h"
#include "app/app_fixture.h"
#include "app/messages.h"
#include "platform/gui/driver.h"
#include "shell/features.h"
#include "smtp_sink.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <ostream>
#include <vector>

inline const QString kWrongTitle = QStringLiteral("Clave Errónea!");
inline const QString kDeniedTitle = QStringLiteral("Acceso Denegado!");
inline const QString kClosingDates = QStringLiteral(
    "Info|Estimado docente|Las fechas de Cierre de Trimestre y/o Cuatrimestre, fue, es y será "
    "fijada por el Establecimiento, por lo que, si no está conforme con la misma, deberá "
    "dirigirse al mismo y hacer el reclamo correspondiente. Muchas gracias!");

// A test database with a teacher in each state of an account, the program's connection on it
// (server clock pinned by start()) and the kit's driver.
class AccountsFixture : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        app::connectMessagesToKit();
        app::MVERSION = QStringLiteral("26.05.13.1");
        accounts::setSupportFolder(home.path());
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio) VALUES ('0150', 'ESCUELA NORMAL');\n"
            "INSERT INTO personal (codigo, nombre, password, pregunta, respuesta, email, mensaje, "
            "bloqueado, fechanaci) VALUES "
            "('20111222', 'GÓMEZ, LAURA BEATRIZ', 'pizarra', 3, 'tiza', 'laura@example.org', '', "
            "'N', '1980-07-21'),"
            "('30000001', 'BLANCO, ANA', NULL, 0, NULL, NULL, '', 'N', NULL),"
            "('30000002', 'CERRADO, LUIS', 'BLOQUEADA', 2, 'perro', NULL, '', 'N', NULL),"
            "('30000003', 'AVISADO, PEDRO', 'tiza1', 2, 'gato', NULL, ' Pase por secretaría ', "
            "'s', '1990-05-13'),"
            "('30000004', 'FESTEJO, MARA', 'globo', 2, 'gato', 'mara@example.org', '', 'N', "
            "'1985-05-13')"));
    }

    void start(const QDateTime& clock = QDateTime(QDate(2026, 5, 13), QTime(10, 20, 30))) {
        connect(clock);
    }

    // Types the document and leaves the field (once, whether or not the picture passed the
    // focus on by itself).
    static void typeDocument(gui::Screen& s, const QString& doc) {
        s.type(10, doc);
        if (s.focused(10)) s.leave(10);
    }

    // Types each password and presses "&Ingresar" while the dialog is open.
    static void tryPasswords(gui::Screen& s, const QStringList& passwords) {
        for (const QString& p : passwords) {
            if (!s.isOpen()) return;
            s.type(20, p);
            s.press(30);
        }
        if (s.isOpen()) s.close();
    }

    // The MEN_ERROR pop-ups shown: their control 103 texts, each checked to close after 3 s.
    void watchPopups() {
        drv.on("MEN_ERROR", [this](gui::Screen& s) {
            popups << s.text(103);
            s.advance(2.5);
            EXPECT_TRUE(s.isOpen()) << "the pop-up stays for 3 seconds";
            s.advance(0.5);
            EXPECT_FALSE(s.isOpen());
        });
    }

    int sessionRecords() {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM semaforo_pradelix")).toInt();
    }

    // The [smtp] group of the settings file: the loopback server at `port`.
    void useMailServer(int port, const QString& moreLines = {}) {
        writeSettings(QStringLiteral("[smtp]\nhost=127.0.0.1\nport=%1\naccount=mesa\n"
                                     "password=\"secreto\"\nsender=mesa.ayuda@escuelas.example\n"
                                     "tls=off\n")
                          .arg(port) +
                      moreLines);
    }

    QStringList popups;
};

using testsupport::SmtpSink;

// The student record form against the private MariaDB server, driven offscreen: opening in new
// and change mode from the student list, the pages' values and enabling, the check of a new
// document number and the CUIL of a stored record.
#include "students/record_queries.h"
#include "students/record_save.h"
#include "students/record_screen.h"
#include "students/students.h"

#include "app/app.h"
#include "platform/camera/camera.h"
#include "platform/camera/capture_window.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui.h"
#include "read_sweep.h"
#include "screen_fixture.h"

#include "platform/os/files.h"
#include "platform/os/program_temp.h"
#include "platform/zip/zip.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using gui::Screen;

const QString kTeacher = QStringLiteral("20111222");

// A one-colour JPEG picture written into `dir`: its path.
QString jpegIn(const QTemporaryDir& dir, const QString& name, Qt::GlobalColor colour) {
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(dir.path()).filePath(name);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
}

class RecordForm : public testsupport::ScreenFixture {
  protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        connect();
        app::OMAIN().mDOCU = kTeacher;
        students::studentListHooks() = {};
        students::recordSave() = {};
        students::installRecordForm();
        db.exec(QStringLiteral(
            "INSERT INTO parametros (codigo, colegio, c_lectivo, ciudad) VALUES "
            "('0150', 'ESCUELA NORMAL', 2026, '5501');\n"
            "INSERT INTO niveles (colegio, codigo, nombre, orden, inicio, final, legajo) VALUES "
            "('0150', 'P', 'NIVEL PRIMARIO', 'A', '2026-03-02', '2026-12-18', 41);\n"
            "INSERT INTO c_prece (codigo, colegio, curso) VALUES ('20111222', '0150', ' 1A "
            "M0001P');\n"
            "INSERT INTO cursos (colegio, codigo, plan, actual, contratu) VALUES "
            "('0150', ' 1A M0001P', 'P001 10001P', 1, '-');\n"
            "INSERT INTO locali (codigo, ciudad, provincia, departa, pais) VALUES "
            "('5501', 'GODOY CRUZ', 'MENDOZA', 'GODOY CRUZ', 'ARGENTINA'), "
            "('5500', 'MENDOZA', 'MENDOZA', 'CAPITAL', 'ARGENTINA');\n"
            "INSERT INTO tipodocu (codigo, nombre) VALUES ('DNI', 'D.N.I.'), ('PAS', "
            "'PASAPORTE');\n"
            "INSERT INTO sangre (codigo, descri) VALUES ('0+', '0 RH+');\n"
            "INSERT INTO ocupa (colegio, codigo, descri) VALUES ('0150', '001', 'DOCENTE');\n"
            "INSERT INTO vacuna (identi, descri) VALUES ('BCG', 'BCG'), ('SABI', 'SABIN');\n"
            "INSERT INTO alumnos (colegio, codigo, tido, nombre, sft_apell, sft_nombr, sexo, "
            "cursado, clave, borra, fechanaci, fecing, legajo, cod_ciu, cod_ciu_na, ciu_mad, cuil) "
            "VALUES ('0150', '40000001', 'DNI', 'PEREZ, ANA', 'PEREZ', 'ANA', 'F', '00 ', "
            "' 1A M0001P', 0, '2019-04-01', '2026-03-02', 7, '5500', '5501', '5500', "
            "'27-99999999-9');\n"
            // The same person's record at another school, and a person only known there.
            "INSERT INTO alumnos (colegio, codigo, tido, nombre, sft_apell, sft_nombr, sexo, "
            "cursado, clave, borra, fechanaci, cuil, cer_p_f, seguro) VALUES "
            "('0999', '40000001', 'DNI', 'PEREZ, ANA', 'PEREZ', 'ANA', 'F', '00 ', ' 1A M0001P', "
            "0, '2019-04-01', '', 1, 1), "
            "('0999', '40000002', 'PAS', 'GOMEZ, LUIS', 'GOMEZ', 'LUIS', 'M', '00 ', ' 1A M0001P', "
            "0, '2018-02-03', '20-40000002-5', 1, 1);\n"
            "INSERT INTO vacalu (colegio, codigo, identi) VALUES ('0150', '40000001', 'SABI'), "
            "('0999', '40000002', 'BCG')"));
    }
    void TearDown() override {
        students::studentListHooks() = {};
        students::recordSave() = {};
        ScreenFixture::TearDown();
    }
    // Opens the list, presses "Nuevo" (102) or "Modifica" (103) and runs `form` in the record
    // form.
    void openForm(int button, std::function<void(Screen&)> form) {
        drv.on("AM_ALUMNOS", [&, button](Screen& s) {
            s.press(button);
            s.press(105);
        });
        drv.on("FICHALUMNO", [&](Screen& s) {
            form(s);
            if (s.isOpen()) s.press(104);
        });
        students::ALUMNOS();
    }
    // Opens the record form, the vaccine picker from page 4 and saves, `times` times: the
    // vaccine lists each save got.
    QList<QList<int>> vaccinesSaved(int times) {
        QList<QList<int>> seen;
        students::recordSave() = [&](students::RecordForm& form, const students::FocusControl&) {
            seen << form.values.vaccines;
            return qint64(0);
        };
        openForm(103, [&](Screen& s) {
            for (int i = 0; i < times; ++i) {
                s.page(1000, 4).press(104);
                s.press(103);
            }
        });
        return seen;
    }
};

TEST_F(RecordForm, OpensInNewModeWithTheDefaults) {
    bool ran = false;
    openForm(102, [&](Screen& s) {
        ran = true;
        EXPECT_EQ(s.title(), "Alta de Alumnos");
        EXPECT_EQ(s.text(100), "Cursará Ciclo Lectivo 2026");
        EXPECT_EQ(s.text(103), "Grabar nuevo Alumno");
        EXPECT_FALSE(s.visible(102));
        Screen p1 = s.page(1000, 1);
        EXPECT_EQ(p1.text(101), "");
        EXPECT_EQ(p1.text(111), "GODOY CRUZ (5501) MENDOZA");
        EXPECT_EQ(p1.text(113), "5501");
        EXPECT_EQ(p1.text(114), "MENDOZA-GODOY CRUZ-ARGENTINA");
        EXPECT_EQ(p1.text(109), "13-05-2026");
        Screen p2 = s.page(1000, 2);
        EXPECT_EQ(p2.text(115), "GODOY CRUZ") << "the mother's town alone";
        Screen p3 = s.page(1000, 3);
        EXPECT_EQ(p3.text(101), "NIVEL PRIMARIO");
        EXPECT_TRUE(p3.enabled(101));
        EXPECT_EQ(p3.text(103).trimmed(), "42");
        EXPECT_EQ(p3.text(105), "13-05-2026");
        EXPECT_EQ(p3.text(111), "Sala/Grado/Curso a inscribir");
        EXPECT_EQ(p3.text(112), "") << "on the blank course";
        EXPECT_TRUE(p3.enabled(112));
        EXPECT_TRUE(p3.enabled(116));
        EXPECT_FALSE(p3.enabled(117));
        EXPECT_FALSE(p3.enabled(110));
        EXPECT_FALSE(p3.visible(122));
        EXPECT_FALSE(p3.visible(113));
        Screen p4 = s.page(1000, 4);
        EXPECT_TRUE(p4.enabled(112));
        EXPECT_FALSE(p4.enabled(113));
        EXPECT_FALSE(p4.enabled(109));
        p4.check(112, true);
        EXPECT_TRUE(p4.enabled(113));
        EXPECT_TRUE(p4.enabled(109));
        p4.check(109, true);
        EXPECT_TRUE(p4.enabled(111));
        p3.check(116, true);
        EXPECT_TRUE(p3.enabled(117));
        // The course list offers the opened course.
        p3.choose(112, 2);
        EXPECT_EQ(p3.text(112), " 1º 'A ' M 0001");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(app::CODI_COLEGIO.value_or(""), "0150");
    EXPECT_EQ(app::C_LECTIVO.value_or(0), 2026);
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// A document of this school is refused; one of another school is copied on Yes and refused on
// No; the copied record keeps its stored CUIL and none of the other school's flags.
TEST_F(RecordForm, NewDocumentCheck) {
    drv.answerNo();
    drv.answerYes();
    openForm(102, [&](Screen& s) {
        Screen p1 = s.page(1000, 1);
        p1.type(103, "40000001");  // the full field passes the focus on
        EXPECT_EQ(p1.focusedId(), 103);
        ASSERT_EQ(drv.messages().size(), 1);
        EXPECT_EQ(drv.messages()[0].title, "Atención");
        EXPECT_EQ(drv.messages()[0].text,
                  "El Documento Nº 40000001 ya está registrado en la Base de Datos,\r\n"
                  "corresponde a: PEREZ, ANA, es imposible volver a darlo de alta...");

        p1.type(103, "\b\b\b\b\b\b\b\b40000002");
        EXPECT_EQ(p1.focusedId(), 103) << "the copy declined";
        ASSERT_EQ(drv.messages().size(), 2);
        EXPECT_EQ(drv.messages()[1].text,
                  "El Documento Nº 40000002 corresponde a GOMEZ, LUIS, desea recuperar los "
                  "datos de la Ficha del mismo?");
        EXPECT_EQ(p1.text(106).trimmed(), "");

        p1.leave(103);
        EXPECT_EQ(p1.text(106).trimmed(), "GOMEZ");
        EXPECT_EQ(p1.text(101), "PASAPORTE");
        EXPECT_EQ(p1.text(119), "20-40000002-5");
        EXPECT_EQ(s.page(1000, 3).text(103).trimmed(), "42");
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The check of a new document whose read of the school's students, or of every school's, is
// refused keeps the focus in the field, as a refusal of the check would: the number of a
// student already stored does not pass for a new one.
TEST_F(RecordForm, ARefusedReadOfTheNewDocumentCheckKeepsTheField) {
    for (const char* document : {"40000001", "40000002"}) {
        SCOPED_TRACE(document);
        openForm(102, [&](Screen& s) {
            Screen p1 = s.page(1000, 1);
            drv.clear();
            // The first read the check makes: the school's students of that document.
            db::server()->failStatement(1);
            p1.type(103, QString::fromUtf8(document));
            EXPECT_EQ(p1.focusedId(), 103);
            ASSERT_EQ(drv.messages().size(), 1) << trace();
            EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::Stop);
            EXPECT_EQ(p1.text(106).trimmed(), "");
        });
    }
}

// The record form's opening, new and change, with each of its reads refused in turn: the error
// box alone, and the form not open, so that nothing of it can be saved.
TEST_F(RecordForm, EveryRefusedReadOfTheOpeningStopsIt) {
    db.exec(
        "INSERT INTO fotos (codigo, fotografia) VALUES ('40000001', 'PK');\n"
        "INSERT INTO documentacion (colegio, codigo, documentacion, nombrearchivo) VALUES "
        "('0150', '40000001', 'PARTIDA', 'partida.pdf');\n"
        "INSERT INTO a_plan (colegio, codigo, materia, posicion) VALUES "
        "('0150', 'P001 10001P', 'A01', 1)");
    struct Case {
        const char* name;
        int button;  // 102 "Nuevo", 103 "Modifica"
    };
    for (const Case& c : {Case{"change", 103}, Case{"new", 102}}) {
        SCOPED_TRACE(c.name);
        bool tryWrite = false;
        testsupport::ReadSweeper* sweeper = nullptr;
        drv.on("AM_ALUMNOS", [&](Screen& s) {
            sweeper->from();  // the student list and what it opens
            s.press(c.button);
            s.press(105);
        });
        drv.on("FICHALUMNO", [&](Screen& s) {
            if (tryWrite && s.isOpen()) {
                sweeper->writing();
                drv.answerYes();
                s.press(103);
            }
            if (s.isOpen()) s.press(104);
        });
        testsupport::ReadSweeper sweep(db, *db::server(), drv,
                                       {"alumnos", "vacalu", "documentacion", "fotos", "primario"},
                                       [&](bool write) {
                                           tryWrite = write;
                                           students::ALUMNOS();
                                       });
        sweeper = &sweep;
        const testsupport::ReadSweep r = sweep.run();
        EXPECT_GT(r.points, 8);
        EXPECT_TRUE(r.clean()) << r.faults.join(u'\n').toStdString();
        r.print(QStringLiteral("record form opening, ") + QString::fromLatin1(c.name));
    }
}

// Copying a record found at another school, with each read after the question refused in
// turn (vaccines, documents, photo, the courses): the question, the error box, and nothing of
// the found record taken; the focus stays in the field.
TEST_F(RecordForm, ARefusedReadOfTheCopiedRecordTakesNothing) {
    for (int n = 3; n <= 6; ++n) {
        SCOPED_TRACE(n);
        openForm(102, [&](Screen& s) {
            Screen p1 = s.page(1000, 1);
            drv.clear();
            drv.answerYes();  // copy the found record
            db::server()->failStatement(n);
            p1.type(103, "40000002");
            db::server()->failStatements({});
            EXPECT_EQ(p1.focusedId(), 103);
            ASSERT_EQ(drv.messages().size(), 2) << trace();
            EXPECT_EQ(drv.messages()[0].kind, gui::MsgKind::YesNo);
            EXPECT_EQ(drv.messages()[1].kind, gui::MsgKind::Stop);
            EXPECT_EQ(p1.text(106).trimmed(), "");
            EXPECT_EQ(p1.text(101), "");
        });
    }
}

TEST_F(RecordForm, OpensAStoredRecordInChangeMode) {
    openForm(103, [&](Screen& s) {
        EXPECT_EQ(s.title(), "Modificación de Alumnos");
        EXPECT_EQ(s.text(103), "Grabar modificaciones del Alumno");
        Screen p1 = s.page(1000, 1);
        EXPECT_EQ(p1.text(106).trimmed(), "PEREZ");
        EXPECT_EQ(p1.text(103), "40000001");
        EXPECT_EQ(p1.text(111), "MENDOZA (5500) MENDOZA");
        EXPECT_EQ(p1.text(117), "5501");
        // Tabbing through the document keeps the stored CUIL.
        EXPECT_EQ(p1.text(119), "27-99999999-9");
        p1.leave(103);
        EXPECT_EQ(p1.text(119), "27-99999999-9");
        // Changing the sex computes it.
        p1.select(105);
        EXPECT_EQ(p1.text(119), "20-40000001-9");
        EXPECT_EQ(s.page(1000, 2).text(115), "MENDOZA");
        Screen p3 = s.page(1000, 3);
        EXPECT_FALSE(p3.enabled(101)) << "the level is chosen in new mode only";
        EXPECT_FALSE(p3.enabled(112)) << "borra 0";
        EXPECT_FALSE(p3.enabled(116));
        EXPECT_EQ(p3.text(112), " 1º 'A ' M 0001");
        EXPECT_EQ(p3.text(103).trimmed(), "7");
        EXPECT_FALSE(s.page(1000, 4).enabled(112));
        EXPECT_TRUE(s.enabled(103)) << "the save is joined";
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    const auto v = students::studentVaccines(*db::server(), "0150", "40000001");
    EXPECT_EQ(v, (QList<int>{2}));
}

// Page 6: a document is added from a file, consulted and downloaded (asking before a file of
// the same name is replaced), changed and deleted, all in memory; the buttons follow the list.
TEST_F(RecordForm, DocumentsPageEditsTheListInMemory) {
    QTemporaryDir dir;
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes.append(char(b));
    const QString source = QDir(dir.path()).filePath("DNI frente.pdf");
    ASSERT_TRUE(os::writeFileWhole(source, bytes));
    const QString out = QDir(dir.path()).filePath("bajada");
    ASSERT_TRUE(QDir().mkpath(out));

    drv.once("DOCU_ALUMNOS", [&](Screen& d) {
        EXPECT_EQ(d.title(), "Alta de Documentación");
        EXPECT_FALSE(d.visible(104));
        EXPECT_EQ(d.text(105), "Grabar");
        d.press(105);  // blank description
        d.paste(101, "DNI");
        d.press(105);  // no file chosen
        drv.pick(source);
        d.press(103);
        EXPECT_EQ(d.text(102), source);
        d.press(105);
        EXPECT_FALSE(d.isOpen());
    });
    drv.once("DOCU_ALUMNOS", [&](Screen& d) {
        EXPECT_EQ(d.title(), "Consulta de Documentación");
        EXPECT_FALSE(d.visible(103));
        EXPECT_FALSE(d.visible(105));
        EXPECT_EQ(d.text(102), "DNI frente.pdf");
        drv.pick(out);
        d.press(104);
        drv.pick(out);
        drv.answerNo();  // the file is there now: keep it
        d.press(104);
        d.press(106);
    });
    drv.once("DOCU_ALUMNOS", [&](Screen& d) {
        EXPECT_EQ(d.title(), "Modificación de Documentación");
        d.paste(101, " 2");
        d.press(105);
    });
    drv.once("DOCU_ALUMNOS", [&](Screen& d) {
        EXPECT_EQ(d.title(), "Baja de Documentación");
        EXPECT_EQ(d.text(105), "Borrar");
        d.press(105);
    });
    openForm(103, [&](Screen& s) {
        Screen p6 = s.page(1000, 6);
        EXPECT_FALSE(p6.enabled(102));
        EXPECT_FALSE(p6.enabled(103));
        p6.press(101);
        auto docs = p6.browse(104);
        ASSERT_EQ(docs.rows(), 1);
        EXPECT_EQ(docs.cell(0, 0), "DNI");
        EXPECT_EQ(docs.cell(0, 1), "DNI frente.pdf");
        EXPECT_TRUE(p6.enabled(102));
        EXPECT_TRUE(p6.enabled(103));
        docs.doubleClick(0);
        p6.press(103);
        EXPECT_EQ(docs.cell(0, 0), "DNI 2");
        EXPECT_EQ(docs.cell(0, 1), "DNI frente.pdf");
        p6.press(102);
        EXPECT_EQ(docs.rows(), 0);
        EXPECT_FALSE(p6.enabled(102));
        EXPECT_FALSE(p6.enabled(103));
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_EQ(os::readFileWhole(QDir(out).filePath("DNI frente.pdf")), bytes);
    QStringList texts;
    for (const auto& m : drv.messages()) texts << m.text;
    EXPECT_EQ(texts.value(0), "El nombre de lA documentación no puede estar en blanco...");
    EXPECT_EQ(texts.value(1), "No existe el Archivo seleccionado...");
    EXPECT_TRUE(texts.value(2).startsWith("El archivo seleccionado ha sido grabado en: \r\n"))
        << texts.value(2).toStdString();
    EXPECT_TRUE(texts.value(3).endsWith("ya existe. ¿Desea reemplazarlo?"));
    EXPECT_EQ(texts.size(), 4);
}

// A document's archive survives the server byte for byte, and its file comes back whole.
TEST_F(RecordForm, DocumentArchiveRoundTripThroughTheServer) {
    QByteArray bytes;
    for (int round = 0; round < 4; ++round)
        for (int b = 0; b < 256; ++b) bytes.append(char(b));
    const std::optional<QByteArray> archive = zip::pack("partida.pdf", bytes);
    ASSERT_TRUE(archive);
    ASSERT_TRUE(db::server()->Insert(
        "documentacion", {"colegio", "codigo", "documentacion", "nombrearchivo", "archivo"},
        {base::Value::text("0150"), base::Value::text("40000001"), base::Value::text("PARTIDA"),
         base::Value::text("partida.pdf"), base::Value::blob(*archive)}));
    const auto docs = students::studentDocuments(*db::server(), "0150", "40000001").value();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].archive, *archive);
    const zip::Unpacked back = zip::firstEntry(docs[0].archive);
    EXPECT_EQ(back.refusal, zip::Refusal::None);
    EXPECT_EQ(back.entry.name, "partida.pdf");
    EXPECT_EQ(back.entry.data, bytes);
}

// The photo: the stored one is unpacked into a private folder of the form's own and shown;
// a picture picked from a file replaces it only on "&Aceptar"; the folder goes with the form.
TEST_F(RecordForm, PhotoFromTheStoreAndFromAFile) {
    QTemporaryDir dir;
    const QString stored = jpegIn(dir, "ana.jpg", Qt::red);
    const QString other = jpegIn(dir, "otra.jpg", Qt::blue);
    ASSERT_TRUE(db::server()->Insert(
        "fotos", {"codigo", "fotografia"},
        {base::Value::text("40000001"), base::Value::blob(*zip::packFile(stored))}));

    drv.once("FOTOS", [&](Screen& p) {
        EXPECT_EQ(p.title(), "Fotografía del Alumnos");
        EXPECT_TRUE(p.enabled(101));
        drv.pick(other);
        p.press(102);
        p.press(104);  // "&Salir": the stored photo stays
    });
    drv.once("FOTOS", [&](Screen& p) {
        drv.pick(other);
        p.press(102);
        p.press(103);
    });
    QStringList paths;  // the form's photo path at each press of the save button
    students::recordSave() = [&](students::RecordForm& form, const students::FocusControl&) {
        paths << form.photoPath;
        return qint64(0);
    };
    openForm(103, [&](Screen& s) {
        s.press(103);
        s.press(101);
        s.press(103);
        s.press(101);
        s.press(103);
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_EQ(paths.size(), 3);
    EXPECT_TRUE(paths[0].startsWith(os::programTempDir() + "/foto-")) << paths[0].toStdString();
    EXPECT_TRUE(paths[0].endsWith("/ana.jpg"));
    EXPECT_EQ(paths[1], paths[0]);
    EXPECT_EQ(paths[2], other);
    EXPECT_FALSE(QFileInfo::exists(paths[0]));
    // Nothing of the form is left in the program's temporary folder.
    const QDir temp(os::programTempDir());
    EXPECT_TRUE(temp.entryList({"foto-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A camera of the test's own: its frames are one colour, and it can refuse to start, give no
// frame yet, or fail while running.
struct FakeCamera {
    QColor colour = Qt::green;
    QString refusal;  // start() fails with it when not empty
    bool frames = true;
    camera::Source* running = nullptr;

    class Source final : public camera::Source {
      public:
        explicit Source(FakeCamera& c) : c_(c) {}
        ~Source() override {
            if (c_.running == this) c_.running = nullptr;
        }
        bool start(QString& error) override {
            if (!c_.refusal.isEmpty()) {
                error = c_.refusal;
                return false;
            }
            c_.running = this;
            return true;
        }
        void stop() override {
            if (c_.running == this) c_.running = nullptr;
        }
        QImage frame() const override {
            if (c_.running != this || !c_.frames) return {};
            QImage image(640, 480, QImage::Format_RGB32);
            image.fill(c_.colour);
            return image;
        }

      private:
        FakeCamera& c_;
    };

    void install() {
        camera::setSourceFactory([this] { return std::make_unique<Source>(*this); });
    }
};

static QColor centreOf(const QString& path) {
    const QImage image(path);
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

static bool near(const QColor& a, const QColor& b) {  // JPEG is lossy
    return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
           std::abs(a.blue() - b.blue()) < 16;
}

class Webcam : public RecordForm {
  protected:
    void TearDown() override {
        camera::setSourceFactory({});
        RecordForm::TearDown();
    }
    // The photo path the form holds at each press of the save button.
    QStringList savedPhotoPaths() {
        QStringList paths;
        students::recordSave() = [&](students::RecordForm& form, const students::FocusControl&) {
            paths << form.photoPath;
            colours << centreOf(form.photoPath);
            windowLeftOpen |= camera::probe::isOpen() || cam.running;
            return qint64(0);
        };
        openForm(103, [&](Screen& s) {
            for (int i = 0; i < photoDialogs; ++i) {
                s.press(101);  // the photo dialog
                s.press(103);  // save: records the path
            }
        });
        return paths;
    }
    int photoDialogs = 1;
    QList<QColor> colours;        // the photo's colour at each save
    bool windowLeftOpen = false;  // the capture window or the camera outlived a photo dialog
    FakeCamera cam;
};

// The webcam window follows the camera's state; a capture closes it and becomes the dialog's
// picture and, on "&Aceptar", the form's photo; a later capture left with "&Salir" keeps it.
TEST_F(Webcam, ACaptureBecomesThePhoto) {
    cam.install();
    const auto states = [] {
        return QList<bool>{camera::probe::menuEnabled("Iniciar Dispositivo de Captura..."),
                           camera::probe::menuEnabled("Parar Dispositivo de Captura..."),
                           camera::probe::menuEnabled("Capturar Fotografía..."),
                           camera::probe::buttonEnabled()};
    };
    const QList<bool> connected{false, true, true, true};
    const QList<bool> disconnected{true, false, false, false};
    drv.once("FOTOS", [&](Screen& p) {
        p.press(101);
        ASSERT_TRUE(camera::probe::isOpen());
        EXPECT_EQ(camera::probe::title(), "Capturar Fotografía");
        EXPECT_EQ(camera::probe::menuItems(), QStringList({"Iniciar Dispositivo de Captura...",
                                                           "Parar Dispositivo de Captura...", "",
                                                           "Capturar Fotografía...", "", "Salir"}));
        EXPECT_EQ(camera::probe::viewGeometry(), QRect(30, 30, 480, 360));
        EXPECT_EQ(camera::probe::buttonGeometry(), QRect(125, 400, 250, 33));
        EXPECT_EQ(states(), connected);
        camera::probe::refresh();
        EXPECT_EQ(camera::probe::view().size(), QSize(480, 360));
        EXPECT_EQ(camera::probe::view().pixelColor(10, 10), QColor(Qt::green));
        camera::probe::choose("Parar Dispositivo de Captura...");
        EXPECT_EQ(states(), disconnected);
        EXPECT_EQ(cam.running, nullptr);
        EXPECT_TRUE(camera::probe::view().isNull());
        camera::probe::pressButton();  // disabled: nothing
        EXPECT_TRUE(camera::probe::isOpen());
        camera::probe::choose("Iniciar Dispositivo de Captura...");
        EXPECT_EQ(states(), connected);
        camera::probe::pressButton();
        EXPECT_FALSE(camera::probe::isOpen()) << "the capture closes the window";
        EXPECT_EQ(cam.running, nullptr) << "and releases the camera";
        p.press(103);
    });
    drv.once("FOTOS", [&](Screen& p) {
        cam.colour = Qt::blue;
        p.press(101);
        camera::probe::choose("Capturar Fotografía...");
        EXPECT_FALSE(camera::probe::isOpen());
        p.press(104);  // "&Salir": the first capture stays the photo
    });
    drv.once("FOTOS", [&](Screen& p) {
        p.press(101);
        EXPECT_TRUE(camera::probe::isOpen());
        p.press(104);  // the window closes with the photo dialog
    });
    photoDialogs = 3;
    const QStringList paths = savedPhotoPaths();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_TRUE(drv.messages().isEmpty()) << trace();
    ASSERT_EQ(paths.size(), 3);
    const QString folder = QFileInfo(paths[0]).absolutePath();
    EXPECT_TRUE(folder.startsWith(os::programTempDir() + "/foto-")) << paths[0].toStdString();
    EXPECT_TRUE(QFileInfo(paths[0]).fileName().startsWith("AUX"));
    EXPECT_TRUE(paths[0].endsWith(".JPG"));
    EXPECT_EQ(paths[1], paths[0]);
    EXPECT_EQ(paths[2], paths[0]);
    ASSERT_EQ(colours.size(), 3);
    for (const QColor& c : colours)  // the blue capture left with "&Salir" touched nothing
        EXPECT_TRUE(near(c, Qt::green)) << c.name().toStdString();
    EXPECT_FALSE(windowLeftOpen);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the form's folder goes with it";
}

// The capture's file, and what the form then holds, checked while the form is open.
TEST_F(Webcam, TheCaptureIsAJpegOfTheFrame) {
    cam.install();
    cam.colour = QColor(200, 40, 40);
    drv.once("FOTOS", [&](Screen& p) {
        p.press(101);
        camera::probe::pressButton();
        p.press(103);
    });
    QString path;
    QColor colour;
    QByteArray format;
    QStringList files;
    students::recordSave() = [&](students::RecordForm& form, const students::FocusControl&) {
        path = form.photoPath;
        colour = centreOf(path);
        format = QImageReader(path).format();
        files = QFileInfo(path).dir().entryList(QDir::Files);
        return qint64(0);
    };
    openForm(103, [&](Screen& s) {
        s.press(101);
        s.press(103);
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    EXPECT_EQ(format, "jpeg");
    EXPECT_TRUE(near(colour, QColor(200, 40, 40))) << colour.name().toStdString();
    EXPECT_EQ(files, QStringList{QFileInfo(path).fileName()}) << "no bitmap left beside it";
}

// No camera, a camera that will not start, one with no frame yet and one that fails while
// running: each says so, and the photo is left as it was.
TEST_F(Webcam, FailuresAreReportedAndLeaveThePhoto) {
    drv.once("FOTOS", [&](Screen& p) {
        camera::setSourceFactory([] { return std::unique_ptr<camera::Source>(); });
        p.press(101);
        EXPECT_FALSE(camera::probe::isOpen());

        cam.install();
        cam.refusal = "El dispositivo está ocupado";
        p.press(101);
        ASSERT_TRUE(camera::probe::isOpen());
        EXPECT_TRUE(camera::probe::menuEnabled("Iniciar Dispositivo de Captura..."));
        EXPECT_FALSE(camera::probe::buttonEnabled());

        cam.refusal.clear();
        cam.frames = false;
        camera::probe::choose("Iniciar Dispositivo de Captura...");
        EXPECT_TRUE(camera::probe::buttonEnabled());
        camera::probe::pressButton();
        EXPECT_TRUE(camera::probe::isOpen());

        // The bitmap cannot be written: a folder stands where it would go.
        cam.frames = true;
        const QStringList reserved =
            QDir(os::programTempDir()).entryList({"foto-*"}, QDir::Dirs | QDir::Hidden);
        ASSERT_EQ(reserved.size(), 1);
        const QDir folder(QDir(os::programTempDir()).filePath(reserved[0]));
        const QStringList names = folder.entryList({"AUX*.JPG"}, QDir::Files);
        ASSERT_EQ(names.size(), 1);
        ASSERT_TRUE(folder.mkdir(QFileInfo(names[0]).completeBaseName() + ".bmp"));
        camera::probe::pressButton();
        EXPECT_TRUE(camera::probe::isOpen());

        ASSERT_NE(cam.running, nullptr);
        cam.running->failed("Se desconectó la cámara");
        EXPECT_TRUE(camera::probe::menuEnabled("Iniciar Dispositivo de Captura..."));
        EXPECT_FALSE(camera::probe::menuEnabled("Capturar Fotografía..."));
        EXPECT_FALSE(camera::probe::buttonEnabled());
        p.press(103);
    });
    const QStringList paths = savedPhotoPaths();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths[0], QString()) << "nothing was captured";
    QStringList texts;
    for (const gui::Message& m : drv.messages()) {
        EXPECT_EQ(m.title, "Atención");
        texts << m.text;
    }
    EXPECT_EQ(texts, QStringList({"No se encontró ninguna cámara conectada al equipo.",
                                  "No se pudo conectar la cámara.\r\nEl dispositivo está ocupado",
                                  "La cámara todavía no ha enviado ninguna imagen. Intente "
                                  "capturar nuevamente.",
                                  "No se pudo grabar la imagen capturada.",
                                  "No se pudo conectar la cámara.\r\nSe desconectó la cámara"}));
}

// The vaccine picker: a click on the check column ticks or unticks that row alone; "Salir"
// forgets the ticks, "Aceptar" keeps them.
TEST_F(RecordForm, VaccinePickerTicksOnTheCheckColumn) {
    drv.once("VACUNAS", [&](Screen& d) {
        EXPECT_EQ(d.title(), "Seleccione vacunas");
        auto list = d.browse(100);
        ASSERT_EQ(list.rows(), 2);
        EXPECT_EQ(list.cell(0, 1), "BCG");
        EXPECT_EQ(list.cell(1, 2), "SABIN");
        EXPECT_EQ(list.picture(0, 0), "OFF");
        EXPECT_EQ(list.picture(1, 0), "ON");
        list.click(0, 0);
        EXPECT_EQ(list.picture(0, 0), "ON");
        d.press(102);
    });
    drv.once("VACUNAS", [&](Screen& d) {
        auto list = d.browse(100);
        EXPECT_EQ(list.picture(0, 0), "OFF") << "Salir forgot the tick";
        list.click(0, 0);
        list.click(1, 2);  // not the check column
        EXPECT_EQ(list.picture(1, 0), "ON");
        list.click(1, 0);
        EXPECT_EQ(list.picture(1, 0), "OFF");
        d.press(101);
    });
    EXPECT_EQ(vaccinesSaved(2), (QList<QList<int>>{{2}, {1}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// "Doble Click o Enter para seleccionar": a double-click on a row (its code, its description)
// and Enter on the selected row tick or untick it as a click on its check does; a double-click
// on the check itself changes it once.
TEST_F(RecordForm, VaccinePickerTicksOnDoubleClickAndEnter) {
    drv.once("VACUNAS", [&](Screen& d) {
        auto list = d.browse(100);
        ASSERT_EQ(list.rows(), 2);
        list.doubleClick(0, 1);  // BCG's code
        EXPECT_EQ(list.picture(0, 0), "ON");
        list.select(1);
        list.enter();  // SABIN, ticked: unticked
        EXPECT_EQ(list.picture(1, 0), "OFF");
        list.doubleClick(1, 2);
        EXPECT_EQ(list.picture(1, 0), "ON");
        list.click(0, 0);  // a double-click on the check: its first click, then the second
        list.doubleClick(0, 0);
        EXPECT_EQ(list.picture(0, 0), "OFF");
        d.press(101);
    });
    EXPECT_EQ(vaccinesSaved(1), (QList<QList<int>>{{2}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// The stored documents sort by a header's column; one whose archive names a path outside the
// chosen folder is not written.
TEST_F(RecordForm, HostileStoredDocumentIsNotDownloaded) {
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("bajada/sub");
    ASSERT_TRUE(QDir().mkpath(out));
    // An archive whose entry climbs out of the folder ("../x.txt" patched into "x.txt").
    QByteArray hostile = *zip::pack("zzzzzzz.txt", "hostil");
    hostile.replace("zzzzzzz.txt", "../../x.txt");
    ASSERT_EQ(zip::firstEntry(hostile).refusal, zip::Refusal::BadName);
    ASSERT_TRUE(db::server()->Insert(
        "documentacion", {"colegio", "codigo", "documentacion", "nombrearchivo", "archivo"},
        {base::Value::text("0150"), base::Value::text("40000001"), base::Value::text("DNI"),
         base::Value::text("x.txt"), base::Value::blob(hostile)}));
    drv.once("DOCU_ALUMNOS", [&](Screen& d) {
        drv.pick(out);
        d.press(104);
        d.press(106);
    });
    ASSERT_TRUE(db::server()->Insert(
        "documentacion", {"colegio", "codigo", "documentacion", "nombrearchivo", "archivo"},
        {base::Value::text("0150"), base::Value::text("40000001"), base::Value::text("ACTA"),
         base::Value::text("z.pdf"), base::Value::blob(*zip::pack("z.pdf", "acta"))}));
    openForm(103, [&](Screen& s) {
        auto docs = s.page(1000, 6).browse(104);
        ASSERT_EQ(docs.rows(), 2);
        docs.clickHeader(0);  // by description: ACTA, DNI
        EXPECT_EQ(docs.cell(0, 0), "ACTA");
        docs.clickHeader(1);  // by file name: x.txt, z.pdf
        EXPECT_EQ(docs.cell(0, 1), "x.txt");
        docs.doubleClick(0);
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    ASSERT_EQ(drv.messages().size(), 1);
    EXPECT_TRUE(drv.messages()[0].text.startsWith("Error al descargar el archivo "));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("x.txt")));
    EXPECT_TRUE(QDir(out).isEmpty());
}

}  // namespace

namespace {

// The demo student's record reads whole from the demo data: lists, family, vaccines, documents.
TEST(RecordDemo, TheDemoStudentsRecordLoads) {
    testsupport::TestDatabase demoDb;
    demoDb.loadDemo();
    auto conn = db::CONNECTTO(testsupport::connectionSettings(demoDb));
    ASSERT_TRUE(conn);
    students::FormContext ctx;
    ctx.mode = students::FormMode::Change;
    ctx.school = "0150";
    ctx.year = 2026;
    ctx.today = QDate(2026, 5, 13);
    ctx.level = students::recordLevel(*conn, "0150", u'P').value();
    const auto lists = students::selectionLists(*conn, "0150").value();
    const auto row = students::studentByDocument(*conn, "0150", "56100201").value();
    students::StudentFormValues v;
    students::RECARGAFICHA(ctx, lists, row, v);
    EXPECT_EQ(v.surname, "ACUÑA");
    EXPECT_EQ(v.father.name, "ACUÑA, RAMÓN");
    EXPECT_EQ(students::indexCode(lists.occupations, v.father.occupation), "002");
    EXPECT_EQ(students::indexCode(lists.towns, v.homeTown), "5500");
    EXPECT_EQ(v.homePlace, "MENDOZA-CAPITAL-ARGENTINA");
    EXPECT_EQ(students::indexCode(lists.bloodGroups, v.bloodGroup), "0+");
    EXPECT_EQ(students::studentVaccines(*conn, "0150", "56100201"), (QList<int>{1, 4}));
    const auto docs = students::studentDocuments(*conn, "0150", "56100201").value();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].description, "PARTIDA DE NACIMIENTO");
    const zip::Unpacked partida = zip::firstEntry(docs[0].archive);
    EXPECT_EQ(partida.refusal, zip::Refusal::None);
    EXPECT_EQ(partida.entry.name, "partida.pdf");
    EXPECT_TRUE(partida.entry.data.startsWith("%PDF"));
    EXPECT_EQ(lists.collectors.size(), 3u);
    EXPECT_EQ(lists.collectors[1].code, "2") << "ordered by name: COOPERADORA";
}

}  // namespace

namespace {

// A record whose course the combo cannot show (the course gone from cursos, or its level
// without a niveles row) keeps its stored course when only the telephone is changed, and page 3
// says so.
TEST_F(RecordForm, AnUnshownCourseKeepsTheStoredKey) {
    const char* cases[][2] = {
        {"DELETE FROM cursos",
         "INSERT INTO cursos (colegio, codigo, plan, actual, contratu) VALUES ('0150', "
         "' 1A M0001P', 'P001 10001P', 1, '-')"},
        {"DELETE FROM niveles", ""},
    };
    for (const auto& [gone, back] : cases) {
        SCOPED_TRACE(gone);
        db.exec(gone);
        db.exec("UPDATE alumnos SET te = NULL");
        drv.answerYes();  // the stored CUIL is not the computed one: keep it
        drv.answerYes();  // save
        openForm(103, [&](Screen& s) {
            Screen p3 = s.page(1000, 3);
            EXPECT_EQ(p3.text(112), "");
            EXPECT_EQ(p3.text(123),
                      "El curso grabado ( 1º 'A ' M 0001) no figura en el establecimiento: se "
                      "conserva sin cambios");
            Screen p1 = s.page(1000, 1);
            p1.type(108, "4251234");
            s.press(103);
            EXPECT_FALSE(s.isOpen()) << trace();
        });
        EXPECT_EQ(db.rows("SELECT clave, te FROM alumnos WHERE colegio = '0150'"),
                  (QList<QStringList>{{" 1A M0001P", "4251234"}}));
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
        if (*back) db.exec(back);
    }
}

// The copy of a record found at another school shows the found document's stored photo in
// place of the one picked before, and no photo when the document has none.
TEST_F(RecordForm, CopyingAFoundRecordTakesItsPhoto) {
    QTemporaryDir dir;
    QImage image(40, 50, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString found = QDir(dir.path()).filePath("luis.jpg");
    const QString picked = QDir(dir.path()).filePath("elegida.jpg");
    ASSERT_TRUE(image.save(found, "JPG"));
    ASSERT_TRUE(image.save(picked, "JPG"));
    ASSERT_TRUE(db::server()->Insert(
        "fotos", {"codigo", "fotografia"},
        {base::Value::text("40000002"), base::Value::blob(*zip::packFile(found))}));
    db.exec(
        "INSERT INTO alumnos (colegio, codigo, tido, nombre, sft_apell, sft_nombr, sexo, "
        "fechanaci) VALUES ('0999', '40000003', 'DNI', 'SOSA, EVA', 'SOSA', 'EVA', 'F', "
        "'2018-02-03')");
    QStringList paths;
    students::recordSave() = [&](students::RecordForm& form, const students::FocusControl&) {
        paths << form.photoPath;
        return qint64(0);
    };
    for (const char* document : {"40000002", "40000003"}) {
        SCOPED_TRACE(document);
        drv.once("FOTOS", [&](Screen& p) {
            drv.pick(picked);
            p.press(102);
            p.press(103);
        });
        drv.answerYes();  // copy the found record
        openForm(102, [&](Screen& s) {
            s.press(101);
            s.page(1000, 1).type(103, document);
            s.press(103);
        });
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }
    ASSERT_EQ(paths.size(), 2);
    EXPECT_TRUE(paths[0].endsWith("/luis.jpg")) << paths[0].toStdString();
    EXPECT_EQ(paths[1], "");
}

// The enrolment fee of a new student (slot 75) is read as the number typed, the same way by
// the zero check and by the save; the comma is the decimal mark (before, "1234,56" was stored
// as 12345.60).
TEST_F(RecordForm, TheEnrolmentFeeIsTheNumberTyped) {
    db.exec(
        "INSERT INTO catego (colegio, codigo, descri, importe, anual) VALUES "
        "('0150', 'A01', 'SOCIO', 2500, 1);\n"
        "INSERT INTO cobrador (colegio, codigo, nombre) VALUES ('0150', 3, 'GIL');\n"
        "UPDATE parametros SET mes_i_coop = 3, mes_f_coop = 12");
    struct Case {
        const char* typed;
        const char* stored;  // empty: refused as zero
    };
    const Case cases[] = {
        {"150", "150.00"}, {"1500.50", "1500.50"}, {"0", ""}, {"1234,56", "1234.56"}};
    int document = 41000001;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        drv.clear();
        const QString number = QString::number(document++);
        drv.answerYes();  // save
        openForm(102, [&](Screen& s) {
            Screen p1 = s.page(1000, 1);
            p1.choose(101, 2);
            p1.type(103, number);
            p1.type(109, QString());  // into the field, at its start
            p1.key(Qt::Key_Home);
            p1.typeKeys("01042019");
            p1.type(106, "SOSA");
            p1.type(107, "EVA");
            Screen p3 = s.page(1000, 3);
            p3.choose(112, 2);
            Screen p4 = s.page(1000, 4);
            EXPECT_EQ(p4.text(113), "") << "no category chosen yet";
            p4.check(112, true);
            p4.check(109, true);
            p4.choose(113, 2);
            EXPECT_EQ(p4.text(113), "SOCIO-$ 2500.00") << "the amount is never cut";
            p4.choose(115, 2);
            p4.type(111, QString());
            p4.key(Qt::Key_Home);
            p4.typeKeys(QString::fromLatin1(c.typed));
            s.press(103);
        });
        const QString stored = db.scalar(QStringLiteral("SELECT importe FROM deu_soc WHERE "
                                                        "codigo = '%1' AND mes = 2")
                                             .arg(number));
        EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << trace();
        if (*c.stored == 0) {
            ASSERT_FALSE(drv.messages().isEmpty());
            EXPECT_EQ(drv.messages().last().text,
                      "El importe de la Matrícula no puede ser Cero...");
        }
    }
}

// The save button, the buttons of page 6, the document dialog's own and the "Aceptar" of the
// photo and vaccine dialogs do not count as activity: after the idle time they act at once,
// without asking for the password again.
TEST_F(RecordForm, ButtonsThatAreNotActivity) {
    app::OMAIN().mLOGUEADO = true;  // the idle lock asks only once logged in
    const auto active = [] { app::OMAIN().mESPERADORT = gui::Clock::now(); };
    int saves = 0;
    students::recordSave() = [&](students::RecordForm&, const students::FocusControl&) {
        ++saves;
        return qint64(0);
    };
    QStringList closed;
    const auto idleThenPress = [&](int button) {
        return [&closed, button](Screen& d) {
            d.advance(301);
            d.press(button);
            if (!d.isOpen()) closed << d.name();
        };
    };
    drv.on("FOTOS", idleThenPress(103));
    drv.on("VACUNAS", idleThenPress(101));
    drv.on("DOCU_ALUMNOS", idleThenPress(106));
    drv.on("AM_ALUMNOS", [](Screen& s) {
        s.press(103);
        s.dialog().cancel();  // not "Salir", which counts as activity
    });
    drv.on("FICHALUMNO", [&](Screen& s) {
        s.press(101);
        active();
        s.page(1000, 4).press(104);
        active();
        s.advance(301);
        s.press(103);
        active();
        s.advance(301);
        s.page(1000, 6).press(101);
        s.dialog().cancel();
    });
    active();
    students::ALUMNOS();
    app::OMAIN().mLOGUEADO = false;
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(closed, (QStringList{"FOTOS", "VACUNAS", "DOCU_ALUMNOS"}));
    EXPECT_FALSE(drv.dialogs().contains("REVALIDA")) << trace();
}

}  // namespace

namespace {

// Stored values the form cannot show (a vaccine the catalogue lacks, codes missing from their
// lists, a sex other than F or M) stay as they are when only the birth town is changed: every
// other column of the row is written as it was read, and the vaccine stays beside the ones of
// the catalogue.
TEST_F(RecordForm, ChangingOneFieldLeavesEveryOtherColumnAsStored) {
    db.exec(
        "UPDATE alumnos SET tdoc_pad = 'XX', sangre = 'ZZ', ciu_pad = '9999', tdoc_mad = 'DNI', "
        "sexo = 'X', nombre = 'PEREZ ANA (ANTES)', c_const = 'ESCUELA 12' WHERE colegio = '0150';\n"
        "INSERT INTO vacalu (colegio, codigo, identi) VALUES ('0150', '40000001', 'XYZ')");
    const QString columns = db.rows(
                                  "SELECT GROUP_CONCAT(column_name ORDER BY ordinal_position) "
                                  "FROM information_schema.columns WHERE table_schema = "
                                  "DATABASE() AND table_name = 'alumnos'")
                                .value(0)
                                .value(0);
    const QString read =
        "SELECT " + columns + " FROM alumnos WHERE colegio = '0150' AND codigo = '40000001'";
    const QStringList before = db.rows(read).value(0);
    drv.answerYes();  // the stored CUIL is not the computed one: keep it
    drv.answerYes();  // save
    openForm(103, [&](Screen& s) {
        EXPECT_EQ(s.page(1000, 2).text(101), "") << "a code the list lacks shows blank";
        s.page(1000, 1).choose(115, 3);  // born in MENDOZA
        s.press(103);
        EXPECT_FALSE(s.isOpen()) << trace();
    });
    const QStringList after = db.rows(read).value(0);
    const QStringList names = columns.split(u',');
    ASSERT_EQ(after.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        if (names[i] == "cod_ciu_na") {
            EXPECT_EQ(after[i], "5500");
        } else if (names[i] != "usuario_q") {
            EXPECT_EQ(after[i], before[i]) << names[i].toStdString();
        }
    }
    EXPECT_EQ(db.rows("SELECT identi FROM vacalu WHERE colegio = '0150' ORDER BY identi"),
              (QList<QStringList>{{"SABI"}, {"XYZ"}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Two users on one student: this form is open while another user (a second session) adds a
// document and a vaccine and replaces the photo. A save of the telephone alone writes none of
// those lists, and the other user's rows stay; a save that rewrites a list the other user
// changed is refused, writing nothing.
TEST_F(RecordForm, AnotherUsersDocumentsVaccinesAndPhotoAreNeitherDeletedNorOverwritten) {
    QTemporaryDir dir;
    const QByteArray storedPhoto = *zip::packFile(jpegIn(dir, "ana.jpg", Qt::red));
    const QString picked = jpegIn(dir, "nueva.jpg", Qt::blue);
    const QString document = QDir(dir.path()).filePath("dni.pdf");
    ASSERT_TRUE(os::writeFileWhole(document, "PDF"));
    const auto otherUser = [&] {
        db.exec(
            "INSERT INTO documentacion (colegio, codigo, documentacion, nombrearchivo, archivo) "
            "VALUES ('0150', '40000001', 'PARTIDA', 'partida.pdf', 'PK de A');\n"
            "INSERT INTO vacalu (colegio, codigo, identi) VALUES ('0150', '40000001', 'BCG');\n"
            "UPDATE fotos SET fotografia = 'foto de A' WHERE codigo = '40000001'");
    };
    const QList<QStringList> othersRows{
        {"PARTIDA", "partida.pdf", "PK de A"}, {"BCG"}, {"SABI"}, {"foto de A"}};
    const auto rows = [&] {
        return db.rows(
                   "SELECT documentacion, nombrearchivo, archivo FROM documentacion WHERE "
                   "codigo = '40000001'") +
               db.rows(
                   "SELECT identi FROM vacalu WHERE colegio = '0150' AND codigo = '40000001' "
                   "ORDER BY identi") +
               db.rows("SELECT fotografia FROM fotos WHERE codigo = '40000001'");
    };
    const struct {
        const char* what;
        std::function<void(Screen&)> alsoChange;  // besides the telephone
        bool saved;
    } cases[] = {
        {"the telephone alone", [](Screen&) {}, true},
        {"a vaccine ticked",
         [&](Screen& s) {
             drv.once("VACUNAS", [](Screen& d) {
                 d.browse(100).click(0, 0);
                 d.press(101);
             });
             s.page(1000, 4).press(104);
         },
         false},
        {"a document added",
         [&](Screen& s) {
             drv.once("DOCU_ALUMNOS", [&](Screen& d) {
                 d.paste(101, "DNI");
                 drv.pick(document);
                 d.press(103);
                 d.press(105);
             });
             s.page(1000, 6).press(101);
         },
         false},
        {"a photo from a file",
         [&](Screen& s) {
             drv.once("FOTOS", [&](Screen& p) {
                 drv.pick(picked);
                 p.press(102);
                 p.press(103);
             });
             s.press(101);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(
            "DELETE FROM documentacion;\nDELETE FROM fotos;\n"
            "DELETE FROM vacalu WHERE colegio = '0150' AND identi <> 'SABI';\n"
            "UPDATE alumnos SET te = '' WHERE colegio = '0150'");
        ASSERT_TRUE(
            db::server()->Insert("fotos", {"codigo", "fotografia"},
                                 {base::Value::text("40000001"), base::Value::blob(storedPhoto)}));
        drv.clear();
        drv.answerYes();  // the stored CUIL is not the computed one: keep it
        drv.answerYes();  // save
        openForm(103, [&](Screen& s) {
            s.page(1000, 1).paste(108, "4251234");
            c.alsoChange(s);
            otherUser();  // while the form is open
            s.press(103);
            EXPECT_EQ(s.isOpen(), !c.saved) << trace();
        });
        EXPECT_EQ(rows(), othersRows) << "the other user's rows stay";
        EXPECT_EQ(db.scalar("SELECT te FROM alumnos WHERE colegio = '0150'"),
                  c.saved ? "4251234" : "");
        if (!c.saved)
            EXPECT_EQ(drv.messages().last().text, students::changedMeanwhileText()) << trace();
        EXPECT_TRUE(drv.problems().isEmpty()) << trace();
    }
}

// A certificate date stored one column late is not read as another date: the form shows none,
// and a save that changes only the issuer writes the stored characters back as they were.
TEST_F(RecordForm, AnUnreadableCertificateDateIsKeptAsStored) {
    const QString stored = QStringLiteral("escuela n 5 de otra ciudad     31-12-2");
    db.exec("UPDATE alumnos SET c_const = '" + stored + "' WHERE colegio = '0150'");
    drv.answerYes();  // the stored CUIL is not the computed one: keep it
    drv.answerYes();  // save
    openForm(103, [&](Screen& s) {
        Screen p3 = s.page(1000, 3);
        EXPECT_FALSE(p3.text(108).contains("2002")) << p3.text(108).toStdString();
        EXPECT_FALSE(p3.text(108).contains("31")) << p3.text(108).toStdString();
        p3.paste(107, " 2");
        s.press(103);
        EXPECT_FALSE(s.isOpen()) << trace();
    });
    const QString written = db.scalar("SELECT c_const FROM alumnos WHERE colegio = '0150'");
    EXPECT_TRUE(written.startsWith("escuela n 5 de otra ciudad 2", Qt::CaseInsensitive))
        << written.toStdString();
    EXPECT_EQ(written.mid(30), stored.mid(30)) << written.toStdString();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// Every text field stops at what its column keeps, or what the save keeps of it: the issuer of
// the certificate shares its column with the certificate's date and keeps 30 characters; the
// remarks keep the column's 30. What the form shows is what is stored, with no message.
TEST_F(RecordForm, TextFieldsStopAtWhatTheSaveKeeps) {
    QString issuer, remarks;
    drv.answerYes();  // the stored CUIL is not the computed one: keep it
    drv.answerYes();  // save
    openForm(103, [&](Screen& s) {
        Screen p3 = s.page(1000, 3);
        p3.type(107, "escuela normal superior juan b alberdi");
        issuer = p3.text(107);
        p3.type(118, "alumno con beca completa del municipio");
        remarks = p3.text(118);
        s.press(103);
        EXPECT_FALSE(s.isOpen()) << trace();
    });
    EXPECT_EQ(issuer, "ESCUELA NORMAL SUPERIOR JUAN B");
    EXPECT_EQ(remarks, "alumno con beca completa del m");
    EXPECT_EQ(db.rows("SELECT LEFT(c_const, 30), observa FROM alumnos WHERE colegio = '0150' AND "
                      "codigo = '40000001'"),
              (QList<QStringList>{{issuer, remarks}}));
    for (const gui::Message& m : drv.messages())
        EXPECT_EQ(m.kind, gui::MsgKind::YesNo) << m.text.toStdString();
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

// A date typed on any page that cannot be read (the father's birth date 31-02-1985, the
// insurance date 31-04-2026) is refused where it was typed, naming its label, and the save waits:
// left on a page no longer shown, the save shows it again, refused. Once corrected, the save
// stores the dates as typed.
TEST_F(RecordForm, UnreadableDatesAreRefusedOnEveryPage) {
    const QString fatherRefused = QStringLiteral(
        "La fecha de \"Fec.Nac.\" no es una fecha válida: corríjala, o bórrela para dejar el "
        "campo sin fecha.");
    const QString insuranceRefused = QStringLiteral(
        "La fecha de \"Fecha de alta en seguro\" no es una fecha válida: corríjala, o bórrela "
        "para dejar el campo sin fecha.");
    const auto told = [&] {
        QStringList texts;
        for (const gui::Message& m : drv.messages())
            if (m.kind != gui::MsgKind::YesNo) texts << m.text;
        drv.clear();
        return texts;
    };
    drv.answerYes();  // the stored CUIL is not the computed one: keep it
    drv.answerYes();  // save
    // Types into a date field from its first position.
    const auto typeDate = [](Screen& page, int id, const QString& digits) {
        page.type(id, QString());
        page.key(Qt::Key_Home);
        page.typeKeys(digits);
    };
    openForm(103, [&](Screen& s) {
        Screen p2 = s.page(1000, 2), p4 = s.page(1000, 4);
        typeDate(p2, 104, "31021985");  // typed whole, it is left for the next field
        EXPECT_EQ(s.focusedId(), 104);
        EXPECT_EQ(told(), QStringList({fatherRefused}));
        p4.check(117, true);
        typeDate(p4, 118, "31042026");  // the page's last field: its checks run as it fills
        EXPECT_EQ(s.focusedId(), 118);
        EXPECT_EQ(told(), QStringList({insuranceRefused}));
        s.press(103);
        EXPECT_TRUE(s.isOpen());
        EXPECT_EQ(told(), QStringList({insuranceRefused})) << "one message for the press";
        p4.type(118, "01042026");
        s.press(103);
        EXPECT_TRUE(s.isOpen()) << "the father's date, on a page no longer shown";
        EXPECT_EQ(s.focusedId(), 104);
        EXPECT_EQ(told(), QStringList({fatherRefused}));
        p2.type(104, "28021985");
        s.press(103);
        EXPECT_FALSE(s.isOpen()) << trace();
    });
    EXPECT_EQ(db.rows("SELECT fnac_pad, fec_seg, seguro FROM alumnos WHERE colegio = '0150' AND "
                      "codigo = '40000001'"),
              (QList<QStringList>{{"1985-02-28", "2026-04-01", "1"}}));
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

}  // namespace

namespace {

// Page 6: the document buttons have no picture of their own; they show no caption, not their
// tool tips cut to the button's width.
TEST_F(RecordForm, DocumentButtonsWithoutAPictureShowNoCaption) {
    openForm(103, [&](Screen& s) {
        Screen p6 = s.page(1000, 6);
        for (int id : {101, 102, 103}) EXPECT_EQ(p6.text(id), "") << id;
    });
    EXPECT_TRUE(drv.problems().isEmpty()) << trace();
}

}  // namespace

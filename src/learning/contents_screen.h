#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The screens of the learning contents: the template of a plan (from the work selector), the
// checklist of a student and the notes on a student (from the grade grid).
namespace learning {

// The selector's list row the template is opened for.
struct ContentsRequest {
    QChar level;         // the level letter
    QString school;      // the school code
    QString courseKey;   // the course key (12)
    QString subjectKey;  // the subject key (4); empty when the selector lists students
};
// Switches CODI_COLEGIO and C_LECTIVO to the row's school (they stay switched) and shows the
// pairs of the course's plan, a subject and a stage, to add and change them.
void CARGA_LISTADO_APRENDIZAJES(const ContentsRequest& row);

// The grade grid's row the checklist is opened for.
struct ChecklistRequest {
    QString recordKey;   // student (8) + subject key (4) + plan key (15)
    QDate firstClosing;  // the level's cierre_fin_1
};
// The checklist of the student, subject and stage in force, in CODI_COLEGIO and C_LECTIVO.
void CARGA_LISTADO_APRENDIZAJES_POR_ALUMNO(const ChecklistRequest& row);

// The shared notes on the student (document) of CODI_COLEGIO.
void MODI_ANOTACION(const QString& document);

}  // namespace learning

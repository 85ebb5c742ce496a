-- Exams of secondary and tertiary students: the registrations (created by the schools,
-- graded by the teachers) and the published exam boards.

CREATE TABLE IF NOT EXISTS examenes (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    turnoex INT NULL,
    curso CHAR(18) NULL,
    materia CHAR(4) NULL,
    condicion CHAR(6) NULL,
    nropermiso INT NULL,
    nroacta INT NULL,
    denacta INT NULL,
    nota DECIMAL(5,2) NULL,
    fecharindi DATE NULL,
    rindio TINYINT(1) NULL DEFAULT 0,
    usuario_q CHAR(8) NULL,
    KEY examenes_colegio (colegio, codigo),
    KEY examenes_turno (colegio, turnoex, materia, nroacta)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS horario_examen (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    c_lectivo INT NULL,
    turnoex INT NULL,
    fecha DATE NULL,
    hora CHAR(5) NULL,
    curso CHAR(12) NULL,
    materia CHAR(4) NULL,
    condicion CHAR(6) NULL,
    doc_1 CHAR(8) NULL,
    doc_2 CHAR(8) NULL,
    doc_3 CHAR(8) NULL,
    suplente CHAR(8) NULL,
    informado CHAR(1) NULL,
    KEY horario_examen_colegio (colegio, c_lectivo, turnoex),
    KEY horario_examen_fecha (fecha),
    KEY horario_examen_doc_1 (doc_1),
    KEY horario_examen_doc_2 (doc_2),
    KEY horario_examen_doc_3 (doc_3),
    KEY horario_examen_suplente (suplente)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

-- Exam records of the schools (created by the schools; the teachers grade their students'
-- registrations in examenes) and the exam turns they belong to.
CREATE TABLE IF NOT EXISTS actas (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    c_lectivo INT NULL,
    nroacta INT NULL,
    curso CHAR(18) NULL,
    materia CHAR(4) NULL,
    condicion CHAR(6) NULL,
    turnoexa INT NULL,
    fecreg DATE NULL,
    libro CHAR(10) NULL,
    folio INT NULL,
    imprimio TINYINT(1) NULL DEFAULT 0,
    registro TINYINT(1) NULL DEFAULT 0,
    KEY actas_colegio (colegio, c_lectivo, nroacta)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS turnexa (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    nivel CHAR(1) NULL,
    clectivo INT NULL,
    nombre VARCHAR(30) NULL,
    orden INT NULL,
    turno INT NULL,
    c_lectivo INT NULL,
    fecha_de DATE NULL,
    fecha_ha DATE NULL,
    KEY turnexa_colegio (colegio, nivel, clectivo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

-- Enrolment: the preceptors, the students' yearly state of past years, the shifts and the
-- conditions of owed subjects (the enrolments of past years, hmatricu, come with the record save).

CREATE TABLE IF NOT EXISTS prece (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    nombre VARCHAR(30) NULL,
    KEY prece_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS h_alumnos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    clectivo INT NULL,
    clave CHAR(12) NULL,
    cursado CHAR(3) NULL,
    borra SMALLINT NULL DEFAULT 0,
    KEY h_alumnos_colegio (colegio, codigo, clectivo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS turnos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(1) NULL,
    nombre VARCHAR(20) NULL,
    KEY turnos_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS condi (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(6) NULL,
    nombre VARCHAR(30) NULL,
    orden SMALLINT NULL,
    KEY condi_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

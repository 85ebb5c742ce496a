-- The pedagogical report: four texts per student, school year and subject (or area of
-- subjects reported together).

CREATE TABLE IF NOT EXISTS informe_pedagogico (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    c_lectivo INT NULL,
    codigo CHAR(8) NULL,
    materia CHAR(4) NULL,
    posicion INT NULL,
    t_1 TEXT NULL,
    t_2 TEXT NULL,
    t_3 TEXT NULL,
    t_4 TEXT NULL,
    usuario_q CHAR(8) NULL,
    KEY informe_pedagogico_alumno (colegio, codigo, c_lectivo, posicion)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

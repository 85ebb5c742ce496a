-- Learning contents: per school, school year, study plan, subject and stage, the pairs of a
-- worked content and a prioritised learning that were taught (the template), and per student
-- the state reached in each pair (0 none, 1 L, 2 EP, 3 P, 4 PPI). The notes on a student live
-- in alumnos.anotaciones.

CREATE TABLE IF NOT EXISTS aprendizajes (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    c_lectivo INT NULL,
    curso CHAR(15) NULL,
    materia CHAR(3) NULL,
    posicion INT NULL,
    contenido TEXT NULL,
    aprendizaje TEXT NULL,
    etapa SMALLINT NULL,
    KEY aprendizajes_plan (colegio, c_lectivo, curso, materia, etapa, posicion)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS aprendizajes_por_alumno (
    id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    c_lectivo INT NULL,
    curso CHAR(15) NULL,
    materia CHAR(3) NULL,
    codigo CHAR(8) NULL,
    posicion INT NULL,
    etapa SMALLINT NULL,
    id_contenido INT NULL,
    calificacion SMALLINT NULL DEFAULT 0,
    KEY aprendizajes_por_alumno_alumno (colegio, c_lectivo, curso, materia, codigo, etapa)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

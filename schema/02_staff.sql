-- Teaching staff: the staff table (accounts of the program), posts and assignments,
-- timetables, the schools' notices to teachers and the planning files.

CREATE TABLE IF NOT EXISTS personal (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    nombre VARCHAR(30) NULL,
    password VARCHAR(10) NULL,
    pregunta SMALLINT NULL,
    respuesta VARCHAR(10) NULL,
    creacion DATE NULL,
    email VARCHAR(50) NULL,
    mensaje VARCHAR(500) NULL,
    bloqueado CHAR(1) NULL,
    fechanaci DATE NULL,
    direccion VARCHAR(30) NULL,
    te VARCHAR(15) NULL,
    celular VARCHAR(15) NULL,
    cod_ciu VARCHAR(5) NULL,
    sexo CHAR(1) NULL,
    cuil VARCHAR(13) NULL,
    antiguedad DATE NULL,
    KEY personal_codigo (codigo),
    KEY personal_nombre (nombre)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS personal_aviso (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    colegio CHAR(4) NULL,
    nivel CHAR(1) NULL,
    ini TINYINT(1) NULL DEFAULT 0,
    pri TINYINT(1) NULL DEFAULT 0,
    med TINYINT(1) NULL DEFAULT 0,
    ter TINYINT(1) NULL DEFAULT 0,
    observa MEDIUMTEXT NULL,
    leyo_profe TINYINT(1) NULL DEFAULT 0,
    leyo_cole TINYINT(1) NULL DEFAULT 0,
    KEY personal_aviso_codigo (codigo),
    KEY personal_aviso_colegio (colegio)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS cargos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    colegio CHAR(4) NULL,
    clave CHAR(19) NULL,
    horas SMALLINT NULL,
    fechabaja DATE NULL,
    KEY cargos_codigo (codigo, colegio),
    KEY cargos_colegio (colegio)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS cargosnd (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    colegio CHAR(4) NULL,
    curso CHAR(12) NULL,
    materia CHAR(3) NULL,
    KEY cargosnd_codigo (codigo, colegio),
    KEY cargosnd_colegio (colegio, curso)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

-- The courses whose student records a preceptor keeps.
CREATE TABLE IF NOT EXISTS c_prece (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    colegio CHAR(4) NULL,
    curso CHAR(12) NULL,
    KEY c_prece_codigo (codigo),
    KEY c_prece_colegio (colegio, curso)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS hs_profe (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    c_lectivo INT NULL,
    codigo CHAR(8) NULL,
    curso CHAR(12) NULL,
    materia CHAR(4) NULL,
    dia SMALLINT NULL,
    hora CHAR(5) NULL,
    hora_h CHAR(5) NULL,
    KEY hs_profe_codigo (codigo, c_lectivo),
    KEY hs_profe_colegio (colegio, c_lectivo, curso, materia)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS planificaciones (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    c_lectivo INT NULL,
    curso CHAR(12) NULL,
    materia CHAR(4) NULL,
    nom_archivo VARCHAR(80) NULL,
    archivo LONGBLOB NULL,
    nom_programa VARCHAR(80) NULL,
    programa LONGBLOB NULL,
    usuario_q CHAR(8) NULL,
    KEY planificaciones_codigo (codigo, c_lectivo),
    KEY planificaciones_colegio (colegio, c_lectivo, curso, materia)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

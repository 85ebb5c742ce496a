-- Catalogue tables of the shared database: schools, levels, courses, plans, subjects,
-- modalities, careers, places, absence forms and fee categories. They are filled by the
-- schools' administration; the program only reads them (and moves niveles.legajo on).
-- Text columns are NULL-able: a NULL text reads back as blanks of the column's width.

CREATE TABLE IF NOT EXISTS parametros (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(4) NULL,
    colegio VARCHAR(60) NULL,
    c_lectivo INT NULL,
    apruebacon DECIMAL(5,2) NULL,
    con_aprendizajes TINYINT(1) NULL DEFAULT 0,
    alumnos_varias_veces TINYINT(1) NULL DEFAULT 0,
    ini TINYINT(1) NULL DEFAULT 0,
    pri TINYINT(1) NULL DEFAULT 0,
    med TINYINT(1) NULL DEFAULT 0,
    ter TINYINT(1) NULL DEFAULT 0,
    ciudad VARCHAR(5) NULL,
    tit1 VARCHAR(80) NULL,
    tit2 VARCHAR(80) NULL,
    tit3 VARCHAR(80) NULL,
    tit4 VARCHAR(80) NULL,
    privado TINYINT(1) NULL DEFAULT 0,
    libreta_completa TINYINT(1) NULL DEFAULT 0,
    mes_i_coop SMALLINT NULL,
    mes_f_coop SMALLINT NULL,
    cierre_examenes TINYINT(1) NULL DEFAULT 0,
    cierre_clectivo TINYINT(1) NULL DEFAULT 0,
    direccion VARCHAR(60) NULL,
    cuit VARCHAR(13) NULL,
    email VARCHAR(50) NULL,
    firma LONGBLOB NULL,
    detalle_firma VARCHAR(60) NULL,
    KEY parametros_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS niveles (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(1) NULL,
    nombre VARCHAR(30) NULL,
    nomabrevia VARCHAR(40) NULL,
    nomcolegio VARCHAR(60) NULL,
    direcole VARCHAR(100) NULL,
    sft_domic VARCHAR(60) NULL,
    director VARCHAR(40) NULL,
    firma_director LONGBLOB NULL,
    cuit VARCHAR(13) NULL,
    inicio DATE NULL,
    final DATE NULL,
    fin_1 DATE NULL,
    fin_2 DATE NULL,
    fin_3 DATE NULL,
    fin_4 DATE NULL,
    cierre_fin_1 DATE NULL,
    cierre_fin_2 DATE NULL,
    cierre_fin_3 DATE NULL,
    cierre_fin_4 DATE NULL,
    orden CHAR(1) NULL,
    notareal TINYINT(1) NULL DEFAULT 0,
    si_conduct TINYINT(1) NULL DEFAULT 0,
    jornada TINYINT(1) NULL DEFAULT 0,
    p_reinc DECIMAL(6,2) NULL,
    s_reinc DECIMAL(6,2) NULL,
    t_reinc DECIMAL(6,2) NULL,
    t_sancion INT NULL,
    obssan INT NULL,
    acuobssan INT NULL,
    mensaje VARCHAR(500) NULL,
    bloqueado CHAR(1) NULL,
    c_mat_repi INT NULL,
    legajo INT NULL,
    KEY niveles_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS cursos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(12) NULL,
    plan CHAR(15) NULL,
    forma_calificacion CHAR(1) NULL,
    actual TINYINT(1) NULL DEFAULT 0,
    contratu CHAR(1) NULL,
    KEY cursos_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS materias (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    decual CHAR(1) NULL,
    codigo CHAR(3) NULL,
    nombre VARCHAR(30) NULL,
    adicional TEXT NULL,
    digito CHAR(1) NULL,
    area SMALLINT NULL,
    KEY materias_colegio (colegio, decual, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS modali (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(4) NULL,
    nombre VARCHAR(30) NULL,
    comienzo SMALLINT NULL,
    duracion SMALLINT NULL,
    asistencia SMALLINT NULL,
    final TINYINT(1) NULL DEFAULT 0,
    noredondeo TINYINT(1) NULL DEFAULT 0,
    KEY modali_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS c_plan (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(15) NULL,
    plan VARCHAR(60) NULL,
    actual TINYINT(1) NULL DEFAULT 0,
    KEY c_plan_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS m_plan (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(15) NULL,
    materia CHAR(3) NULL,
    posicion INT NULL,
    numolet CHAR(1) NULL,
    referencia CHAR(3) NULL,
    promexa CHAR(1) NULL,
    areacon CHAR(2) NULL,
    KEY m_plan_colegio (colegio, codigo, materia)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS a_plan (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(15) NULL,
    materia CHAR(3) NULL,
    posicion INT NULL,
    numolet CHAR(1) NULL,
    referencia CHAR(3) NULL,
    promexa CHAR(1) NULL,
    areacon CHAR(2) NULL,
    KEY a_plan_colegio (colegio, codigo, materia)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS carreras (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    nivel CHAR(1) NULL,
    inspeccion VARCHAR(60) NULL,
    cur_1 CHAR(15) NULL,
    cur_2 CHAR(15) NULL,
    cur_3 CHAR(15) NULL,
    cur_4 CHAR(15) NULL,
    cur_5 CHAR(15) NULL,
    cur_6 CHAR(15) NULL,
    cur_7 CHAR(15) NULL,
    t_certi CHAR(2) NULL,
    KEY carreras_colegio (colegio, nivel)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS locali (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo VARCHAR(5) NULL,
    ciudad VARCHAR(40) NULL,
    provincia VARCHAR(30) NULL,
    departa VARCHAR(30) NULL,
    pais VARCHAR(30) NULL,
    KEY locali_codigo (codigo),
    KEY locali_ciudad (ciudad)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS t_faltas (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(3) NULL,
    nombre VARCHAR(40) NULL,
    tipofalta SMALLINT NULL,
    cantidad DECIMAL(5,2) NULL,
    acumula TINYINT(1) NULL DEFAULT 0,
    hastacu INT NULL,
    incide TINYINT(1) NULL DEFAULT 0,
    tardjusti TINYINT(1) NULL DEFAULT 0,
    tardacumu DECIMAL(5,2) NULL,
    KEY t_faltas_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS catego (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(3) NULL,
    descri VARCHAR(30) NULL,
    importe DECIMAL(12,2) NULL,
    anual TINYINT(1) NULL DEFAULT 0,
    KEY catego_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

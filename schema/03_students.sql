-- Students of every school: the student record, its events, the parents' association fee
-- account, the transcript rows and the stage observations of kindergarten and primary.

CREATE TABLE IF NOT EXISTS alumnos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    codigo_ppal VARCHAR(11) NULL,
    tido CHAR(3) NULL,
    sexo CHAR(1) NULL,
    nombre VARCHAR(30) NULL,
    sft_apell VARCHAR(25) NULL,
    sft_nombr VARCHAR(25) NULL,
    te VARCHAR(15) NULL,
    fechanaci DATE NULL,
    direccion VARCHAR(30) NULL,
    cod_ciu VARCHAR(5) NULL,
    cod_ciu_na VARCHAR(5) NULL,
    cuil VARCHAR(13) NULL,
    tdoc_pad CHAR(3) NULL,
    doc_pad CHAR(8) NULL,
    nom_pad VARCHAR(30) NULL,
    fnac_pad DATE NULL,
    dir_pad VARCHAR(30) NULL,
    ciu_pad VARCHAR(5) NULL,
    lugt_pad VARCHAR(30) NULL,
    prof_pad CHAR(3) NULL,
    email_pad VARCHAR(50) NULL,
    tel_pad VARCHAR(20) NULL,
    ret_pad TINYINT(1) NULL DEFAULT 0,
    tdoc_mad CHAR(3) NULL,
    doc_mad CHAR(8) NULL,
    nom_mad VARCHAR(30) NULL,
    fnac_mad DATE NULL,
    dir_mad VARCHAR(30) NULL,
    ciu_mad VARCHAR(5) NULL,
    lugt_mad VARCHAR(30) NULL,
    prof_mad CHAR(3) NULL,
    email_mad VARCHAR(50) NULL,
    tel_mad VARCHAR(20) NULL,
    ret_mad TINYINT(1) NULL DEFAULT 0,
    tdoc_tut CHAR(3) NULL,
    doc_tut CHAR(8) NULL,
    nom_tut VARCHAR(30) NULL,
    fnac_tut DATE NULL,
    dir_tut VARCHAR(30) NULL,
    ciu_tut VARCHAR(5) NULL,
    lugt_tut VARCHAR(30) NULL,
    prof_tut CHAR(3) NULL,
    email_tut VARCHAR(50) NULL,
    tel_tut VARCHAR(20) NULL,
    ret_tut TINYINT(1) NULL DEFAULT 0,
    legajo INT NULL,
    num_mat VARCHAR(10) NULL,
    fecing DATE NULL,
    t_const VARCHAR(30) NULL,
    c_const VARCHAR(38) NULL,
    partida VARCHAR(78) NULL,
    clave CHAR(12) NULL,
    cursado CHAR(3) NULL,
    borra SMALLINT NULL DEFAULT 0,
    preinscri TINYINT(1) NULL DEFAULT 0,
    preinscur CHAR(12) NULL,
    observa VARCHAR(30) NULL,
    email VARCHAR(50) NULL,
    cer_p_f TINYINT(1) NULL DEFAULT 0,
    fic_e_f TINYINT(1) NULL DEFAULT 0,
    sangre CHAR(3) NULL,
    si_obra TINYINT(1) NULL DEFAULT 0,
    o_social VARCHAR(20) NULL,
    datos1 VARCHAR(30) NULL,
    datos2 VARCHAR(30) NULL,
    datos3 VARCHAR(30) NULL,
    seguro TINYINT(1) NULL DEFAULT 0,
    fec_seg DATE NULL,
    asociado TINYINT(1) NULL DEFAULT 0,
    categoria CHAR(3) NULL,
    cobrador SMALLINT NULL,
    fechaalta DATE NULL,
    fechabaja DATE NULL,
    titular_recibo SMALLINT NULL,
    etapa_1 TINYINT(1) NULL DEFAULT 0,
    etapa_2 TINYINT(1) NULL DEFAULT 0,
    etapa_3 TINYINT(1) NULL DEFAULT 0,
    a_final TINYINT(1) NULL DEFAULT 0,
    anotaciones MEDIUMTEXT NULL,
    usuario_q CHAR(8) NULL,
    KEY alumnos_colegio (colegio, codigo),
    KEY alumnos_clave (colegio, clave),
    KEY alumnos_codigo (codigo),
    KEY alumnos_nombre (nombre)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS novealu (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    fecha DATE NULL,
    tipo CHAR(1) NULL,
    libre TINYINT(1) NULL DEFAULT 0,
    curso CHAR(12) NULL,
    usuario_q CHAR(8) NULL,
    KEY novealu_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS deu_soc (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    ano INT NULL,
    mes SMALLINT NULL,
    cuota TINYINT(1) NULL DEFAULT 0,
    categoria CHAR(3) NULL,
    importe DECIMAL(12,2) NULL,
    pago DECIMAL(12,2) NULL,
    fecha DATE NULL,
    usuario_q CHAR(8) NULL,
    KEY deu_soc_colegio (colegio, codigo, ano)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS anali_no (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    t_certi CHAR(2) NULL,
    curso CHAR(15) NULL,
    materia CHAR(4) NULL,
    posicion INT NULL,
    condicion CHAR(6) NULL,
    fecha CHAR(8) NULL,
    numeros CHAR(10) NULL,
    establecim INT NULL,
    KEY anali_no_colegio (colegio, codigo, curso, materia)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS inicobs (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    obs_1 TEXT NULL,
    obs_2 TEXT NULL,
    obs_3 TEXT NULL,
    obs_1_j TEXT NULL,
    obs_2_j TEXT NULL,
    obs_3_j TEXT NULL,
    KEY inicobs_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

-- The selection lists of the student record form and the student's vaccines, photo and
-- scanned documents.
CREATE TABLE IF NOT EXISTS tipodocu (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(3) NULL,
    nombre VARCHAR(20) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS ocupa (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(3) NULL,
    descri VARCHAR(30) NULL,
    KEY ocupa_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS cobrador (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo SMALLINT NULL,
    nombre VARCHAR(30) NULL,
    KEY cobrador_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS sangre (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(3) NULL,
    descri VARCHAR(20) NULL
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS vacuna (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    identi CHAR(4) NULL,
    descri VARCHAR(40) NULL,
    KEY vacuna_identi (identi)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS vacalu (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    identi CHAR(4) NULL,
    KEY vacalu_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS fotos (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(8) NULL,
    fotografia LONGBLOB NULL,
    KEY fotos_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS documentacion (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    documentacion VARCHAR(30) NULL,
    nombrearchivo VARCHAR(100) NULL,
    archivo LONGBLOB NULL,
    usuario_q CHAR(8) NULL,
    KEY documentacion_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

-- Salary receipts, written by the schools' payroll outside this program and read by the
-- teacher who was paid: the receipt headers, their lines, the concepts and the revista
-- situations.

CREATE TABLE IF NOT EXISTS e_sueldo (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    numero INT NULL,
    mes SMALLINT NULL,
    ano SMALLINT NULL,
    clave CHAR(19) NULL,
    neto DECIMAL(12,2) NULL,
    fec_liq DATE NULL,
    horas DECIMAL(5,1) NULL,
    fechaalta DATE NULL,
    denoca VARCHAR(60) NULL,
    KEY e_sueldo_codigo (codigo, colegio, numero),
    KEY e_sueldo_colegio (colegio, numero)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS c_sueldo (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    numero INT NULL,
    codsuel CHAR(4) NULL,
    imp1 DECIMAL(12,2) NULL,
    imp2 DECIMAL(12,2) NULL,
    imp3 DECIMAL(12,2) NULL,
    posicion SMALLINT NULL,
    KEY c_sueldo_numero (colegio, numero)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS codsuel (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(4) NULL,
    nombre VARCHAR(40) NULL,
    tipo SMALLINT NULL,
    remune TINYINT(1) NULL DEFAULT 0,
    KEY codsuel_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS condicio (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    codigo CHAR(1) NULL,
    nombre VARCHAR(40) NULL,
    KEY condicio_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

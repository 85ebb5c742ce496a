-- The tables the student record's save writes besides those of the record form: the
-- transcript header and plans, and the tables that follow a student's changed document
-- (receipts, library loans, past enrolments). The checklists of learning it also moves are
-- created with the learning contents.

CREATE TABLE IF NOT EXISTS anali_ca (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    t_certi CHAR(2) NULL,
    usuario_q CHAR(8) NULL,
    KEY anali_ca_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS anali_cu (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    t_certi CHAR(2) NULL,
    curso CHAR(15) NULL,
    condicion TINYINT(1) NULL DEFAULT 0,
    numeros CHAR(10) NULL,
    KEY anali_cu_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS recibido (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    fecha DATE NULL,
    importe DECIMAL(12,2) NULL,
    usuario_q CHAR(8) NULL,
    KEY recibido_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS prestamo (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    usuario CHAR(8) NULL,
    fecha DATE NULL,
    KEY prestamo_colegio (colegio, usuario)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS hmatricu (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    clave CHAR(12) NULL,
    num_mat VARCHAR(10) NULL,
    KEY hmatricu_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;

CREATE TABLE IF NOT EXISTS ivaco (
    sql_rowid INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
    colegio CHAR(4) NULL,
    codigo CHAR(8) NULL,
    KEY ivaco_colegio (colegio, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_spanish_ci;
